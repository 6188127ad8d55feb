// The song as the Windows build plays it under Wine, heard on the test's
// null sink.
//   node heard.js record FILE    records the sink's monitor into FILE until
//                                SIGTERM; prints {startedAtMs}, the epoch ms
//                                of the recording's first sample
//   node heard.js find FILE REFERENCE.wav
//                                prints {songStartMs, heard, correlation,
//                                windowMs, levelDb, lateMs, gaps}: when (ms into
//                                the recording) the song's first frame was
//                                heard, whether the song was heard, how well the
//                                song times windowMs matched (the first part of
//                                the song without a drop-out in it), and how far
//                                the song had fallen behind by the end of the
//                                recording (drop-outs)
'use strict';
const {startRecording, readRaw, readWav, findSongInWindows, kHeardCorrelation} = require('../support/sound.js');

async function record(file) {
  const recording = await startRecording(file);
  await new Promise((resolve) => process.once('SIGTERM', resolve));
  const {startedAtMs} = await recording.stop();
  console.log(JSON.stringify({startedAtMs}));
}

function find(file, referenceFile) {
  const reference = readWav(referenceFile);
  const found = findSongInWindows(readRaw(file, reference.rate), reference);
  console.log(JSON.stringify({
    songStartMs: found.songStartSample * 1000 / reference.rate,
    heard: found.correlation >= kHeardCorrelation,
    correlation: found.correlation,
    windowMs: found.windowMs,
    levelDb: found.levelDb,
    lateMs: found.gapsMs.reduce((sum, gap) => sum + gap.shiftMs, 0),
    gaps: found.gapsMs,
  }));
}

const [command, ...args] = process.argv.slice(2);
if (command === 'record') {
  record(args[0]).catch((error) => { console.error(`heard: ${error.message}`); process.exit(1); });
} else if (command === 'find') {
  find(args[0], args[1]);
} else {
  console.error('usage: heard.js record FILE | find FILE REFERENCE.wav');
  process.exit(2);
}
