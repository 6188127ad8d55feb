// Sound for the end-to-end tests of the page and of the Windows build: the
// PulseAudio sink's monitor recorded with parec, the WAV files the capture
// writes, and where in a recording the song starts, how well it matches and where it drops out.
'use strict';

const childProcess = require('node:child_process');
const fs = require('node:fs');

const kFullScale = 32768;

// Epoch ms like Date.now(), to a fraction of a ms.
function nowMs() {
  return performance.timeOrigin + performance.now();
}

// Records the sink monitor `device` into `file` (raw s16le stereo at `rate`)
// until stop(). Resolves once the first samples have arrived, with
// `startedAtMs`: the epoch ms of the recording's first sample. A monitor
// hands over each block as the sink mixes it, when the block's first sample
// is due: a chunk that arrives at time t after n earlier bytes bounds the
// start by t - n / bytes per ms, and the lowest bound so far is the answer,
// so a late read of the pipe never moves it. stop() ends parec and resolves
// with {bytes, startedAtMs} once the file is complete.
function startRecording(file, {device = 'plix.monitor', rate = 44100, latencyMs = 10, firstDataTimeoutMs = 10000,
                              env = process.env} = {}) {
  const bytesPerMs = rate * 4 / 1000;
  const parec = childProcess.spawn('parec', ['--raw', '--format=s16le', '--channels=2', `--rate=${rate}`,
                                             `--latency-msec=${latencyMs}`, '-d', device],
                                   {env, stdio: ['ignore', 'pipe', 'pipe']});
  const out = fs.createWriteStream(file);
  let bytes = 0, startedAtMs = Infinity, stderr = '';
  parec.stderr.on('data', (data) => { stderr += data; });
  const exited = new Promise((resolve) => parec.on('close', (code, signal) => resolve({code, signal})));
  const written = new Promise((resolve, reject) => { out.on('close', resolve); out.on('error', reject); });
  parec.stdout.pipe(out);

  async function stop() {
    if (parec.exitCode === null && parec.signalCode === null) parec.kill('SIGINT');
    const {code, signal} = await exited;
    await written;
    if (code !== 0 && signal !== 'SIGINT') {
      throw new Error(`parec ended with ${signal || code}: ${stderr.trim()}`);
    }
    return {bytes, startedAtMs};
  }

  return new Promise((resolve, reject) => {
    const timer = setTimeout(() => {
      stop().catch(() => {});
      reject(new Error(`parec gave no sound from ${device} in ${firstDataTimeoutMs} ms: ${stderr.trim()}`));
    }, firstDataTimeoutMs);
    parec.on('error', (error) => { clearTimeout(timer); reject(error); });
    exited.then(({code, signal}) => {
      clearTimeout(timer);
      if (bytes === 0) reject(new Error(`parec ended with ${signal || code} before any sound: ${stderr.trim()}`));
    });
    parec.stdout.on('data', (data) => {
      startedAtMs = Math.min(startedAtMs, nowMs() - bytes / bytesPerMs);
      bytes += data.length;
      if (bytes === data.length) {
        clearTimeout(timer);
        resolve({stop, get startedAtMs() { return startedAtMs; }, get bytes() { return bytes; }});
      }
    });
  });
}

