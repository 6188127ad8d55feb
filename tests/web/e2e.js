// End-to-end test of the web page in one real browser engine (Chromium,
// Firefox or WebKitGTK): the question as a page dialog answered with a
// trusted click, the song heard on the sound server and its start against
// the page's song clock, the picture against the native capture's, the
// song clock against Web Audio's, the player never dry through slow
// stretches of the page's main thread, Escape; the sound started by a later
// click when the question was answered with Escape; a phone-sized window;
// a clean console; pages whose data lack a bitmap or the song; full screen
// granted and refused; the single file opened from disk.
//
// Usage: node e2e.js --engine chromium|firefox|webkit --page DIR --single FILE
//                    --capture PLIX_CAPTURE --source DIR --work DIR
//   --page: the built page (build-web/page); --single: the single file
//   (build-web/plix.html); --source: the folder holding Data/; --work: an
//   empty folder for the test's files. The browser's display and sound
//   server come from the environment (DISPLAY, PULSE_SERVER: tests/web/run);
//   the sound server's default sink is "plix", whose monitor is recorded.
'use strict';

const childProcess = require('node:child_process');
const fs = require('node:fs');
const path = require('node:path');

const {Browser, serveFolder, sleep, withTimeout} = require('./browser.js');
const {readPng, fromReadPixels, psnr, upscaleTwice} = require('./images.js');
const {pageSchedule, rowNamed} = require('./schedule.js');
const {startRecording, readWav, readRaw, findSongInWindows, kHeardWindowsMs, kHeardCorrelation} = require('../support/sound.js');

const kWidth = 640, kHeight = 480;      // px, the canvas
const kFramePsnrDb = 25;                // against the native frame drawn at the same song time
const kStepsMatterDb = 6;               // how much better the 60-Hz steps match than fewer steps
const kFewerStepsMs = 250;              // the steps left out for that, ms of song time (15 steps)
// Song time against the heard audio time, ms: at every frame within the
// clock's snapping distance (where the browser's output skips, the clock
// catches up smoothly below it), and at half the frames far closer.
const kClockToleranceMs = 100;
const kClockMedianToleranceMs = 10;
// The first chunks of sound are timed less evenly: the clock is held to
// the audio from this song time on, ms.
const kClockSettledMs = 2000;
// Where the page's player runs out of mixed sound, the song's start in
// context time, to which it anchors the clock, moves later by as long as it
// was dry: a move of more than this, ms, is a dry spell.
const kStartMoveMs = 1;
// Slow stretches the test makes on the page: at each of these song times,
// ms, the page's main thread does nothing else for kSlowStretchMs (a busy
// loop the test evaluates there, as a long frame or a busy page would), and
// the player must not run dry.
const kSlowStretchesAtMs = [3000, 5000, 7000, 9000];
const kSlowStretchMs = 200;
const kHeardToleranceMs = 100;          // the song's start heard on the sound server against the page's clock
const kHeardLevelDb = -40;              // at least this loud, dBFS, where the song plays
const kReferenceMs = 45000;             // song time of the song's own mix the recordings are held to
const kPhone = {width: 390, height: 844};  // px, a phone's window
const kHighDensityGrabMs = 1000;        // into the spin-out pair, a function of the song time alone
const kSharperDb = 3;                   // how much better the frame drawn at 1280 x 960 matches than the 640 x 480 one scaled up
const kSoundHint = 'Click or press a key to start the sound.';
const kWholeRunMs = 240000;             // the test fails rather than hang past this

// Frames read back from the page, by name, with the song time window each
// is taken in: two plate effects, which follow the song time, and the star
// field and particle cloud, which the page's default pace steps 60 times a
// second of song time. Those `stepped` are taken at a song time at which a
// 60-fps capture draws a frame (floor(k x 50 / 3) ms), and compared with that
// frame: the page draws what a 60-Hz display draws there. A page at 60 Hz
// draws at song times of one phase against that grid for seconds on end, a
// phase that may miss it; so in its last kOffGridMs a window takes a late
// frame, 22 ms or more after the one before, whose steps are its song
// time's alone whatever the frames before drew (the pace's own test holds
// it to that), compared with the capture's frame at that song time at the
// 60-Hz pace. The page is made late there once (kLateFrameMs), so there is
// such a frame.
// Each window is given in ms into a row of the choreography, the row named
// as the page's own table names it (and which of the rows of that name);
// scheduledGrabs makes them song times.
const kGrabs = [
  {name: 'star field', row: ['star field', 1], from: 7000, to: 10000, stepped: true},
  {name: 'spin-out pair', row: ['spin-out pair', 1], from: 2000, to: 8000},
  {name: 'fly-in pair', row: ['fly-in pair', 1], from: 2000, to: 8000},
  {name: 'particle cloud', row: ['particle cloud', 1], from: 9000, to: 19000, stepped: true},
  {name: 'star field after the cloud', row: ['star field', 2], from: 8000, to: 12000, stepped: true},
];

// kGrabs with their windows as song times, ms.
async function scheduledGrabs(page) {
  const rows = await pageSchedule(page);
  return kGrabs.map(grab => {
    const row = rowNamed(rows, grab.row);
    return {...grab, from: row.from + grab.from, to: row.from + grab.to};
  });
}
const kOffGridMs = 1000;                // the end of a stepped grab's window that takes any frame
const onSixtyFpsGrid = songMs => [0, 16, 33].includes(songMs % 50);  // a 60-fps frame's time
const kLateMs = 22;                     // a late frame: more than 1.3 ticks after the one before
const kLateFrameMs = 30;                // the page's main thread held once, to make one
const kSteppedPsnrDb = 40;              // a stepped effect against the 60-fps capture's frame

function parseArguments(argv) {
  const options = {};
  for (let i = 0; i < argv.length; i += 2) {
    const name = argv[i].replace(/^--/, '');
    if (!['engine', 'page', 'single', 'capture', 'source', 'work'].includes(name) || argv[i + 1] === undefined) {
      throw new Error(`unknown or incomplete option ${argv[i]}`);
    }
    options[name] = name === 'engine' ? argv[i + 1] : path.resolve(argv[i + 1]);
  }
  for (const needed of ['engine', 'page', 'single', 'capture', 'source', 'work']) {
    if (!options[needed]) throw new Error(`--${needed} is missing`);
  }
  return options;
}

let passed = 0, failed = 0;
function check(ok, what, detail = '') {
  if (ok) ++passed; else ++failed;
  console.log(`${ok ? 'ok' : 'FAIL'} - ${what}${detail ? ` (${detail})` : ''}`);
  return ok;
}

