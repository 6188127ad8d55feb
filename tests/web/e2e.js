// End-to-end test of the web page in real headless Chromium: the question
// as a page dialog answered with a trusted click, the picture against the
// native capture's, the song clock against Web Audio's, Escape; pages whose
// data lack a bitmap or the song; full screen granted and refused; the
// single file opened from disk.
//
// Usage: node e2e.js --page DIR --single FILE --capture PLIX_CAPTURE --source DIR [--engine ENGINE]
//   --page: the built page (build-web/page); --single: the single file
//   (build-web/plix.html); --source: the folder holding Data/; --engine:
//   chromium (the default), firefox or webkit.
'use strict';

const childProcess = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');

const {Browser, serveFolder, sleep, withTimeout} = require('./browser.js');
const {readPng, fromReadPixels, psnr} = require('./images.js');

const kWidth = 640, kHeight = 480;      // px, the canvas
const kFramePsnrDb = 25;                // against the native frame drawn at the same song time
const kStepsMatterDb = 6;               // how much better the same steps match than a few steps
const kClockToleranceMs = 50;           // song time against the heard audio time
// The script processor's first buffers are timed less evenly: the clock is
// held to the audio from this song time on, ms.
const kClockSettledMs = 2000;
const kWholeRunMs = 240000;             // the test fails rather than hang past this

// Frames read back from the page, by name, with the song time window each
// is taken in: two plate effects, the star field and the particle cloud.
// For the star field and the particle cloud, which move one step per drawn
// frame, `stepsAfter` is the song time after which each drawn frame is a step
// (the effect's schedule row starts at 1 000 ms, exclusive, and 35 000 ms,
// inclusive).
const kGrabs = [
  {name: 'star field', from: 5000, to: 9000, stepsAfter: 1000},
  {name: 'spin-out pair', from: 17000, to: 23000},
  {name: 'fly-in pair', from: 27000, to: 33000},
  {name: 'particle cloud', from: 38000, to: 39800, stepsAfter: 34999},
];
const kLastGrabMs = 39800;