// {rate, channels, samples: Int16Array, interleaved} of a 16-bit PCM WAV file
// (RIFF, a "fmt " chunk of format 1 before the "data" chunk).
function readWav(file) {
  const bytes = fs.readFileSync(file);
  if (bytes.length < 12 || bytes.toString('latin1', 0, 4) !== 'RIFF' || bytes.toString('latin1', 8, 12) !== 'WAVE') {
    throw new Error(`${file}: not a RIFF WAVE file`);
  }
  let format = null;
  for (let at = 12; at + 8 <= bytes.length;) {
    const type = bytes.toString('latin1', at, at + 4);
    const length = bytes.readUInt32LE(at + 4);
    const body = at + 8;
    if (body + length > bytes.length) throw new Error(`${file}: the "${type}" chunk runs past the end of the file`);
    if (type === 'fmt ') {
      if (length < 16) throw new Error(`${file}: a "fmt " chunk of ${length} bytes`);
      format = {
        tag: bytes.readUInt16LE(body), channels: bytes.readUInt16LE(body + 2), rate: bytes.readUInt32LE(body + 4),
        blockAlign: bytes.readUInt16LE(body + 12), bits: bytes.readUInt16LE(body + 14),
      };
      if (format.tag !== 1 || format.bits !== 16 || format.channels < 1 || format.rate < 1 ||
          format.blockAlign !== format.channels * 2) {
        throw new Error(`${file}: not 16-bit PCM (format ${format.tag}, ${format.bits} bits, ${format.channels} channels)`);
      }
    } else if (type === 'data') {
      if (!format) throw new Error(`${file}: sound data before the "fmt " chunk`);
      if (length % format.blockAlign !== 0) throw new Error(`${file}: ${length} bytes of data is not whole frames`);
      const samples = new Int16Array(length / 2);
      for (let i = 0; i < samples.length; ++i) samples[i] = bytes.readInt16LE(body + i * 2);
      return {rate: format.rate, channels: format.channels, samples};
    }
    at = body + length + (length & 1);
  }
  throw new Error(`${file}: no ${format ? '"data"' : '"fmt "'} chunk`);
}

// Raw s16le stereo as parec writes it, in the layout of readWav.
function readRaw(file, rate) {
  const bytes = fs.readFileSync(file);
  const frames = Math.floor(bytes.length / 4);
  const samples = new Int16Array(frames * 2);
  for (let i = 0; i < samples.length; ++i) samples[i] = bytes.readInt16LE(i * 2);
  return {rate, channels: 2, samples};
}

// Each `factor` samples averaged into one.
function decimate(signal, factor) {
  const out = new Float64Array(Math.floor(signal.length / factor));
  for (let i = 0; i < out.length; ++i) {
    let sum = 0;
    for (let j = 0; j < factor; ++j) sum += signal[i * factor + j];
    out[i] = sum / factor;
  }
  return out;
}

// In-place radix-2 FFT of re + i·im (length a power of two); `inverse`
// without the 1/n.
function fft(re, im, inverse) {
  const n = re.length;
  for (let i = 1, j = 0; i < n; ++i) {
    let bit = n >> 1;
    for (; j & bit; bit >>= 1) j ^= bit;
    j ^= bit;
    if (i < j) {
      [re[i], re[j]] = [re[j], re[i]];
      [im[i], im[j]] = [im[j], im[i]];
    }
  }
  for (let size = 2; size <= n; size <<= 1) {
    const angle = (inverse ? 2 : -2) * Math.PI / size;
    const stepRe = Math.cos(angle), stepIm = Math.sin(angle);
    for (let start = 0; start < n; start += size) {
      let wRe = 1, wIm = 0;
      for (let k = 0; k < size >> 1; ++k) {
        const a = start + k, b = a + (size >> 1);
        const tRe = re[b] * wRe - im[b] * wIm, tIm = re[b] * wIm + im[b] * wRe;
        re[b] = re[a] - tRe; im[b] = im[a] - tIm;
        re[a] += tRe; im[a] += tIm;
        const next = wRe * stepRe - wIm * stepIm;
        wIm = wRe * stepIm + wIm * stepRe;
        wRe = next;
      }
    }
  }
}

// Normalised correlation of `window` against `signal` at every lag from 0 to
// signal.length - window.length: out[lag] = Σ w[i]·s[lag + i] / (|w|·|s part|).
function correlations(window, signal) {
  const lags = signal.length - window.length + 1;
  if (lags < 1) return new Float64Array(0);
  let n = 1;
  while (n < signal.length) n <<= 1;
  // Both real signals in one transform: signal as the real part, window as
  // the imaginary part, the two spectra taken apart by symmetry.
  const re = new Float64Array(n), im = new Float64Array(n);
  re.set(signal);
  im.set(window);
  fft(re, im, false);
  const productRe = new Float64Array(n), productIm = new Float64Array(n);
  for (let k = 0; k < n; ++k) {
    const m = (n - k) & (n - 1);
    const sRe = (re[k] + re[m]) / 2, sIm = (im[k] - im[m]) / 2;
    const wRe = (im[k] + im[m]) / 2, wIm = -(re[k] - re[m]) / 2;
    // S · conj(W)
    productRe[k] = sRe * wRe + sIm * wIm;
    productIm[k] = sIm * wRe - sRe * wIm;
  }
  fft(productRe, productIm, true);
  let windowEnergy = 0;
  for (const v of window) windowEnergy += v * v;
  const out = new Float64Array(lags);
  let energy = 0;
  for (let i = 0; i < window.length; ++i) energy += signal[i] * signal[i];
  const floor = windowEnergy * 1e-9;
  for (let lag = 0; lag < lags; ++lag) {
    if (lag > 0) energy += signal[lag + window.length - 1] ** 2 - signal[lag - 1] ** 2;
    out[lag] = productRe[lag] / n / Math.sqrt(windowEnergy * Math.max(energy, floor));
  }
  return out;
}