// Installed before the click: notes the click, and at every frame about to
// be shown the wall time, the song time, the position the sound library
// says is heard, the audio context's time less its output latency, and the
// song's start in context time; reads back the canvas once in each of the
// windows of `grabs` (scheduledGrabs).
const instrumentPage = (grabs = []) => `(() => {
  const test = window.plixTest = {clickAt: 0, frames: [], grabs: {}, madeLate: {}};
  const grabs = ${JSON.stringify(grabs)};
  window.addEventListener('mousedown', () => { if (!test.clickAt) test.clickAt = performance.now(); }, true);
  Module.plixBeforePresent = () => {
    // The context time and latency as read with the song time, ms.
    const clock = Module.plixSongClock;
    const heard = (clock.contextTimeS - clock.outputLatencyS) * 1000;
    const beforeMs = test.frames.length ? test.frames[test.frames.length - 1][1] : -Infinity;
    test.frames.push([performance.now(), clock.songMs, clock.heardMs, heard, clock.songStartS * 1000]);
    for (const grab of grabs) {
      if (test.grabs[grab.name] || clock.songMs < grab.from || clock.songMs >= grab.to) continue;
      if (grab.stepped && !(${onSixtyFpsGrid})(clock.songMs)) {
        if (clock.songMs < grab.to - ${kOffGridMs}) continue;
        if (clock.songMs - beforeMs < ${kLateMs}) {
          if (!test.madeLate[grab.name]) {
            test.madeLate[grab.name] = true;
            for (const from = performance.now(); performance.now() - from < ${kLateFrameMs};) {}
          }
          continue;
        }
      }
      const gl = Module.ctx, width = gl.drawingBufferWidth, height = gl.drawingBufferHeight;
      const pixels = new Uint8Array(width * height * 4);
      gl.readPixels(0, 0, width, height, gl.RGBA, gl.UNSIGNED_BYTE, pixels);
      // Encoded later, not to hold up the frame.
      test.grabs[grab.name] = {songMs: clock.songMs, pixels, size: width + 'x' + height};
    }
  };
  return true;
})()`;

// A frame read back on the page, `expression` ({songMs, pixels, size}),
// brought over with its pixels in base64, a slice at a time (a protocol's
// message may not hold a large picture whole); null when there is none.
async function takeGrab(page, expression) {
  const kSliceChars = 1 << 20;
  const length = await page.evaluate(`(() => {
    const grab = ${expression};
    if (!grab) return -1;
    let text = '';
    for (let i = 0; i < grab.pixels.length; i += 0x8000) {
      text += String.fromCharCode.apply(null, grab.pixels.subarray(i, i + 0x8000));
    }
    window.plixTaken = {songMs: grab.songMs, size: grab.size, base64: btoa(text)};
    return plixTaken.base64.length;
  })()`, 60000);
  if (length < 0) return null;
  let base64 = '';
  for (let at = 0; at < length; at += kSliceChars) {
    base64 += await page.evaluate(`plixTaken.base64.slice(${at}, ${at + kSliceChars})`);
  }
  const taken = await page.evaluate(`(() => {
    const taken = {songMs: plixTaken.songMs, size: plixTaken.size};
    delete window.plixTaken;
    return taken;
  })()`);
  return {...taken, pixels: base64};
}

// Keeps the page's main thread busy for kSlowStretchMs; answers for how
// long it was, ms.
const kSlowStretch = `(() => {
  const from = performance.now();
  while (performance.now() - from < ${kSlowStretchMs}) {}
  return performance.now() - from;
})()`;

// The frames from the song's first known start on, in stretches that each
// keep one start (f[4]): the start moves only where the player ran dry.
function startStretches(frames) {
  const stretches = [];
  for (const f of frames) {
    if (!(f[4] > 0)) continue;
    const last = stretches[stretches.length - 1];
    if (last && Math.abs(f[4] - last[last.length - 1][4]) <= kStartMoveMs) last.push(f);
    else stretches.push([f]);
  }
  return stretches;
}

// The native program's frame at song time `ms` and `size` ('WxH'), as a
// 60-fps capture at the 60-Hz pace writes it (plix-capture --at).
function nativeFrame(options, work, ms, size = `${kWidth}x${kHeight}`) {
  const out = fs.mkdtempSync(path.join(work, 'capture-'));
  const picture = path.join(out, 'frame.png');
  const run = childProcess.spawnSync(options.capture,
                                     ['--at', String(ms), '--size', size, '--data', options.source, picture],
                                     {encoding: 'utf8', timeout: 120000});
  if (run.status !== 0) throw new Error(`plix-capture failed (${run.status}): ${run.stderr}`);
  const frame = readPng(picture);
  fs.rmSync(out, {recursive: true, force: true});
  return frame;
}

function dialogState(page) {
  return page.evaluate(`(() => {
    const dialog = document.getElementById('dialog');
    return {shown: !dialog.hidden,
            caption: document.getElementById('dialog-caption').textContent,
            text: document.getElementById('dialog-text').textContent,
            buttons: [...document.querySelectorAll('#dialog-buttons button')].map(b => b.textContent)};
  })()`);
}

const kFocused = `(document.activeElement || {}).textContent`;

// The page's icon as the browser gets it: a PNG picture of the size made.
const kIconLoads = `new Promise(resolve => {
  const link = document.querySelector('link[rel=icon]');
  if (!link) return resolve(false);
  const image = new Image();
  image.onload = () => resolve(link.type === 'image/png' && image.naturalWidth === 64 && image.naturalHeight === 64);
  image.onerror = () => resolve(false);
  image.src = link.href;
})`;

