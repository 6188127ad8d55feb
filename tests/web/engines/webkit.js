// WebKitGTK's MiniBrowser through WebKitWebDriver (classic WebDriver over
// HTTP), in a window on the X display the environment names.
//
// WebKit writes a page's console to stdout only outside private browsing,
// and automation always browses privately; so the page's console calls,
// uncaught exceptions and unhandled rejections are gathered by a script put
// into the page at the first evaluation after each navigation, and brought
// back with every evaluation. What comes before that is not seen, nor is
// anything a frame writes, nor the browser's own messages (failed loads,
// deprecations). WebDriver has no way to run a script before the page's
// own: there is no addInitScript().
'use strict';

const fs = require('node:fs');
const http = require('node:http');
const net = require('node:net');
const path = require('node:path');

const {sleep, withTimeout, makeProfile, removeProfile, startProcess, stopProcess, WebDriverActionsPage,
       asJsonText} = require('./common.js');

const kMiniBrowser = '/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser';

const kToolbarCss = `
toolbar, toolbar *, headerbar, headerbar *, entry, button, box {
  min-width: 0; min-height: 0; margin: 0; padding: 0; font-size: 4px; border-width: 0;
}
`;

// Wraps the console once per document; answers and empties what it caught.
const kConsoleHook = `(() => {
  let caught = window.__plixConsole;
  if (!caught) {
    caught = window.__plixConsole = [];
    const show = value => {
      if (typeof value !== 'object' || value === null || value instanceof Error) return String(value);
      try { return JSON.stringify(value); } catch (_) { return String(value); }
    };
    for (const level of ['log', 'info', 'debug', 'warn', 'error']) {
      const original = console[level];
      console[level] = function(...args) {
        caught.push({level, text: args.map(show).join(' ')});
        return original.apply(this, args);
      };
    }
    addEventListener('error', event => caught.push({level: 'error', text: \`uncaught: \${event.message}\`}));
    addEventListener('unhandledrejection', event => caught.push({level: 'error', text: \`unhandled rejection: \${show(event.reason)}\`}));
  }
  return caught.splice(0);
})()`;

function freePort() {
  return new Promise((resolve, reject) => {
    const server = net.createServer();
    server.on('error', reject);
    server.listen(0, '127.0.0.1', () => {
      const {port} = server.address();
      server.close(() => resolve(port));
    });
  });
}

// One WebDriver command; answers its value, throws its error.
function request(port, method, url, body, timeoutMs = 60000) {
  const data = body === undefined ? undefined : JSON.stringify(body);
  return withTimeout(new Promise((resolve, reject) => {
    const req = http.request({host: '127.0.0.1', port, method, path: url,
                              headers: data ? {'Content-Type': 'application/json',
                                               'Content-Length': Buffer.byteLength(data)} : {}}, response => {
      const chunks = [];
      response.on('data', chunk => chunks.push(chunk));
      response.on('end', () => {
        let answer;
        try {
          answer = JSON.parse(Buffer.concat(chunks).toString('utf8'));
        } catch (_) {
          reject(new Error(`${method} ${url}: HTTP ${response.statusCode}, not JSON`));
          return;
        }
        const value = answer.value;
        if (response.statusCode !== 200 || (value && value.error)) {
          reject(new Error(`${method} ${url}: ${value?.error}: ${value?.message}`));
        } else {
          resolve(value);
        }
      });
    });
    req.on('error', reject);
    req.end(data);
  }), timeoutMs, `${method} ${url}`);
}

class WebKitBrowser {
  static async launch({env}) {
    const profile = makeProfile('webkit');
    // The browser's own files in the profile, not the user's.
    const ownEnv = {...env, HOME: profile, XDG_CONFIG_HOME: path.join(profile, 'config'),
                    XDG_CACHE_HOME: path.join(profile, 'cache'), XDG_DATA_HOME: path.join(profile, 'data')};
    // MiniBrowser's toolbar would keep the window wider than a phone.
    fs.mkdirSync(path.join(ownEnv.XDG_CONFIG_HOME, 'gtk-3.0'), {recursive: true});
    fs.writeFileSync(path.join(ownEnv.XDG_CONFIG_HOME, 'gtk-3.0', 'gtk.css'), kToolbarCss);
    if (!ownEnv.XDG_RUNTIME_DIR) {
      ownEnv.XDG_RUNTIME_DIR = path.join(profile, 'run');
      fs.mkdirSync(ownEnv.XDG_RUNTIME_DIR, {mode: 0o700});
    }
    let driver;
    try {
      const port = await freePort();
      driver = await startProcess('WebKitWebDriver', 'WebKitWebDriver', [`--port=${port}`], ownEnv, null);
      const deadline = Date.now() + 20000;
      for (;;) {
        const ready = await request(port, 'GET', '/status', undefined, 2000).then(v => v.ready, () => false);
        if (ready) break;
        if (Date.now() > deadline || driver.child.exitCode !== null) {
          throw new Error(`WebKitWebDriver did not start: ${driver.output().slice(-2000)}`);
        }
        await sleep(100);
      }
      const session = await request(port, 'POST', '/session', {capabilities: {alwaysMatch: {
        // Navigation answers at once; evaluations wait for what they need.
        pageLoadStrategy: 'none',
        'webkitgtk:browserOptions': {binary: kMiniBrowser, args: ['--automation']},
      }}});
      const browser = new WebKitBrowser(driver.child, profile, port, session.sessionId);
      await browser.command('POST', '/timeouts', {script: 24 * 3600 * 1000});
      browser.main = await browser.command('GET', '/window');
      browser.current = browser.main;
      return browser;
    } catch (failure) {
      if (driver) await stopProcess(driver.child, 0);
      removeProfile(profile);
      throw failure;
    }
  }