function parseArguments(argv) {
  const options = {engine: 'chromium'};
  for (let i = 0; i < argv.length; i += 2) {
    const name = argv[i].replace(/^--/, '');
    if (!['page', 'single', 'capture', 'source', 'engine'].includes(name) || argv[i + 1] === undefined) {
      throw new Error(`unknown or incomplete option ${argv[i]}`);
    }
    options[name] = name === 'engine' ? argv[i + 1] : path.resolve(argv[i + 1]);
  }
  for (const needed of ['page', 'single', 'capture', 'source']) {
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
// song's start in context time; reads back the canvas once in each grab
// window.
const kInstrumentPage = `(() => {
  const test = window.plixTest = {clickAt: 0, frames: [], grabs: {}};
  const grabs = ${JSON.stringify(kGrabs)};
  window.addEventListener('mousedown', () => { if (!test.clickAt) test.clickAt = performance.now(); }, true);
  Module.plixBeforePresent = () => {
    // The context time and latency as read with the song time, ms.
    const clock = Module.plixSongClock;
    const heard = (clock.contextTimeS - clock.outputLatencyS) * 1000;
    test.frames.push([performance.now(), clock.songMs, clock.heardMs, heard, clock.songStartS * 1000]);
    for (const grab of grabs) {
      if (test.grabs[grab.name] || clock.songMs < grab.from || clock.songMs >= grab.to) continue;
      const gl = Module.ctx;
      const pixels = new Uint8Array(${kWidth} * ${kHeight} * 4);
      gl.readPixels(0, 0, ${kWidth}, ${kHeight}, gl.RGBA, gl.UNSIGNED_BYTE, pixels);
      test.grabs[grab.name] = {songMs: clock.songMs, pixels};  // encoded later, not to hold up the frame
    }
  };
  return true;
})()`;

// The capture draws frame k at song time floor(k × 1000 × D / N) for a
// frame rate N/D (1 to 1000 per second, D up to 1001). Answers a rate at
// which one frame falls at exactly song time `ms` and, when `stepsAfter` is
// given, exactly `steps` frames fall after `stepsAfter` up to it (so moving
// sprites have moved as often as on the page); preferring few frames.
function rateHitting(ms, stepsAfter = null, steps = 0) {
  const lastUpTo = (t, n, d) => Math.floor(((t + 1) * n - 1) / (1000 * d));
  const fromK = stepsAfter === null ? Math.max(1, Math.ceil(ms / 1000)) : steps;
  for (let k = fromK; k <= fromK + 5000; ++k) {
    for (let d = 1; d <= 1001; ++d) {
      // n from k × 1000 × d / (ms + 1), exclusive, to k × 1000 × d / ms.
      for (let n = Math.floor(k * 1000 * d / (ms + 1)) + 1; n * ms <= k * 1000 * d; ++n) {
        if (n < d || n > 1000 * d || Math.floor(k * 1000 * d / n) !== ms) continue;
        if (stepsAfter !== null && k - lastUpTo(stepsAfter, n, d) !== steps) continue;
        return `${n}/${d}`;
      }
    }
  }
  throw new Error(`no capture frame rate draws a frame at ${ms} ms` +
                  (stepsAfter === null ? '' : ` after ${steps} frames past ${stepsAfter} ms`));
}

// The native program's frame at song time `ms` drawn at `fps`.
function nativeFrame(options, work, ms, fps) {
  const out = fs.mkdtempSync(path.join(work, 'capture-'));
  const run = childProcess.spawnSync(options.capture,
      ['--fps', fps, '--from', String(ms), '--to', String(ms), '--no-audio', '--force', '--data', options.source, out],
      {encoding: 'utf8', timeout: 120000});
  if (run.status !== 0) throw new Error(`plix-capture failed (${run.status}): ${run.stderr}`);
  const frames = fs.readdirSync(out).filter(name => /^frame-\d+\.png$/.test(name));
  if (frames.length !== 1) throw new Error(`plix-capture wrote ${frames.length} frames for ${ms} ms`);
  return readPng(path.join(out, frames[0]));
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

async function testThePage(browser, options, work) {
  const server = await serveFolder(options.page);
  try {
    const page = await browser.page(server.url);
    await page.waitFor(`!document.getElementById('dialog').hidden`, 30000, 'the full-screen question');
    const question = await dialogState(page);
    check(question.caption === 'Start FullScreen' && question.text === 'Would You Like To Run In FullScreen Mode?' &&
          question.buttons.join() === 'Yes,No',
          'the full-screen question is a page dialog with its caption, text and buttons', JSON.stringify(question));
    check(page.console.some(entry => entry.text === 'Start FullScreen: Would You Like To Run In FullScreen Mode?'),
          'the question is written to the console');
    check(await page.evaluate(`!Module.plixAudio`), 'no sound before the click');

    await page.evaluate(kInstrumentPage);
    await page.click('#dialog-buttons button:nth-child(2)');  // No
    await page.waitFor(`document.getElementById('dialog').hidden && plixTest.frames.length > 0`, 10000,
                       'the first frame after the click');
    check(await page.evaluate(`!!Module.plixAudio && Module.plixAudio.context.state === 'running'`),
          'the click started Web Audio');
    check(await page.evaluate(`!document.fullscreenElement`), 'No keeps the page windowed');

    await page.waitFor(`(Module.plixSongClock || {}).songMs > ${kLastGrabMs}`, kLastGrabMs + 30000,
                       'the song to pass the last frame to compare');
    const run = await page.evaluate(`({clickAt: plixTest.clickAt, frames: plixTest.frames,
                                       state: Module.plixAudio.context.state})`);
    run.grabs = {};
    for (const grab of kGrabs) {
      run.grabs[grab.name] = await page.evaluate(`(() => {
        const grab = plixTest.grabs[${JSON.stringify(grab.name)}];
        if (!grab) return null;
        let text = '';
        for (let i = 0; i < grab.pixels.length; i += 0x8000) {
          text += String.fromCharCode.apply(null, grab.pixels.subarray(i, i + 0x8000));
        }
        return {songMs: grab.songMs, pixels: btoa(text)};
      })()`);
    }

    // The song clock: never back, with the audio heard.
    const frames = run.frames;
    if (process.env.PLIX_E2E_FRAMES) fs.writeFileSync(process.env.PLIX_E2E_FRAMES, JSON.stringify(frames));
    let steppedBack = 0, worstLagMs = 0, worstIndependentMs = 0;
    const settled = frames.filter(f => f[1] >= kClockSettledMs);
    // The heard audio time at which the song started, from the test's own readings.
    const starts = settled.map(f => f[3] - f[1]).sort((a, b) => a - b);
    const songStartMs = starts[Math.floor(starts.length / 2)];
    for (let i = 1; i < frames.length; ++i) if (frames[i][1] < frames[i - 1][1]) ++steppedBack;
    for (const f of settled) {
      worstLagMs = Math.max(worstLagMs, Math.abs(f[1] - f[2]));
      worstIndependentMs = Math.max(worstIndependentMs, Math.abs(f[1] - (f[3] - songStartMs)));
    }
    check(steppedBack === 0, 'the song time never steps back', `${frames.length} frames`);
    check(settled.length > 100 && worstLagMs <= kClockToleranceMs,
          `the song time stays within ${kClockToleranceMs} ms of the audio heard`, `worst ${worstLagMs.toFixed(1)} ms`);
    check(settled.length > 100 && worstIndependentMs <= kClockToleranceMs,
          `the song time advances with the audio context's time less its latency`,
          `worst ${worstIndependentMs.toFixed(1)} ms`);
    check(run.state === 'running', 'Web Audio still runs at the end');

    // Pictures against the capture's frame at the same song time; for the
    // star field and the particle cloud, after as many drawn frames as on
    // the page since they began to move.
    for (const grab of kGrabs) {
      const taken = run.grabs[grab.name];
      if (!check(!!taken, `a frame of the ${grab.name} was read back`)) continue;
      const picture = fromReadPixels(taken.pixels, kWidth, kHeight);
      let rate, detail = '';
      if (grab.stepsAfter === undefined) {
        rate = rateHitting(taken.songMs);
      } else {
        const steps = frames.filter(f => f[1] > grab.stepsAfter && f[1] <= taken.songMs).length;
        rate = rateHitting(taken.songMs, grab.stepsAfter, steps);
        detail = `, ${steps} steps`;
      }
      const db = psnr(nativeFrame(options, work, taken.songMs, rate), picture);
      check(db >= kFramePsnrDb, `the ${grab.name} at ${taken.songMs} ms matches the native frame`,
            `PSNR ${db.toFixed(1)} dB${detail}`);
      if (grab.stepsAfter !== undefined) {
        // Drawn where the steps put them: the native frame at the same song
        // time after only a few steps (stars far away, particles elsewhere)
        // must match clearly worse.
        const fewSteps = psnr(nativeFrame(options, work, taken.songMs, rateHitting(taken.songMs)), picture);
        check(db >= fewSteps + kStepsMatterDb, `the ${grab.name} is drawn where its steps put it`,
              `PSNR ${db.toFixed(1)} dB against ${fewSteps.toFixed(1)} dB after a few steps`);
      }
    }

    // Escape ends the demo; the page says so and offers another run.
    await page.pressKey('Escape', 'Escape', 27);
    const ended = await page.waitFor(`!document.getElementById('ended').hidden &&
                                      document.getElementById('ended').innerText`, 10000, 'the end of the demo');
    check(/The demo has ended\./.test(ended) && /Play again/.test(ended), 'Escape ends the demo and the page says so',
          JSON.stringify(ended));
    check(await page.evaluate(`!Module.plixAudio`), 'the sound stops with the demo');

    const span = frames[frames.length - 1][0] - frames[0][0];
    console.log(`# frames per second in headless Chromium: ${(1000 * (frames.length - 1) / span).toFixed(1)}`);
    console.log(`# first frame after the click: ${(frames[0][0] - run.clickAt).toFixed(0)} ms`);
  } finally {
    await server.close();
  }
}

// A copy of the page whose data folder lacks `missing` (a name in Data/).
function pageWithout(options, work, missing) {
  const data = path.join(work, `data-without-${missing}`);
  fs.cpSync(path.join(options.source, 'Data'), data, {recursive: true});
  fs.rmSync(path.join(data, missing));
  const pageDir = path.join(work, `page-without-${missing}`);
  fs.mkdirSync(pageDir);
  for (const name of ['index.html', 'plix.js', 'plix.wasm']) {
    fs.copyFileSync(path.join(options.page, name), path.join(pageDir, name));
  }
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
    check(page.console.some(entry => entry.text === line), 'the missing bitmap is named on the console');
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
    check(page.console.some(entry => entry.text === 'Error!: File not found'), 'the song error is written to the console');
    await page.pressKey('Enter', 'Enter', 13);  // the default button
    await page.waitFor(`document.getElementById('dialog').hidden && (Module.plixSongClock || {}).songMs > 1500`,
                       10000, 'the demo to run on without sound');
    check(await page.evaluate(`!Module.plixAudio`), 'without the song the demo runs silent, on real time');
  } finally {
    await server.close();
  }
}

// Yes: full screen on the canvas, and Escape still ends the demo there.
async function testFullScreen(browser, options) {
  const server = await serveFolder(options.page);
  try {
    const page = await browser.page(server.url);
    await page.waitFor(`!document.getElementById('dialog').hidden`, 30000, 'the full-screen question');
    await page.click('#dialog-buttons button:nth-child(1)');  // Yes
    const fullScreen = await page.waitFor(`(Module.plixSongClock || {}).songMs > 500 &&
                                           (document.fullscreenElement || {}).id`, 15000, 'the demo in full screen');
    check(fullScreen === 'canvas', 'Yes gives the canvas the whole screen');
    await page.pressKey('Escape', 'Escape', 27);
    await page.waitFor(`!document.getElementById('ended').hidden`, 10000, 'the end of the demo');
    check(await page.evaluate(`!document.fullscreenElement`), 'Escape ends the demo in full screen and leaves it');
  } finally {
    await server.close();
  }
}

// A page in a frame that may not go full screen (a permissions policy
// says so, as a site embedding the demo might): the browser refuses, and
// the program asks whether to run windowed, as when the display refuses
// the mode natively; Yes runs it windowed.
async function testFullScreenRefused(browser, options, work) {
  const dir = path.join(work, 'framed');
  fs.mkdirSync(dir);
  for (const name of ['index.html', 'plix.js', 'plix.wasm', 'plix.data', 'data.js']) {
    fs.copyFileSync(path.join(options.page, name), path.join(dir, name));
  }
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
}

async function main() {
  const options = parseArguments(process.argv.slice(2));
  const work = fs.mkdtempSync(path.join(os.tmpdir(), 'plix-web-e2e-'));
  const browser = await Browser.launch(options.engine);
  const started = Date.now();
  // Each test's pages are closed before the next begins.
  const run = async (test, ms, what) => {
    try {
      await withTimeout(test, ms, what);
    } finally {
      await browser.closePages();
    }
  };
  try {
    await run(testThePage(browser, options, work), kWholeRunMs, 'the page test');
    await run(testMissingBitmap(browser, options, work), 120000, 'the missing-bitmap test');
    await run(testMissingSong(browser, options, work), 120000, 'the missing-song test');
    await run(testFullScreen(browser, options), 120000, 'the full-screen test');
    await run(testFullScreenRefused(browser, options, work), 120000, 'the refused full-screen test');
    await run(testSingleFile(browser, options), 120000, 'the single-file test');
  } finally {
    await browser.close();
    fs.rmSync(work, {recursive: true, force: true});
  }
  console.log(`# e2e took ${((Date.now() - started) / 1000).toFixed(1)} s`);
}

main().catch(failure => {
  ++failed;
  console.log(`FAIL - ${failure.stack || failure}`);
}).finally(() => {
  console.log(`${passed} passed, ${failed} failed`);
  process.exitCode = failed === 0 && passed > 0 ? 0 : 1;
});