// What the page wrote to its console, and the browser about it, at the
// level of a warning or an error. The software GPU the test's Chromium
// draws with (SwiftShader under ANGLE) reports its own performance notes
// there too: those are the test machine's, not the page's.
function consoleTrouble(page) {
  const gpuNote = /GL Driver Message \(OpenGL, Performance,/;
  return page.console.filter(entry => (entry.level === 'error' || entry.level === 'warn') && !gpuNote.test(entry.text))
                     .map(entry => `${entry.level}: ${entry.text}`);
}

// Checks that the console has an entry `wanted` says is the one, where the
// engine lets the test see the console from the page's start.
function checkConsole(page, wanted, what) {
  if (!page.consoleFromStart) {
    console.log(`# skipped in ${page.engine}: ${what} (its console is seen only from the first evaluation on)`);
    return;
  }
  check(page.console.some(wanted), what);
}

// Records the sound server's sink while `during` runs; answers what
// findSong makes of the recording against the song's own mix in the first
// part of kHeardWindowsMs it finds, with the wall time (epoch ms) at which
// song time 0 was heard by that part.
async function hearSong(context, name, during) {
  const file = path.join(context.work, `${name}.raw`);
  const recording = await startRecording(file);
  try {
    await during();
  } finally {
    await recording.stop();
  }
  const recorded = readRaw(file, context.reference.rate);
  fs.rmSync(file);
  const found = findSongInWindows(recorded, context.reference);
  // When the song time 0 of the part found would have been heard.
  found.startedAtMs = recording.startedAtMs + found.windowStartSample * 1000 / context.reference.rate;
  return found;
}

// The wall time (epoch ms) at which the page's clock says the song started,
// as it says while the song times `windowMs` play: the median over those
// frames of when each was shown less its song time. (A drop-out in the
// browser's own output later makes what is heard, and the audio clock with
// it, come later from then on.)
function clockStartMs(frames, timeOriginMs, windowMs) {
  const starts = frames.filter(f => f[1] >= windowMs[0] && f[1] < windowMs[1])
                       .map(f => timeOriginMs + f[0] - f[1]).sort((a, b) => a - b);
  return starts[Math.floor(starts.length / 2)];
}

// The song is heard, found in the recording, and starts where the page's
// clock has it while the part found plays.
function checkHeard(found, frames, timeOriginMs, what) {
  const clockStart = clockStartMs(frames, timeOriginMs, found.windowMs);
  const gaps = found.gapsMs.map(g => `${g.why} ${g.ms.toFixed(0)} ms at song time ${g.songMs.toFixed(0)} ms`);
  console.log(`# ${what}: ${gaps.length} drop-outs heard${gaps.length ? `: ${gaps.join('; ')}` : ''}`);
  check(found.levelDb >= kHeardLevelDb && found.correlation >= kHeardCorrelation, `${what}: the song is heard`,
        `${found.levelDb.toFixed(1)} dBFS, correlation ${found.correlation.toFixed(3)} with the song's own mix`);
  const offset = found.startedAtMs - clockStart;
  check(Math.abs(offset) <= kHeardToleranceMs, `${what}: the song is heard where the page's clock has it`,
        `heard ${offset.toFixed(0)} ms after the clock's start, song time ${found.windowMs.join('-')} ms`);
}

async function testThePage(browser, context) {
  const {options} = context;
  const server = await serveFolder(options.page);
  try {
    const page = await browser.page(server.url);
    await page.setViewport(kWidth, kHeight);  // the canvas 640 x 480 on the screen: its buffer too
    await page.waitFor(`!document.getElementById('dialog').hidden`, 60000, 'the full-screen question');
    const question = await dialogState(page);
    check(question.caption === 'Start FullScreen' && question.text === 'Would You Like To Run In FullScreen Mode?' &&
          question.buttons.join() === 'Yes,No',
          'the full-screen question is a page dialog with its caption, text and buttons', JSON.stringify(question));
    checkConsole(page, e => e.level === 'log' && e.text === 'Start FullScreen: Would You Like To Run In FullScreen Mode?',
                 'the question is an ordinary line on the console');
    check(await page.evaluate(`!Module.plixAudio`), 'no sound before the click');

    // Tab and Shift+Tab move among the dialog's buttons and stay there.
    const focus = [await page.evaluate(kFocused)];
    for (const key of ['Tab', 'Tab', 'Shift+Tab']) {
      await page.pressKey(key);
      focus.push(await page.evaluate(kFocused));
    }
    check(focus.join() === 'Yes,No,Yes,No' && (await dialogState(page)).shown, 'Tab keeps the focus in the dialog',
          focus.join(' → '));
    check(await page.evaluate(kIconLoads), 'the page has the application\'s icon');
    check(await page.evaluate(`(() => { const c = document.getElementById('canvas');
                                         return c.getAttribute('role') === 'img' && c.getAttribute('aria-label'); })()`) ===
          'Plix Demo', 'the canvas is an image named "Plix Demo"');

    const grabs = await scheduledGrabs(page);
    const lastGrabMs = Math.max(...grabs.map(grab => grab.to));
    await page.evaluate(instrumentPage(grabs));
    const timeOriginMs = await page.evaluate('performance.timeOrigin');
    let run = null;
    const slowStretchesMs = [];
    const heard = await hearSong(context, 'page', async () => {
      await page.click('#dialog-buttons button:nth-child(2)');  // No
      await page.waitFor(`document.getElementById('dialog').hidden && plixTest.frames.length > 0`, 10000,
                         'the first frame after the click');
      check(await page.evaluate(`!document.fullscreenElement`), 'No keeps the page windowed');
      for (const atMs of kSlowStretchesAtMs) {
        await page.waitFor(`(Module.plixSongClock || {}).songMs >= ${atMs}`, atMs + 30000,
                           `the song to reach ${atMs} ms for a slow stretch`);
        slowStretchesMs.push(await page.evaluate(kSlowStretch));
      }
      await page.waitFor(`(Module.plixSongClock || {}).songMs > ${lastGrabMs}`, lastGrabMs + 30000,
                         'the song to pass the last frame to compare');
      run = await page.evaluate(`({clickAt: plixTest.clickAt, frames: plixTest.frames,
                                   state: Module.plixAudio.context.state,
                                   starvedMs: Module.plixAudio.starvedFrames * 1000 /
                                              Module.plixAudio.context.sampleRate,
                                   worklet: typeof AudioWorkletNode === 'function' &&
                                            Module.plixAudio.node instanceof AudioWorkletNode})`);
    });
    run.grabs = {};
    for (const grab of grabs) {
      run.grabs[grab.name] = await takeGrab(page, `plixTest.grabs[${JSON.stringify(grab.name)}]`);
    }
    check(run.state === 'running', 'the click started Web Audio, and it still runs', run.state);
    console.log(`# the song plays through ${run.worklet ? 'an AudioWorklet' : 'the script processor'}`);

    // The song clock: never back, with the audio heard.
    const frames = run.frames;
    if (process.env.PLIX_E2E_FRAMES) fs.writeFileSync(process.env.PLIX_E2E_FRAMES, JSON.stringify(frames));
    let steppedBack = 0, worstLagMs = 0, worstIndependentMs = 0;
    const median = values => values.sort((a, b) => a - b)[Math.floor(values.length / 2)];
    const settled = frames.filter(f => f[1] >= kClockSettledMs);
    const stretches = startStretches(frames);
    for (let i = 1; i < frames.length; ++i) if (frames[i][1] < frames[i - 1][1]) ++steppedBack;
    for (const f of settled) worstLagMs = Math.max(worstLagMs, Math.abs(f[1] - f[2]));
    // Each settled frame against the heard audio time at which the song
    // started by the test's own readings, over the frames of the start in
    // force at that frame.
    for (const stretch of stretches) {
      const stretchSettled = stretch.filter(f => f[1] >= kClockSettledMs);
      if (stretchSettled.length === 0) continue;
      const songStartMs = median(stretchSettled.map(f => f[3] - f[1]));
      for (const f of stretchSettled) {
        worstIndependentMs = Math.max(worstIndependentMs, Math.abs(f[1] - (f[3] - songStartMs)));
      }
    }
    check(steppedBack === 0, 'the song time never steps back', `${frames.length} frames`);
    const medianLagMs = median(settled.map(f => Math.abs(f[1] - f[2])));
    check(settled.length > 100 && worstLagMs <= kClockToleranceMs && medianLagMs <= kClockMedianToleranceMs,
          `the song time stays within ${kClockToleranceMs} ms of the audio heard, mostly within ${kClockMedianToleranceMs} ms`,
          `worst ${worstLagMs.toFixed(1)} ms, median ${medianLagMs.toFixed(1)} ms`);
    check(settled.length > 100 && worstIndependentMs <= kClockToleranceMs,
          `the song time advances with the audio context's time less its latency`,
          `worst ${worstIndependentMs.toFixed(1)} ms`);
    checkHeard(heard, frames, timeOriginMs, 'after No');
    // Drop-outs of the page's own, as against the browser's, even through
    // the slow stretches: its player never ran out of mixed sound. (The
    // song's start moves later where it did, and where the browser skipped
    // context frames.)
    const dry = [];
    for (let i = 1; i < stretches.length; ++i) {
      const before = stretches[i - 1][stretches[i - 1].length - 1], after = stretches[i][0];
      if (after[4] > before[4]) dry.push({ms: after[4] - before[4], songMs: after[1]});
    }
    const dryMs = dry.reduce((sum, d) => sum + d.ms, 0);
    const slowFrames = frames.filter((f, i) => i > 0 && f[0] - frames[i - 1][0] >= kSlowStretchMs).length;
    check(run.starvedMs === 0, `the page's player never runs out of sound once the song has started`,
          `silent for want of sound ${run.starvedMs.toFixed(0)} ms; the start moved ${dry.length} times, ` +
          `${dryMs.toFixed(0)} ms in all` + dry.map(d => `; ${d.ms.toFixed(0)} ms at song time ${d.songMs} ms`).join('') +
          `; slow stretches of ${slowStretchesMs.map(ms => ms.toFixed(0)).join(', ')} ms, ` +
          `${slowFrames} frames ${kSlowStretchMs} ms or more apart`);

    // Pictures against the capture's frame at the same song time; for the
    // star field and the particle cloud, the 60-fps capture's where the page
    // drew at one of its frames' times.
    for (const grab of grabs) {
      const taken = run.grabs[grab.name];
      if (!check(!!taken && taken.size === `${kWidth}x${kHeight}`, `a frame of the ${grab.name} was read back`,
                 taken && taken.size)) {
        continue;
      }
      const picture = fromReadPixels(taken.pixels, kWidth, kHeight);
      if (!grab.stepped) {
        const db = psnr(nativeFrame(options, context.work, taken.songMs), picture);
        check(db >= kFramePsnrDb, `the ${grab.name} at ${taken.songMs} ms matches the native frame`,
              `PSNR ${db.toFixed(1)} dB`);
        continue;
      }
      const drawnFrames = frames.filter(f => f[1] <= taken.songMs).length;
      const onGrid = onSixtyFpsGrid(taken.songMs);
      const db = psnr(nativeFrame(options, context.work, taken.songMs), picture);
      check(db >= kSteppedPsnrDb, onGrid
                ? `the ${grab.name} at ${taken.songMs} ms matches the 60-fps capture's frame`
                : `the ${grab.name} at ${taken.songMs} ms (the page drew at no 60-fps frame's time before: a late frame) ` +
                  `matches the capture's frame at that time at the 60-Hz pace`,
            `PSNR ${db.toFixed(1)} dB, the page's frame ${drawnFrames}` +
                (onGrid ? `, the capture's ${taken.songMs * 60 / 1000 | 0}` : ''));
      // Drawn where 60 steps a second put them: the native frame a quarter
      // of a second earlier (15 steps fewer) must match clearly worse.
      const fewerSteps = psnr(nativeFrame(options, context.work, taken.songMs - kFewerStepsMs), picture);
      check(db >= fewerSteps + kStepsMatterDb, `the ${grab.name} is drawn where its steps put it`,
            `PSNR ${db.toFixed(1)} dB against ${fewerSteps.toFixed(1)} dB ${kFewerStepsMs} ms earlier`);
    }

    // Escape ends the demo; the page says so, as a dialog that takes the
    // focus, and offers another run.
    await page.pressKey('Escape');
    const ended = await page.waitFor(`!document.getElementById('ended').hidden &&
                                      document.getElementById('ended').innerText`, 10000, 'the end of the demo');
    check(/The demo has ended\./.test(ended) && /Play again/.test(ended), 'Escape ends the demo and the page says so',
          JSON.stringify(ended));
    const endPanel = await page.evaluate(`(() => {
      const panel = document.getElementById('ended');
      return {role: panel.getAttribute('role'),
              name: document.getElementById(panel.getAttribute('aria-labelledby')).textContent,
              focused: document.activeElement.id};
    })()`);
    check(endPanel.role === 'dialog' && endPanel.name === 'The demo has ended.' && endPanel.focused === 'again',
          'the end panel is a dialog named by its text, with the focus on "Play again"', JSON.stringify(endPanel));
    check(await page.evaluate(`!Module.plixAudio`), 'the sound stops with the demo');
    if (page.accessibleNodes) {
      const nodes = await page.accessibleNodes();
      const named = (roles, name) => nodes.some(n => roles.includes(n.role) && n.name === name);
      check(named(['image', 'img'], 'Plix Demo') && named(['dialog'], 'The demo has ended.'),
            'the browser\'s accessibility tree has the canvas as the image "Plix Demo" and the end dialog');
    }
    const trouble = consoleTrouble(page);
    check(trouble.length === 0, 'no errors or warnings on the console in a whole run', trouble.join(' | '));

    const span = frames[frames.length - 1][0] - frames[0][0];
    console.log(`# frames per second in ${options.engine}: ${(1000 * (frames.length - 1) / span).toFixed(1)}`);
    console.log(`# first frame after the click: ${(frames[0][0] - run.clickAt).toFixed(0)} ms`);
  } finally {
    await server.close();
  }
}

// Escape answers the question (No) but is no gesture that lets a page play
// sound: the page says that a click or key starts it, and holds the song at
// its start until then; a click starts it, heard where the clock has it.
async function testEscapeThenClick(browser, context) {
  const server = await serveFolder(context.options.page);
  try {
    const page = await browser.page(server.url);
    await page.waitFor(`!document.getElementById('dialog').hidden`, 60000, 'the full-screen question');
    await page.pressKey('Escape');
    const hint = await page.waitFor(`document.querySelector('#sound-hint span').textContent`, 10000,
                                    'the page to say what starts the sound',
                                    `({sound: Module.plixAudio && Module.plixAudio.context.state,
                                       songMs: (Module.plixSongClock || {}).songMs})`);
    check(hint === kSoundHint, 'with Escape at the question, the page says a click or key starts the sound', hint);
    await sleep(1500);
    check(await page.evaluate(`Module.plixSongClock.songMs === 0 && Module.plixAudio.context.state !== 'running'`),
          'until then the song waits at its start');
    await page.evaluate(instrumentPage());
    const timeOriginMs = await page.evaluate('performance.timeOrigin');
    let frames = null;
    const heard = await hearSong(context, 'after-escape', async () => {
      await page.click('#canvas');
      await page.waitFor(`Module.plixSongClock.songMs > ${kHeardWindowsMs[kHeardWindowsMs.length - 1][1] + 500}`,
                         20000, 'the song to play after the click');
      frames = await page.evaluate('plixTest.frames');
    });
    check(await page.evaluate(`Module.plixAudio.context.state === 'running' &&
                               !document.querySelector('#sound-hint span').textContent`),
          'a click starts the sound and the page stops asking');
    checkHeard(heard, frames, timeOriginMs, 'after Escape and a click');
    await page.pressKey('Escape');
    await page.waitFor(`!document.getElementById('ended').hidden`, 10000, 'the end of the demo');
    check(await page.evaluate(`!Module.plixAudio`), 'Escape then ends the demo');
  } finally {
    await server.close();
  }
}

// A browser without AudioWorklet (an older one, or a page served over plain
// HTTP from another machine, which is no secure context): the script
// processor plays the song, heard where the clock has it.
async function testScriptProcessor(browser, context) {
  const server = await serveFolder(context.options.page);
  try {
    const page = await browser.page('about:blank');
    if (!page.addInitScript) {
      console.log(`# skipped in ${context.options.engine}: the script processor (its driver cannot change a page before it runs)`);
      return;
    }
    await page.addInitScript('delete window.AudioWorkletNode;');
    await page.navigate(server.url);
    await page.waitFor(`!document.getElementById('dialog').hidden`, 60000, 'the full-screen question');
    await page.evaluate(instrumentPage());
    const timeOriginMs = await page.evaluate('performance.timeOrigin');
    let run = null;
    const heard = await hearSong(context, 'script-processor', async () => {
      await page.click('#dialog-buttons button:nth-child(2)');  // No
      await page.waitFor(`Module.plixSongClock.songMs > ${kHeardWindowsMs[kHeardWindowsMs.length - 1][1] + 500}`,
                         30000, 'the song to play');
      run = await page.evaluate(`({frames: plixTest.frames, node: Module.plixAudio.node.constructor.name})`);
    });
    check(run.node === 'ScriptProcessorNode', 'without AudioWorklet the script processor plays the song', run.node);
    checkHeard(heard, run.frames, timeOriginMs, 'with the script processor');
  } finally {
    await server.close();
  }
}

// Escape twice: the first answers the question, the second ends the demo,
// before any sound.
async function testEscapeEscape(browser, context) {
  const server = await serveFolder(context.options.page);
  try {
    const page = await browser.page(server.url);
    await page.waitFor(`!document.getElementById('dialog').hidden`, 60000, 'the full-screen question');
    await page.pressKey('Escape');
    await page.waitFor(`document.getElementById('dialog').hidden && !!Module.plixSongClock`, 10000, 'the demo to run');
    await page.pressKey('Escape');
    const ended = await page.waitFor(`!document.getElementById('ended').hidden &&
                                      document.getElementById('ended-text').textContent`, 10000, 'the end of the demo');
    check(ended === 'The demo has ended.', 'Escape, Escape ends the demo', ended);
  } finally {
    await server.close();
  }
}

// A phone's window: the question inside it, the whole canvas on screen at
// 4:3 and as large as fits; a touch shows the button that ends the demo.
async function testPhone(browser, context) {
  const server = await serveFolder(context.options.page);
  try {
    const page = await browser.page(server.url);
    await page.setViewport(kPhone.width, kPhone.height);
    await page.waitFor(`!document.getElementById('dialog').hidden`, 60000, 'the full-screen question');
    const inside = rect => `(r => r.left >= 0 && r.top >= 0 && r.right <= innerWidth + 0.5 &&
                                   r.bottom <= innerHeight + 0.5)(${rect})`;
    const size = await page.evaluate('[innerWidth, innerHeight]');
    check(size.join('x') === `${kPhone.width}x${kPhone.height}`, 'the window is a phone\'s', size.join('x'));
    check(await page.evaluate(inside(`document.querySelector('#dialog .box').getBoundingClientRect()`)),
          'the question fits in the phone\'s window');
    await page.click('#dialog-buttons button:nth-child(2)');  // No
    await page.waitFor(`(Module.plixSongClock || {}).songMs > 500`, 15000, 'the demo to run');
    const canvas = await page.evaluate(`(r => ({left: r.left, top: r.top, width: r.width, height: r.height}))(
                                          document.getElementById('canvas').getBoundingClientRect())`);
    const whole = await page.evaluate(inside(`document.getElementById('canvas').getBoundingClientRect()`));
    check(whole && Math.abs(canvas.width - kPhone.width) < 0.5 && Math.abs(canvas.height * 4 - canvas.width * 3) < 2,
          'the whole canvas is on screen at 4:3, as wide as the window', JSON.stringify(canvas));
    // Twice the canvas's size: twice as large, and drawn at that size (its
    // buffer the box in screen pixels), once the page has seen the new size.
    await page.setViewport(2 * kWidth, 2 * kHeight);
    const largeState = `(() => {
      const canvas = document.getElementById('canvas'), r = canvas.getBoundingClientRect();
      return {width: r.width, height: r.height, buffer: canvas.width + 'x' + canvas.height, ratio: devicePixelRatio};
    })()`;
    const largeOk = `(s => Math.abs(s.width - ${2 * kWidth}) < 0.5 && Math.abs(s.height - ${2 * kHeight}) < 0.5 &&
                            s.buffer === ${2 * kWidth} * s.ratio + 'x' + ${2 * kHeight} * s.ratio)(${largeState})`;
    await page.waitFor(largeOk, 5000, 'the canvas to fill a larger window').catch(() => {});
    check(await page.evaluate(largeOk), 'in a window twice its size the canvas is twice as large, drawn at that size',
          JSON.stringify(await page.evaluate(largeState)));
    await page.setViewport(kPhone.width, kPhone.height);
    if (!page.tap) {
      console.log(`# skipped in ${context.options.engine}: a touch on the screen (its driver has no touch input)`);
      return;
    }
    check(await page.evaluate(`document.getElementById('end-demo').hidden`), 'no End demo button before a touch');
    await page.tap(canvas.left + canvas.width / 2, canvas.top + canvas.height / 2);
    const button = await page.waitFor(`!document.getElementById('end-demo').hidden &&
                                       document.getElementById('end-demo').getBoundingClientRect().toJSON()`,
                                      5000, 'the End demo button after a touch');
    await page.tap(button.left + button.width / 2, button.top + button.height / 2);
    const ended = await page.waitFor(`!document.getElementById('ended').hidden &&
                                      document.getElementById('ended-text').textContent`, 10000, 'the end of the demo');
    check(ended === 'The demo has ended.', 'on a touch screen, the End demo button ends the demo', ended);
  } finally {
    await server.close();
  }
}

// A screen of two device pixels per CSS pixel (a HiDPI desktop, in a
// browser of its own started at that scale): the canvas's buffer twice its
// CSS box, and the picture drawn at that size, nearer the native frame of
// that size than the 640 x 480 one scaled up.
async function testHighDensity(context) {
  const {options} = context;
  const server = await serveFolder(options.page);
  const browser = await Browser.launch(options.engine, {scale: 2});
  try {
    const page = await browser.page(server.url);
    await page.setViewport(kWidth, kHeight);
    await page.waitFor(`!document.getElementById('dialog').hidden`, 60000, 'the full-screen question');
    await page.click('#dialog-buttons button:nth-child(2)');  // No
    const grabMs = rowNamed(await pageSchedule(page), ['spin-out pair', 1]).from + kHighDensityGrabMs;
    const ratio = await page.evaluate('devicePixelRatio');
    const size = `${2 * kWidth}x${2 * kHeight}`;
    await page.evaluate(`(() => {
      window.plixTest = {};
      Module.plixBeforePresent = () => {
        const songMs = Module.plixSongClock.songMs;
        if (plixTest.grab || songMs < ${grabMs}) return;
        const gl = Module.ctx, width = gl.drawingBufferWidth, height = gl.drawingBufferHeight;
        const pixels = new Uint8Array(width * height * 4);
        gl.readPixels(0, 0, width, height, gl.RGBA, gl.UNSIGNED_BYTE, pixels);
        plixTest.grab = {songMs, pixels, size: width + 'x' + height};
      };
      return true;
    })()`);
    await page.waitFor('!!plixTest.grab', 60000, 'a frame of the spin-out pair',
                       `({songMs: (Module.plixSongClock || {}).songMs})`);
    const grab = await takeGrab(page, 'plixTest.grab');
    const buffer = await page.evaluate(`document.getElementById('canvas').width + 'x' +
                                        document.getElementById('canvas').height`);
    check(ratio === 2 && buffer === size && grab.size === size,
          'at two device pixels per CSS pixel the 640 x 480 canvas is drawn at 1280 x 960',
          `ratio ${ratio}, buffer ${buffer}, drawn ${grab.size}`);
    if (grab.size !== size) return;
    const picture = fromReadPixels(grab.pixels, 2 * kWidth, 2 * kHeight);
    const sharp = psnr(nativeFrame(options, context.work, grab.songMs, size), picture);
    const scaledUp = psnr(upscaleTwice(nativeFrame(options, context.work, grab.songMs)), picture);
    check(sharp >= kFramePsnrDb && sharp >= scaledUp + kSharperDb,
          'the picture is sharp: the native 1280 x 960 frame matches it better than the 640 x 480 one scaled up',
          `PSNR ${sharp.toFixed(1)} dB against ${scaledUp.toFixed(1)} dB at ${grab.songMs} ms`);
  } finally {
    await browser.close();
    await server.close();
  }
}

// The page's files `names` copied into a new folder `folder` of `work`.
function copyOfPage(options, work, folder, names) {
  const dir = path.join(work, folder);
  fs.mkdirSync(dir);
  for (const name of names) fs.copyFileSync(path.join(options.page, name), path.join(dir, name));
  return dir;
}

// A copy of the page whose data folder lacks `missing` (a name in Data/).
function pageWithout(options, work, missing) {
  const data = path.join(work, `data-without-${missing}`);
  fs.cpSync(path.join(options.source, 'Data'), data, {recursive: true});
  fs.rmSync(path.join(data, missing));
  const pageDir = copyOfPage(options, work, `page-without-${missing}`, ['index.html', 'plix.js', 'plix.wasm']);
  const pack = childProcess.spawnSync(path.join(__dirname, '..', '..', 'scripts', 'web', 'package-data'),
                                      [data, pageDir], {encoding: 'utf8', timeout: 60000});
  if (pack.status !== 0) throw new Error(`package-data failed: ${pack.stderr}`);
  return pageDir;
}

async function testMissingBitmap(browser, options, work) {
  const server = await serveFolder(pageWithout(options, work, 'g7.bmp'));
  try {
    const page = await browser.page(server.url);
    await page.waitFor(`!document.getElementById('dialog').hidden`, 30000, 'the full-screen question');
    await page.click('#dialog-buttons button:nth-child(2)');
    const ended = await page.waitFor(`!document.getElementById('ended').hidden &&
                                      document.getElementById('ended').innerText`, 20000, 'the end of the demo');
    const line = 'cannot load bitmap "Data/g7.bmp": No such file or directory';
    check(ended.includes(line) && ended.includes('exit code 1'), 'a missing bitmap ends the demo and the page says so',
          JSON.stringify(ended));
    checkConsole(page, e => e.level === 'error' && e.text === line, 'the missing bitmap is an error on the console');
    check(await page.evaluate(`!Module.plixAudio`), 'no sound starts without the bitmaps');
  } finally {
    await server.close();
  }
}

async function testMissingSong(browser, options, work) {
  const server = await serveFolder(pageWithout(options, work, 'm1.xm'));
  try {
    const page = await browser.page(server.url);
    await page.waitFor(`!document.getElementById('dialog').hidden`, 30000, 'the full-screen question');
    await page.click('#dialog-buttons button:nth-child(2)');
    await page.waitFor(`!document.getElementById('dialog').hidden &&
                        document.getElementById('dialog-caption').textContent === 'Error!'`, 20000, 'the song error');
    const error = await dialogState(page);
    check(error.text === 'File not found' && error.buttons.join() === 'OK',
          'a missing song is told in a page dialog as natively', JSON.stringify(error));
    checkConsole(page, e => e.level === 'error' && e.text === 'Error!: File not found',
                 'the song error is an error on the console');
    await page.pressKey('Enter');  // the default button
    await page.waitFor(`document.getElementById('dialog').hidden && (Module.plixSongClock || {}).songMs > 1500`,
                       10000, 'the demo to run on without sound');
    check(await page.evaluate(`!Module.plixAudio`), 'without the song the demo runs silent, on real time');
  } finally {
    await server.close();
  }
}

// The page served without its data file (a 404 for plix.data): the end
// panel says so, the download status gone, as soon as the download fails.
async function testMissingData(browser, options, work) {
  const dir = copyOfPage(options, work, 'page-without-plix.data', ['index.html', 'plix.js', 'plix.wasm', 'data.js']);
  const server = await serveFolder(dir);
  try {
    const page = await browser.page(server.url);
    const ended = await page.waitFor(`!document.getElementById('ended').hidden &&
                                      document.getElementById('ended-text').textContent`, 30000,
                                     'the end panel');
    check(ended === 'The demo could not download its data (plix.data). Check the connection, then play again.',
          'a missing data file ends the page and says so', JSON.stringify(ended));
    const others = await page.evaluate(`[document.getElementById('status').hidden,
                                         document.getElementById('dialog').hidden,
                                         document.activeElement.id]`);
    check(others.join() === 'true,true,again', 'the download status and the question are gone, Play again has the focus',
          JSON.stringify(others));
  } finally {
    await server.close();
  }
}

// A browser without WebAssembly (or with it turned off): the end panel
// says so in plain words, and nothing else of the page shows.
async function testNoWebAssembly(browser, options, work) {
  const dir = copyOfPage(options, work, 'page-without-webassembly', ['plix.js', 'plix.wasm', 'plix.data', 'data.js']);
  const html = fs.readFileSync(path.join(options.page, 'index.html'), 'utf8');
  fs.writeFileSync(path.join(dir, 'index.html'),
                   html.replace('<script src="data.js">', '<script>delete window.WebAssembly;</script><script src="data.js">'));
  const server = await serveFolder(dir);
  try {
    const page = await browser.page(server.url);
    const ended = await page.waitFor(`!document.getElementById('ended').hidden &&
                                      document.getElementById('ended').innerText`, 30000, 'the end panel');
    check(ended.includes('This browser cannot run the demo: it has no WebAssembly, or it is turned off.') &&
          !ended.includes('wasm'), 'without WebAssembly the page says so in plain words', JSON.stringify(ended));
    check(await page.evaluate(`document.getElementById('status').hidden && document.getElementById('dialog').hidden`),
          'without WebAssembly no download status or question shows');
  } finally {
    await server.close();
  }
}

// The pace in the page's address: ?pace=frame runs the demo as natively;
// a pace that does not exist ends it at once, and the page says why.
async function testPaceInAddress(browser, options) {
  const server = await serveFolder(options.page);
  try {
    let page = await browser.page(`${server.url}?pace=frame`);
    await page.waitFor(`!document.getElementById('dialog').hidden`, 30000, 'the full-screen question');
    await page.click('#dialog-buttons button:nth-child(2)');
    await page.waitFor(`(Module.plixSongClock || {}).songMs > 1500`, 20000, 'the demo to run with ?pace=frame');
    check(await page.evaluate(`document.getElementById('ended').hidden`), '?pace=frame runs the demo');
    await browser.closePages();

    page = await browser.page(`${server.url}?pace=30`);
    const ended = await page.waitFor(`!document.getElementById('ended').hidden &&
                                      document.getElementById('ended').innerText`, 30000, 'the end of the demo');
    const line = 'plix: --pace wants frame or 60, not "30"';
    check(ended.includes(line) && ended.includes('exit code 2'), '?pace=30 ends the demo and the page says why',
          JSON.stringify(ended));
    check(ended.includes('The page\'s address takes ?pace=60 (the default) or ?pace=frame.') && !ended.includes('--help'),
          'the page says which addresses work, not which command line', JSON.stringify(ended));
    check(await page.evaluate(`document.getElementById('dialog').hidden`), 'no question is asked with ?pace=30');
  } finally {
    await server.close();
  }
}

// Yes: full screen on the canvas with the sound the click started, and
// Escape still ends the demo there. A browser that lets the page have the
// Escape key (Keyboard Lock) passes it on; the others keep it for leaving
// full screen, and the next Escape ends the demo.
async function testFullScreen(browser, options) {
  const server = await serveFolder(options.page);
  try {
    const page = await browser.page(server.url);
    await page.waitFor(`!document.getElementById('dialog').hidden`, 30000, 'the full-screen question');
    await page.click('#dialog-buttons button:nth-child(1)');  // Yes
    const fullScreen = await page.waitFor(`(Module.plixSongClock || {}).songMs > 500 &&
                                           (document.fullscreenElement || {}).id`, 15000, 'the demo in full screen',
                                          `({songMs: (Module.plixSongClock || {}).songMs,
                                             fullScreen: (document.fullscreenElement || {}).id || null,
                                             focused: document.hasFocus(), visibility: document.visibilityState,
                                             dialog: !document.getElementById('dialog').hidden,
                                             ended: !document.getElementById('ended').hidden})`);
    check(fullScreen === 'canvas', 'Yes gives the canvas the whole screen');
    // Drawn at the screen's own resolution: the buffer is the largest 4:3
    // box of the screen in device pixels.
    const screenBox = `(() => {
      const r = document.getElementById('canvas').getBoundingClientRect(), ratio = devicePixelRatio;
      const w = Math.round(r.width * ratio), h = Math.round(r.height * ratio);
      const width = Math.min(w, Math.floor(h * 4 / 3));
      return {want: width + 'x' + Math.min(h, Math.floor(width * 3 / 4)),
              buffer: document.getElementById('canvas').width + 'x' + document.getElementById('canvas').height};
    })()`;
    await page.waitFor(`(b => b.want === b.buffer)(${screenBox})`, 5000, 'the buffer to follow').catch(() => {});
    const box = await page.evaluate(screenBox);
    check(box.want === box.buffer, 'in full screen the canvas is drawn at the screen\'s 4:3 box in its own pixels',
          JSON.stringify(box));
    check(await page.evaluate(`Module.plixAudio.context.state === 'running'`), 'the click on Yes started the sound too');
    const keyboardLock = await page.evaluate(`!!(navigator.keyboard && navigator.keyboard.lock)`);
    await page.pressKey('Escape');
    if (!keyboardLock) {
      await page.waitFor(`!document.fullscreenElement`, 10000, 'the browser to leave full screen');
      check(await page.evaluate(`document.getElementById('ended').hidden`),
            'Escape leaves full screen where the browser keeps the key, and the demo goes on');
      await page.pressKey('Escape');
    }
    await page.waitFor(`!document.getElementById('ended').hidden`, 10000, 'the end of the demo');
    check(await page.evaluate(`!document.fullscreenElement`),
          `Escape ends the demo ${keyboardLock ? 'in full screen and leaves it' : 'after that'}`);
  } finally {
    await server.close();
  }
}

// A page in a frame that may not go full screen (a permissions policy
// says so, as a site embedding the demo might): the browser refuses, and
// the program asks whether to run windowed, as when the display refuses
// the mode natively; Yes runs it windowed.
async function testFullScreenRefused(browser, options, work) {
  const dir = copyOfPage(options, work, 'framed', ['index.html', 'plix.js', 'plix.wasm', 'plix.data', 'data.js']);
  fs.writeFileSync(path.join(dir, 'frame.html'),
                   `<!doctype html><iframe src="index.html" width="700" height="540" allow="fullscreen 'none'"></iframe>`);
  const server = await serveFolder(dir);
  try {
    const page = await browser.page(`${server.url}frame.html`);
    const inFrame = expression => `(() => { const document = window.frames[0].document;
                                            const Module = window.frames[0].Module; return ${expression}; })()`;
    const dialogShows = caption => inFrame(`!document.getElementById('dialog').hidden &&
                                            document.getElementById('dialog-caption').textContent === ${JSON.stringify(caption)}`);
    const clickFirstButton = async () => {
      const at = await page.evaluate(`(() => {
        const frame = document.querySelector('iframe').getBoundingClientRect();
        const button = window.frames[0].document.querySelector('#dialog-buttons button').getBoundingClientRect();
        return {x: frame.left + button.left + button.width / 2, y: frame.top + button.top + button.height / 2};
      })()`);
      await page.clickAt(at.x, at.y);
    };
    await page.waitFor(dialogShows('Start FullScreen'), 30000, 'the full-screen question');
    await clickFirstButton();  // Yes
    await page.waitFor(dialogShows('Vosk GL'), 15000, 'the question whether to run windowed');
    const text = await page.evaluate(inFrame(`document.getElementById('dialog-text').textContent`));
    check(text === 'This FullScreen Mode Is Not Supported. Use Windowed Mode Instead?',
          'a refused full screen asks whether to run windowed', text);
    await clickFirstButton();  // Yes
    await page.waitFor(inFrame(`(Module.plixSongClock || {}).songMs > 500`), 15000, 'the demo to run windowed');
    check(await page.evaluate(inFrame(`!document.fullscreenElement`)), 'Yes to it runs the demo windowed');
  } finally {
    await server.close();
  }
}

// The single file, opened straight from disk.
async function testSingleFile(browser, options) {
  const page = await browser.page(`file://${options.single}`);
  await page.waitFor(`!document.getElementById('dialog').hidden`, 60000, 'the full-screen question');
  await page.click('#dialog-buttons button:nth-child(2)');
  await page.waitFor(`(Module.plixSongClock || {}).songMs > 1500`, 15000, 'the song to play');
  check(await page.evaluate(`!!Module.plixAudio && Module.plixAudio.context.state === 'running'`),
        'the single file plays from disk');
  check(await page.evaluate(kIconLoads), 'the single file has the application\'s icon inside');
}

async function main() {
  const options = parseArguments(process.argv.slice(2));
  const started = Date.now();
  const context = {options, work: options.work};
  // The song's own mix, which what the browser plays is held to.
  const mix = fs.mkdtempSync(path.join(options.work, 'mix-'));
  const capture = childProcess.spawnSync(options.capture,
      ['--fps', '1', '--from', '0', '--to', String(kReferenceMs), '--force', '--data', options.source, mix],
      {encoding: 'utf8', timeout: 120000});
  if (capture.status !== 0) throw new Error(`plix-capture failed (${capture.status}): ${capture.stderr}`);
  context.reference = readWav(path.join(mix, 'audio.wav'));
  fs.rmSync(mix, {recursive: true, force: true});
  let browser = null;
  try {
    browser = await Browser.launch(options.engine, {env: {}});
    // Each test's pages are closed before the next begins.
    const run = async (test, ms, what) => {
      try {
        await withTimeout(test, ms, what);
      } finally {
        await browser.closePages();
      }
    };
    await run(testThePage(browser, context), kWholeRunMs, 'the page test');
    await run(testEscapeThenClick(browser, context), 120000, 'the Escape-then-click test');
    await run(testEscapeEscape(browser, context), 120000, 'the Escape-Escape test');
    await run(testScriptProcessor(browser, context), 120000, 'the script-processor test');
    await run(testPhone(browser, context), 120000, 'the phone test');
    await run(testHighDensity(context), 120000, 'the high-density test');
    await run(testMissingBitmap(browser, options, options.work), 120000, 'the missing-bitmap test');
    await run(testMissingSong(browser, options, options.work), 120000, 'the missing-song test');
    await run(testMissingData(browser, options, options.work), 120000, 'the missing-data test');
    await run(testNoWebAssembly(browser, options, options.work), 120000, 'the no-WebAssembly test');
    await run(testPaceInAddress(browser, options), 120000, 'the pace-in-address test');
    await run(testFullScreen(browser, options), 120000, 'the full-screen test');
    await run(testFullScreenRefused(browser, options, options.work), 120000, 'the refused full-screen test');
    await run(testSingleFile(browser, options), 120000, 'the single-file test');
  } finally {
    if (browser) await browser.close();
  }
  console.log(`# e2e in ${options.engine} took ${((Date.now() - started) / 1000).toFixed(1)} s`);
}

main().catch(failure => {
  ++failed;
  console.log(`FAIL - ${failure.stack || failure}`);
}).finally(() => {
  console.log(`${passed} passed, ${failed} failed`);
  process.exitCode = failed === 0 && passed > 0 ? 0 : 1;
});