  constructor(child, profile, port, sessionId) {
    this.child = child;
    this.profile = profile;
    this.port = port;
    this.sessionId = sessionId;
    this.main = null;  // the first window, kept so that the session lives on
    this.current = null;
    this.pages = [];
    this.queue = Promise.resolve();
  }

  command(method, url, body, timeoutMs) {
    return request(this.port, method, `/session/${this.sessionId}${url}`, body, timeoutMs);
  }

  // `work` with `handle` the current window; one at a time, since WebDriver
  // has one current window per session.
  inWindow(handle, work) {
    const run = this.queue.then(async () => {
      if (this.current !== handle) {
        await this.command('POST', '/window', {handle});
        this.current = handle;
      }
      return work();
    });
    this.queue = run.catch(() => {});
    return run;
  }

  async page(url) {
    const {handle} = await this.inWindow(this.current || this.main, () => this.command('POST', '/window/new', {type: 'window'}));
    const page = new WebKitPage(this, handle);
    this.pages.push(page);
    await page.navigate(url);
    return page;
  }

  async closePages() {
    for (const page of this.pages.splice(0)) {
      await this.inWindow(page.handle, () => this.command('DELETE', '/window', undefined, 5000)).catch(() => {});
      this.current = null;
    }
  }

  async close() {
    await this.command('DELETE', '', undefined, 5000).catch(() => {});
    try { process.kill(this.child.pid, 'SIGTERM'); } catch (_) { /* gone */ }
    await stopProcess(this.child, 5000);
    removeProfile(this.profile);
  }
}

class WebKitPage extends WebDriverActionsPage {
  constructor(browser, handle) {
    super();
    this.engine = 'webkit';
    this.consoleFromStart = false;  // caught from the first evaluation on
    this.browser = browser;
    this.handle = handle;
    this.console = [];
  }

  command(method, url, body, timeoutMs) {
    return this.browser.inWindow(this.handle, () => this.browser.command(method, url, body, timeoutMs));
  }

  async evaluate(expression, timeoutMs = 30000) {
    const script = `const done = arguments[arguments.length - 1];
      const caught = () => { try { return ${kConsoleHook}; } catch (_) { return []; } };
      ${asJsonText(expression)}.then(value => done({value, caught: caught()}),
                                     error => done({error: String(error && error.stack || error), caught: caught()}));`;
    const answer = await this.command('POST', '/execute/async', {script, args: []}, timeoutMs);
    this.console.push(...answer.caught);
    if (answer.error !== undefined) throw new Error(`in the page: ${answer.error}`);
    return answer.value === undefined ? undefined : JSON.parse(answer.value);
  }

  perform(actions) {
    return this.command('POST', '/actions', {actions});
  }




  // The window is sized so that its page gets width × height: the window's
  // own chrome (toolbar, borders) is measured and added.
  async setViewport(width, height) {
    for (let attempt = 0; attempt < 5; ++attempt) {
      const inner = await this.evaluate(`[innerWidth, innerHeight]`);
      if (inner[0] === width && inner[1] === height) return;
      const rect = await this.command('GET', '/window/rect');
      await this.command('POST', '/window/rect', {width: rect.width + width - inner[0],
                                                  height: rect.height + height - inner[1]});
      await sleep(100);
    }
    const inner = await this.evaluate(`[innerWidth, innerHeight]`);
    if (inner[0] !== width || inner[1] !== height) {
      throw new Error(`setViewport: the page got ${inner[0]} × ${inner[1]}, not ${width} × ${height}`);
    }
  }

  // Navigation answers at once (the session's page load strategy is none),
  // so this waits until the document at `url` is the window's: an
  // evaluation sent to the one before would be lost when it unloads.
  async navigate(url) {
    await this.command('POST', '/url', {url});
    const target = JSON.stringify(new URL(url).href);
    await this.waitFor(`location.href === ${target}`, 30000, `the window to hold ${target}`, 'location.href');
  }
}

module.exports = {WebKitBrowser};
