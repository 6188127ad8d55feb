// Headless Chromium driven over the DevTools protocol, and a static file
// server for the page, both for the web page's end-to-end test. No npm
// packages: node's own http, and its WebSocket (node 20 with
// --experimental-websocket; Debian's node-ws otherwise).
'use strict';

const childProcess = require('node:child_process');
const fs = require('node:fs');
const http = require('node:http');
const os = require('node:os');
const path = require('node:path');

const WebSocketClass = globalThis.WebSocket || require('ws');

const kMimeTypes = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript',
  '.wasm': 'application/wasm',
  '.data': 'application/octet-stream',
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

function sleep(ms) {
  return new Promise(resolve => setTimeout(resolve, ms));
}

// Rejects with `what` when `promise` has not settled within `ms`.
function withTimeout(promise, ms, what) {
  let timer;
  const timeout = new Promise((_, reject) => {
    timer = setTimeout(() => reject(new Error(`timed out after ${ms} ms: ${what}`)), ms);
  });
  return Promise.race([promise, timeout]).finally(() => clearTimeout(timer));
}

const kChromiumFlags = [
  '--headless=new', '--use-gl=angle', '--use-angle=swiftshader', '--enable-unsafe-swiftshader',
  '--no-sandbox', '--disable-background-networking', '--disable-component-update', '--disable-sync',
  '--no-first-run', '--disable-quic', '--mute-audio', '--window-size=800,600',
  // A hidden headless page would get no animation frames.
  '--disable-background-timer-throttling', '--disable-renderer-backgrounding',
  '--disable-backgrounding-occluded-windows',
];

// One browser with a fresh profile; `page()` opens a tab, `closePages()`
// closes every tab opened so far.
class Browser {
  static async launch(executable) {
    const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'plix-web-chromium-'));
    const child = childProcess.spawn(executable,
        [...kChromiumFlags, `--user-data-dir=${profile}`, '--remote-debugging-port=0', 'about:blank'],
        {stdio: ['ignore', 'ignore', 'pipe']});
    let stderr = '';
    child.stderr.on('data', chunk => { stderr += chunk; });
    const browser = new Browser(child, profile);
    try {
      const endpoint = await withTimeout(new Promise((resolve, reject) => {
        child.on('exit', code => reject(new Error(`chromium exited with ${code}: ${stderr.slice(-2000)}`)));
        const poll = setInterval(() => {
          const match = /DevTools listening on (ws:\S+)/.exec(stderr);
          if (match) {
            clearInterval(poll);
            resolve(match[1]);
          }
        }, 50);
      }), 30000, 'chromium to start');
      browser.connection = await Connection.open(endpoint);
    } catch (failure) {
      await browser.close();
      throw failure;
    }
    return browser;
  }

  constructor(child, profile) {
    this.child = child;
    this.profile = profile;
    this.connection = null;
    this.targets = [];  // the tabs page() opened and closePages() has not closed
  }

  async page(url) {
    const {targetId} = await this.connection.send('Target.createTarget', {url: 'about:blank'});
    this.targets.push(targetId);
    const {sessionId} = await this.connection.send('Target.attachToTarget', {targetId, flatten: true});
    const page = new Page(this.connection, sessionId);
    await page.send('Runtime.enable');
    await page.send('Page.enable');
    await page.send('Page.navigate', {url});
    return page;
  }

  // A page whose test is over stops playing, so it takes no time from the next.
  async closePages() {
    const targets = this.targets.splice(0);
    for (const targetId of targets) {
      await this.connection.send('Target.closeTarget', {targetId}, undefined, 5000).catch(() => {});
    }
  }

  async close() {
    const exited = new Promise(resolve => {
      if (this.child.exitCode !== null || this.child.signalCode !== null) resolve();
      else this.child.on('exit', resolve);
    });
    if (this.connection) {
      await this.connection.send('Browser.close', {}, undefined, 5000).catch(() => {});
      this.connection.close();
    }
    await Promise.race([exited, sleep(10000)]);
    if (this.child.exitCode === null && this.child.signalCode === null) {
      this.child.kill('SIGKILL');
      await Promise.race([exited, sleep(5000)]);
    }
    // Its helper processes may still be letting go of the profile.
    try {
      fs.rmSync(this.profile, {recursive: true, force: true, maxRetries: 20, retryDelay: 250});
    } catch (failure) {
      console.log(`# could not remove the browser profile ${this.profile}: ${failure.message}`);
    }
  }
}