// Normalised correlation of a[aFrom, aFrom + length) with b[bFrom, ...).
function correlationAt(a, aFrom, b, bFrom, length) {
  let ab = 0, aa = 0, bb = 0;
  for (let i = 0; i < length; ++i) {
    const x = a[aFrom + i], y = b[bFrom + i];
    ab += x * y; aa += x * x; bb += y * y;
  }
  return aa > 0 && bb > 0 ? ab / Math.sqrt(aa * bb) : 0;
}

function rms(signal, from, to) {
  let sum = 0;
  for (let i = from; i < to; ++i) sum += signal[i] * signal[i];
  return to > from ? Math.sqrt(sum / (to - from)) : 0;
}

function db(level) {
  return level > 0 ? 20 * Math.log10(level / kFullScale) : -Infinity;
}

// The best lag of reference[refFrom, refFrom + length) in recording between
// lagFrom and lagTo (recording index of the part's first sample), found on
// `factor`-times decimated signals, then to the sample. Among lags that
// match within `tie` of the best, the one nearest `prefer` wins: music
// repeats itself, and the nearest repeat is the likeliest.
function bestLag(rec, ref, decRec, decRef, factor, refFrom, length, lagFrom, lagTo, prefer, tie) {
  lagFrom = Math.max(lagFrom, 0);
  lagTo = Math.min(lagTo, rec.length - length);
  if (lagTo < lagFrom) return null;
  const dFrom = Math.ceil(lagFrom / factor), dTo = Math.floor(lagTo / factor);
  const dWindow = decRef.subarray(Math.floor(refFrom / factor), Math.floor((refFrom + length) / factor));
  const coarse = correlations(dWindow, decRec.subarray(dFrom, Math.min(decRec.length, dTo + dWindow.length)));
  if (coarse.length === 0) return null;
  let top = -Infinity;
  for (const c of coarse) top = Math.max(top, c);
  // The highest local maxima, each refined to the sample, where a
  // decimated peak may rank differently.
  const peaks = [];
  for (let i = 0; i < coarse.length; ++i) {
    if (coarse[i] >= top - 2 * tie && (i === 0 || coarse[i] >= coarse[i - 1]) &&
        (i === coarse.length - 1 || coarse[i] > coarse[i + 1])) peaks.push((dFrom + i) * factor);
  }
  peaks.sort((a, b) => coarse[b / factor - dFrom] - coarse[a / factor - dFrom]);
  const refined = peaks.slice(0, 8).map((peak) => {
    let best = null;
    for (let lag = Math.max(lagFrom, peak - 2 * factor); lag <= Math.min(lagTo, peak + 2 * factor); ++lag) {
      const correlation = correlationAt(ref, refFrom, rec, lag, length);
      if (!best || correlation > best.correlation) best = {lag, correlation};
    }
    return best;
  });
  const best = Math.max(...refined.map((r) => r.correlation));
  return refined.filter((r) => r.correlation >= best - tie)
    .sort((a, b) => Math.abs(a.lag - prefer) - Math.abs(b.lag - prefer))[0];
}

