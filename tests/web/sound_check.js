// Checks sound.js with real sound: a PulseAudio daemon of our own, the
// song's reference played into its null sink by pacat at a known time and
// recorded from the monitor; findSong has to find when it started, and the
// 200 ms pause played into a second run.
//
// Usage: node sound_check.js PLIX_CAPTURE SOURCE_DIR
'use strict';

const childProcess = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');

const {startPulseAudio, startRecording, readWav, readRaw, findSong} = require('./sound.js');

const kSongMs = 6000;                   // the reference: song time 0 to here
const kGapAtMs = 4000, kGapMs = 200;    // the pause played into the second run
const kStartToleranceMs = 30;           // found start against pacat's start
const kPlaybackLatencyMs = 500;         // pacat's buffer: no underrun under load

let passed = 0, failed = 0;
function check(ok, what, detail = '') {
  if (ok) ++passed; else ++failed;
  console.log(`${ok ? 'ok' : 'FAIL'} - ${what}${detail ? ` (${detail})` : ''}`);
}

function sleep(ms) {
  return new Promise(resolve => setTimeout(resolve, ms));
}

// Plays s16le stereo `frames` into the sink: pacat is started and its
// stream is up before the sound is written, and the answer is when it was.
async function play(pulse, frames) {
  const pacat = childProcess.spawn('pacat', ['--playback', '--raw', '--format=s16le', '--channels=2', '--rate=44100',
                                             `--latency-msec=${kPlaybackLatencyMs}`, '-d', 'plix'],
                                   {env: pulse.env, stdio: ['pipe', 'ignore', 'inherit']});
  const ended = new Promise(resolve => pacat.on('close', resolve));
  for (const until = Date.now() + 10000; ;) {
    const inputs = childProcess.spawnSync('pactl', ['list', 'short', 'sink-inputs'], {env: pulse.env, encoding: 'utf8'});
    if (inputs.stdout.trim() !== '') break;
    if (Date.now() > until) throw new Error('pacat has no stream after 10 s');
    await sleep(20);
  }
  const startedMs = performance.timeOrigin + performance.now();
  pacat.stdin.end(Buffer.from(frames.buffer, frames.byteOffset, frames.byteLength));
  if (await ended !== 0) throw new Error('pacat failed');
  return startedMs;
}

async function playAndFind(pulse, work, frames, reference, name) {
  const file = path.join(work, `${name}.raw`);
  const recording = await startRecording(file, {env: pulse.env});
  const playedMs = await play(pulse, frames);
  await sleep(200);
  const {startedAtMs} = await recording.stop();
  const recorded = readRaw(file, 44100);
  const began = performance.now();
  const found = findSong(recorded, reference);
  const tookMs = performance.now() - began;
  const errorMs = startedAtMs + found.songStartSample / 44.1 - playedMs;
  console.log(`# ${name}: ${(recorded.samples.length / 2 / 44.1).toFixed(0)} ms recorded, found ${errorMs.toFixed(1)} ms ` +
              `after pacat's start, correlation ${found.correlation.toFixed(4)}, ${found.levelDb.toFixed(1)} dBFS, ` +
              `findSong ${tookMs.toFixed(0)} ms, gaps ${JSON.stringify(found.gapsMs)}`);
  return {recorded, found, errorMs};
}

async function main() {
  const [capture, source] = process.argv.slice(2);
  if (!capture || !source) throw new Error('usage: node sound_check.js PLIX_CAPTURE SOURCE_DIR');
  const work = fs.mkdtempSync(path.join(os.tmpdir(), 'plix-sound-check-'));
  let pulse = null;
  try {
    const made = childProcess.spawnSync(capture, ['--fps', '1', '--size', '16x16', '--from', '0', '--to', `${kSongMs}`,
                                                  '--data', source, path.join(work, 'reference')], {encoding: 'utf8'});
    if (made.status !== 0) throw new Error(`plix-capture failed: ${made.stderr}`);
    const reference = readWav(path.join(work, 'reference', 'audio.wav'));
    check(reference.rate === 44100 && reference.channels === 2 &&
          Math.abs(reference.samples.length / 2 / 44.1 - (kSongMs + 1000)) < 1,
          'readWav reads the capture\'s audio.wav', `${reference.rate} Hz, ${reference.channels} channels, ` +
          `${reference.samples.length / 2} frames`);
    const cut = path.join(work, 'cut.wav');
    fs.writeFileSync(cut, fs.readFileSync(path.join(work, 'reference', 'audio.wav')).subarray(0, 1000));
    let said = '';
    try { readWav(cut); } catch (error) { said = error.message; }
    check(/runs past the end/.test(said), 'readWav refuses a cut-short file', said);

    pulse = await startPulseAudio(path.join(work, 'pulse'));

    const whole = await playAndFind(pulse, work, reference.samples, reference, 'whole');
    check(Math.abs(whole.errorMs) < kStartToleranceMs, 'the song is found where pacat started it',
          `${whole.errorMs.toFixed(1)} ms`);
    check(whole.found.correlation > 0.9, 'the recording matches the reference', whole.found.correlation.toFixed(4));
    check(whole.found.gapsMs.length === 0, 'no gaps in the whole song', JSON.stringify(whole.found.gapsMs));
    const squares = reference.samples.reduce((sum, v) => sum + v * v, 0);
    const referenceDb = 20 * Math.log10(Math.sqrt(squares / reference.samples.length) / 32768);
    check(Math.abs(whole.found.levelDb - referenceDb) < 1, 'the recording is as loud as the reference',
          `${whole.found.levelDb.toFixed(2)} dBFS against ${referenceDb.toFixed(2)}`);

    // The same recording begun 2.5 s into the song, looked for with a later
    // window: the song started before it.
    const lateFrames = whole.found.songStartSample + 2.5 * 44100;
    const late = findSong({rate: 44100, samples: whole.recorded.samples.subarray(lateFrames * 2)}, reference,
                          {windowMs: [3000, 5000]});
    check(late.songStartSample === -2.5 * 44100, 'a recording begun after the song started',
          `song start at frame ${late.songStartSample}`);

    const split = kGapAtMs * 44.1 * 2;
    const paused = new Int16Array(reference.samples.length + kGapMs * 44.1 * 2);
    paused.set(reference.samples.subarray(0, split));
    paused.set(reference.samples.subarray(split), split + kGapMs * 44.1 * 2);
    const gap = await playAndFind(pulse, work, paused, reference, 'paused');
    check(Math.abs(gap.errorMs) < kStartToleranceMs, 'the paused song is found where pacat started it',
          `${gap.errorMs.toFixed(1)} ms`);
    const found = gap.found.gapsMs;
    const pauseAtMs = gap.found.songStartSample / 44.1 + kGapAtMs;
    check(found.length === 1 && Math.abs(found[0].shiftMs - kGapMs) < 3 && Math.abs(found[0].atMs - pauseAtMs) < 20,
          `the ${kGapMs} ms pause is the one gap, where it was played`, JSON.stringify(found));
  } finally {
    if (pulse) await pulse.stop();
    fs.rmSync(work, {recursive: true, force: true});
  }
}

const began = Date.now();
main().catch(failure => {
  ++failed;
  console.log(`FAIL - ${failure.stack || failure}`);
}).finally(() => {
  console.log(`# took ${((Date.now() - began) / 1000).toFixed(1)} s`);
  console.log(`${passed} passed, ${failed} failed`);
  process.exitCode = failed === 0 && passed > 0 ? 0 : 1;
});