// The browser's DevTools connection: commands with their answers, events
// to listeners, by session.
class Connection {
  static open(endpoint) {
    const socket = new WebSocketClass(endpoint);
    const connection = new Connection(socket);
    return withTimeout(new Promise((resolve, reject) => {
      socket.onopen = () => resolve(connection);
      socket.onerror = () => reject(new Error('cannot reach chromium over DevTools'));
    }), 10000, 'the DevTools connection');
  }

  constructor(socket) {
    this.socket = socket;
    this.nextId = 1;
    this.pending = new Map();
    this.listeners = [];
    socket.onmessage = event => {
      const message = JSON.parse(String(event.data));
      if (message.id !== undefined) {
        const waiting = this.pending.get(message.id);
        if (!waiting) return;
        this.pending.delete(message.id);
        if (message.error) waiting.reject(new Error(`${waiting.method}: ${message.error.message}`));
        else waiting.resolve(message.result);
      } else {
        for (const listener of this.listeners) listener(message);
      }
    };
    socket.onclose = () => {
      for (const waiting of this.pending.values()) waiting.reject(new Error('chromium closed the connection'));
      this.pending.clear();
    };
  }

  send(method, params = {}, sessionId = undefined, timeoutMs = 30000) {
    const id = this.nextId++;
    const answer = new Promise((resolve, reject) => this.pending.set(id, {resolve, reject, method}));
    this.socket.send(JSON.stringify({id, method, params, sessionId}));
    return withTimeout(answer, timeoutMs, method);
  }

  close() {
    this.socket.close();
  }
}

// One tab: evaluation, console lines, trusted input.
class Page {
  constructor(connection, sessionId) {
    this.connection = connection;
    this.sessionId = sessionId;
    this.console = [];  // every console line, in order
    connection.listeners.push(message => {
      if (message.sessionId !== sessionId) return;
      if (message.method === 'Runtime.exceptionThrown') {
        const details = message.params.exceptionDetails;
        this.console.push(`uncaught: ${details.exception?.description || details.text}`);
      }
      if (message.method !== 'Runtime.consoleAPICalled') return;
      this.console.push(message.params.args.map(a => (a.value !== undefined ? String(a.value) : a.description || ''))
                            .join(' '));
    });
  }

  send(method, params = {}, timeoutMs = 30000) {
    return this.connection.send(method, params, this.sessionId, timeoutMs);
  }

  // The value of a JavaScript expression in the page (awaited when a promise).
  async evaluate(expression, timeoutMs = 30000) {
    const result = await this.send('Runtime.evaluate',
                                   {expression, returnByValue: true, awaitPromise: true}, timeoutMs);
    if (result.exceptionDetails) {
      throw new Error(`in the page: ${result.exceptionDetails.exception?.description ||
                                      result.exceptionDetails.text}`);
    }
    return result.result.value;
  }

  // Polls `expression` until it is truthy (a page still loading may throw
  // meanwhile); answers its value.
  async waitFor(expression, timeoutMs, what) {
    const deadline = Date.now() + timeoutMs;
    let lastFailure = '';
    for (;;) {
      try {
        const value = await this.evaluate(expression);
        if (value) return value;
      } catch (failure) {
        lastFailure = ` (last: ${failure.message})`;
      }
      if (Date.now() > deadline) throw new Error(`timed out after ${timeoutMs} ms waiting for ${what}${lastFailure}`);
      await sleep(50);
    }
  }

  // A trusted click at the centre of the element `selector`.
  async click(selector) {
    const box = await this.evaluate(`(() => {
      const r = document.querySelector(${JSON.stringify(selector)}).getBoundingClientRect();
      return {x: r.left + r.width / 2, y: r.top + r.height / 2};
    })()`);
    for (const type of ['mouseMoved', 'mousePressed', 'mouseReleased']) {
      await this.send('Input.dispatchMouseEvent', {type, x: box.x, y: box.y, button: 'left', clickCount: 1});
    }
  }

  // A trusted key press and release (key names as in KeyboardEvent.key).
  async pressKey(key, code, keyCode) {
    const common = {key, code, windowsVirtualKeyCode: keyCode, nativeVirtualKeyCode: keyCode};
    await this.send('Input.dispatchKeyEvent', {type: 'rawKeyDown', ...common});
    await this.send('Input.dispatchKeyEvent', {type: 'keyUp', ...common});
  }
}

module.exports = {Browser, serveFolder, sleep, withTimeout};
