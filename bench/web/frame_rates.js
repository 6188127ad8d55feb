// The web page's frame rate in each stretch of the choreography, and the
// WebGL draw calls per frame, in one browser (run by bench/web/run through
// tests/web/session). Answers No to the question, then notes at every frame
// about to be shown the wall time, the song time and the draws since the
// last frame, until the song passes the last stretch.
'use strict';

const path = require('node:path');
const {Browser, serveFolder, withTimeout} = require('../../tests/web/browser.js');
const {pageSchedule, rowNamed} = require('../../tests/web/schedule.js');

// The stretches measured, in ms into rows of the choreography (each named
// as the page's own table names it, and which of the rows of that name):
// from the first row's start plus `from` to the last row's start plus `to`.
const kStretches = [
  {name: 'star field (row 1)', rows: [['star field', 1]], from: 1000, to: 8000},
  {name: 'plates (rows 3-4)', rows: [['spin-out pair', 1], ['fly-in pair', 1]], from: 1000, to: 9000},
  {name: 'particle cloud (row 5)', rows: [['particle cloud', 1]], from: 1000, to: 19000},
  {name: 'star field (row 6)', rows: [['star field', 2]], from: 6000, to: 24000},
];

// kStretches as song times, ms, from the page's table.
async function scheduledStretches(page) {
  const rows = await pageSchedule(page);
  return kStretches.map(stretch => ({name: stretch.name, from: rowNamed(rows, stretch.rows[0]).from + stretch.from,
                                     to: rowNamed(rows, stretch.rows[stretch.rows.length - 1]).from + stretch.to}));
}

// Counts the context's draw calls; at each frame notes [wall ms, song ms, draws].
const kInstrumentPage = `(() => {
  const bench = window.plixBench = {frames: [], draws: 0, counting: false};
  Module.plixBeforePresent = () => {
    const gl = Module.ctx;
    if (gl && !bench.counting) {
      for (const name of ['drawArrays', 'drawElements']) {
        const original = gl[name].bind(gl);
        gl[name] = (...args) => { ++bench.draws; return original(...args); };
      }
      bench.counting = true;
    }
    bench.frames.push([performance.now(), Module.plixSongClock.songMs, bench.draws]);
    bench.draws = 0;
  };
  return true;
})()`;

function parseArguments(argv) {
  const options = {};
  for (let i = 0; i < argv.length; i += 2) options[argv[i].replace(/^--/, '')] = argv[i + 1];
  for (const needed of ['engine', 'page', 'work']) {
    if (!options[needed]) throw new Error(`--${needed} is missing`);
  }
  options.page = path.resolve(options.page);
  return options;
}

const median = values => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

async function main() {
  const options = parseArguments(process.argv.slice(2));
  const server = await serveFolder(options.page);
  const browser = await Browser.launch(options.engine);
  try {
    const page = await browser.page(server.url);
    await page.waitFor(`!document.getElementById('dialog').hidden`, 60000, 'the full-screen question');
    const stretches = await scheduledStretches(page);
    const lastMs = Math.max(...stretches.map(stretch => stretch.to));
    await page.evaluate(kInstrumentPage);
    await page.click('#dialog-buttons button:nth-child(2)');  // No
    await withTimeout(page.waitFor(`(Module.plixSongClock || {}).songMs > ${lastMs}`, lastMs + 60000,
                                   'the song to pass the last stretch'), lastMs + 90000, 'the run');
    const frames = await page.evaluate('plixBench.frames', 60000);
    console.log(`| stretch (${options.engine}) | song time (ms) | frames | frames per second | draws per frame (median) |`);
    console.log('|---|---|---|---|---|');
    for (const stretch of stretches) {
      const inside = frames.filter(f => f[1] >= stretch.from && f[1] < stretch.to);
      const seconds = (inside[inside.length - 1][0] - inside[0][0]) / 1000;
      const fps = (inside.length - 1) / seconds;
      console.log(`| ${stretch.name} | ${stretch.from}-${stretch.to} | ${inside.length} | ${fps.toFixed(1)} | ` +
                  `${median(inside.map(f => f[2]))} |`);
    }
  } finally {
    await browser.close();
    await server.close();
  }
}

main().catch(failure => {
  console.error(`frame_rates: ${failure.stack || failure}`);
  process.exitCode = 1;
});