// Where in `recording` ({rate, samples}, stereo interleaved) the song of
// `reference` ({rate, samples}, sample 0 at song time 0) starts.
//   songStartSample  recording frame of song time 0 (negative when the
//                    recording began later)
//   windowStartSample  where song time 0 would be by the window alone
//   correlation      normalised, of the reference's song time [windowMs)
//                    where it matches best, to the frame
//   levelDb          RMS of the recording over the song, dBFS
//   gapsMs           drop-outs, [{atMs, ms, shiftMs, songMs, why}] with atMs
//                    in recording time: from the window on, forwards and
//                    backwards, the song is re-aligned every `stepMs`, and a
//                    shift past `shiftToleranceMs` is a gap where the song
//                    came late (shiftMs > 0) or was skipped (< 0); `silentMs`
//                    or more where the recording is silent and the reference
//                    is not is one; so is a step that matches the reference
//                    nowhere near ('diverges').
// songStartSample follows those shifts back to song time 0: a song that
// stalled before the window started earlier than the window says.
function findSong(recording, reference, options = {}) {
  const {
    channels = 2, windowMs = [1000, 3000], decimation = 8, stepMs = 1000, searchMs = 600,
    shiftToleranceMs = 3, stepCorrelation = 0.9, silentDb = -60, silentMs = 20, quietDb = -45,
  } = options;
  if (recording.rate !== reference.rate) {
    throw new Error(`the recording is at ${recording.rate} Hz, the reference at ${reference.rate} Hz`);
  }
  const perMs = reference.rate / 1000, toMs = (frames) => frames / perMs;
  // Left and right averaged: interleaved frames decimated by their channels.
  const rec = decimate(recording.samples, channels), ref = decimate(reference.samples, reference.channels || channels);
  const decRec = decimate(rec, decimation), decRef = decimate(ref, decimation);
  const lagOf = (songAt, length, near, search, prefer) =>
    bestLag(rec, ref, decRec, decRef, decimation, songAt, length, near - search, near + search, prefer, 0.02);

  const refFrom = Math.round(windowMs[0] * perMs), length = Math.round((windowMs[1] - windowMs[0]) * perMs);
  if (refFrom + length > ref.length) throw new Error(`the reference ends before song time ${windowMs[1]} ms`);
  if (db(rms(ref, refFrom, refFrom + length)) < quietDb) {
    throw new Error(`the reference is quiet from ${windowMs[0]} to ${windowMs[1]} ms: choose a window with sound`);
  }
  if (rec.length < length) throw new Error('the recording is shorter than the reference window');
  // All of the recording, and the earliest good match: a later repeat of
  // the same bars matches as well.
  const found = lagOf(refFrom, length, 0, rec.length, 0);
  const windowOffset = found.lag - refFrom;

  // Steps of the song from the window on, each at the offset of the step
  // before it (nearer the window) or found again nearby. A gap inside a
  // step leaves no offset matching all of it: then its half away from the
  // window is looked for alone.
  const step = Math.round(stepMs * perMs), search = Math.round(searchMs * perMs);
  const steps = [];
  const realign = (songAt, end, offset, forwards) => {
    const at = songAt + offset, size = end - songAt;
    if (db(rms(ref, songAt, end)) <= quietDb || correlationAt(ref, songAt, rec, at, size) >= stepCorrelation) {
      return {songAt, end, offset, matches: true};
    }
    const half = size >> 1, farFrom = forwards ? songAt + half : songAt;
    const parts = [{from: songAt, size}];
    if (db(rms(ref, farFrom, farFrom + size - half)) > quietDb) parts.push({from: farFrom, size: size - half});
    for (const part of parts) {
      const match = lagOf(part.from, part.size, part.from + offset, search, part.from + offset);
      if (match && match.correlation >= stepCorrelation) return {songAt, end, offset: match.lag - part.from, matches: true};
    }
    return {songAt, end, offset, matches: false};
  };
  const fits = (songAt, end, offset) =>
    songAt >= 0 && songAt + offset >= 0 && end <= ref.length && end + offset <= rec.length;
  for (let songAt = refFrom, offset = windowOffset; ; songAt += step) {
    const end = Math.min(songAt + step, ref.length, rec.length - offset);
    if (end - songAt < step / 4 || !fits(songAt, end, offset)) break;
    steps.push(realign(songAt, end, offset, true));
    offset = steps[steps.length - 1].offset;
  }
  for (let end = refFrom, offset = windowOffset; ;) {
    const songAt = Math.max(end - step, 0, -offset);
    if (end - songAt < step / 4 || !fits(songAt, end, offset)) break;
    steps.unshift(realign(songAt, end, offset, false));
    offset = steps[0].offset;
    end = songAt;
  }
  const songStartSample = steps.length ? steps[0].offset : windowOffset;

  // The span both cover, in recording frames.
  const last = steps[steps.length - 1];
  const from = Math.max(0, songStartSample), to = last ? Math.min(rec.length, last.end + last.offset) : from;
  let squares = 0;
  for (let i = from * channels; i < to * channels; ++i) squares += recording.samples[i] ** 2;
  const levelDb = db(to > from ? Math.sqrt(squares / ((to - from) * channels)) : 0);

  const gaps = [];
  for (const s of steps) {
    if (!s.matches) {
      gaps.push({atMs: toMs(s.songAt + s.offset), ms: toMs(s.end - s.songAt), shiftMs: 0, songMs: toMs(s.songAt),
                 why: 'diverges'});
    }
  }
  // Silence: 5 ms frames of the recording under silentDb where the
  // reference, at the offset of the step that holds the frame (or the one
  // before it, between steps), is over quietDb; once begun, a silent run
  // lasts as long as the recording stays silent.
  const frame = Math.round(5 * perMs);
  let runFrom = -1, runSong = 0, current = 0;
  const closeRun = (at) => {
    if (runFrom >= 0 && toMs(at - runFrom) >= silentMs) {
      gaps.push({atMs: toMs(runFrom), ms: toMs(at - runFrom), shiftMs: 0, songMs: toMs(runSong), why: 'silent'});
    }
    runFrom = -1;
  };
  for (let at = from; at + frame <= to; at += frame) {
    while (current + 1 < steps.length && steps[current + 1].songAt + steps[current + 1].offset <= at) ++current;
    const refAt = at - steps[current].offset;
    const heard = refAt >= 0 && refAt + frame <= ref.length && db(rms(ref, refAt, refAt + frame)) > quietDb;
    if (db(rms(rec, at, at + frame)) < silentDb && (heard || runFrom >= 0)) {
      if (runFrom < 0) { runFrom = at; runSong = refAt; }
    } else {
      closeRun(at);
    }
  }
  closeRun(to);
  // Shifts between steps, each told with the silence it follows, if any.
  for (let i = 1; i < steps.length; ++i) {
    const shift = steps[i].offset - steps[i - 1].offset;
    if (toMs(Math.abs(shift)) <= shiftToleranceMs) continue;
    const lo = toMs(steps[i - 1].songAt + steps[i - 1].offset), hi = toMs(steps[i].end + steps[i].offset);
    const silent = gaps.find((gap) => gap.why === 'silent' && gap.atMs >= lo && gap.atMs < hi);
    if (silent) Object.assign(silent, {shiftMs: toMs(shift), why: shift > 0 ? 'silent, then late' : 'silent, then skipped'});
    else {
      gaps.push({atMs: toMs(steps[i].songAt + steps[i - 1].offset), ms: toMs(Math.abs(shift)), shiftMs: toMs(shift),
                 songMs: toMs(steps[i].songAt), why: shift > 0 ? 'late' : 'skipped'});
    }
  }
  gaps.sort((a, b) => a.atMs - b.atMs);
  return {songStartSample, windowStartSample: windowOffset, correlation: found.correlation, levelDb, gapsMs: gaps};
}

// Song times, ms, whose sound is looked for in a recording, one after the
// other until one matches: a drop-out in one spoils only that one.
const kHeardWindowsMs = [[1000, 3000], [3000, 5000], [5000, 7000]];
const kHeardCorrelation = 0.9;  // what is heard against the song's own mix

// findSong in the first of kHeardWindowsMs where the song is heard, or the
// best of them; with its `windowMs`.
function findSongInWindows(recording, reference) {
  let found = null;
  for (const windowMs of kHeardWindowsMs) {
    const candidate = findSong(recording, reference, {windowMs});
    if (found === null || candidate.correlation > found.correlation) found = {...candidate, windowMs};
    if (found.correlation >= kHeardCorrelation) break;
  }
  return found;
}

module.exports = {startRecording, readWav, readRaw, findSongInWindows, kHeardWindowsMs, kHeardCorrelation};
