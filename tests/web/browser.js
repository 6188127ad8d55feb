// A browser driven for the web page's end-to-end test, the same way in
// Chromium (DevTools protocol), Firefox (WebDriver BiDi) and WebKitGTK
// (WebDriver), and a static file server for the page. No npm packages:
// node's own http, and its WebSocket (node 20 with --experimental-websocket;
// Debian's node-ws otherwise).
//
//   const browser = await Browser.launch('firefox', {env: {DISPLAY: ':5'}});
//   const page = await browser.page(url);
//   await page.click('#dialog-buttons button');
//
// A page has: engine; console, every {level, text} the page and the browser
// wrote for it; evaluate(expression, timeoutMs) and waitFor(expression,
// timeoutMs, what), which answer JSON values; click(selector), clickAt(x, y),
// tap(x, y) and pressKey(name), trusted input; setViewport(width, height);
// navigate(url); addInitScript(source), run before the page's own scripts
// at every later navigation; consoleFromStart, whether `console` holds what
// came before the first evaluation. A page of an engine whose driver cannot
// do something lacks the method (tap, addInitScript); engines/*.js say
// what each engine cannot do.
'use strict';

const fs = require('node:fs');
const http = require('node:http');
const path = require('node:path');

const kMimeTypes = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript',
  '.wasm': 'application/wasm',
  '.data': 'application/octet-stream',
  '.png': 'image/png',
};

// Serves the files of `root` on 127.0.0.1 at a free port; resolves to
// {url, close()}.
function serveFolder(root) {
  const server = http.createServer((request, response) => {
    const name = decodeURIComponent(new URL(request.url, 'http://x').pathname);
    const file = path.join(root, name === '/' ? 'index.html' : name);
    if (!file.startsWith(root + path.sep) || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
      response.writeHead(404);
      response.end('not found');
      return;
    }
    response.writeHead(200, {'Content-Type': kMimeTypes[path.extname(file)] || 'application/octet-stream',
                             'Cache-Control': 'no-store'});
    fs.createReadStream(file).pipe(response);
  });
  return new Promise((resolve, reject) => {
    server.on('error', reject);
    server.listen(0, '127.0.0.1', () => {
      resolve({url: `http://127.0.0.1:${server.address().port}/`,
               // Also ends the connections a page may still hold open, which
               // the server would otherwise wait for.
               close: () => new Promise(done => {
                 server.close(done);
                 server.closeAllConnections();
               })});
    });
  });
}

const {sleep, withTimeout} = require('./engines/common.js');

const kEngines = {
  chromium: () => require('./engines/chromium.js').ChromiumBrowser,
  firefox: () => require('./engines/firefox.js').FirefoxBrowser,
  webkit: () => require('./engines/webkit.js').WebKitBrowser,
};

// One browser with a fresh profile, removed at close(); `page(url)` opens
// a tab, `closePages()` closes every tab opened so far. `env` is added to
// the browser's environment (DISPLAY, PULSE_SERVER). `scale` is the
// screen's device pixels per CSS pixel, as on a HiDPI desktop: GTK's scale
// for the browsers in a window, Chromium's own flag for the headless one.
class Browser {
  static launch(engine, {env = {}, scale = 1} = {}) {
    if (!kEngines[engine]) throw new Error(`no browser engine ${engine}: ${Object.keys(kEngines).join(', ')}`);
    const scaled = scale === 1 ? {} : {GDK_SCALE: String(scale)};
    return kEngines[engine]().launch({env: {...process.env, ...scaled, ...env}, scale});
  }
}

module.exports = {Browser, serveFolder, sleep, withTimeout};
