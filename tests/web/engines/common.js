// What the three engines' drivers share: waiting, the browser process and
// its profile, a JSON message socket, the key names, and the page methods
// made of the others.
'use strict';

const childProcess = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');

const WebSocketClass = globalThis.WebSocket || require('ws');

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

// Browsers still running when node exits (a failed test, an exception) are
// killed with their helper processes.
// So are they when node is stopped by a signal.
const running = new Set();
function killRunning() {
  for (const child of running) {
    try { process.kill(-child.pid, 'SIGKILL'); } catch (_) { /* gone */ }
  }
}
process.on('exit', killRunning);
for (const [signal, number] of [['SIGHUP', 1], ['SIGINT', 2], ['SIGTERM', 15]]) {
  process.on(signal, () => {
    killRunning();
    process.exit(128 + number);
  });
}

function makeProfile(engine) {
  return fs.mkdtempSync(path.join(os.tmpdir(), `plix-web-${engine}-`));
}

function removeProfile(profile) {
  // Helper processes may still be letting go of it.
  try {
    fs.rmSync(profile, {recursive: true, force: true, maxRetries: 20, retryDelay: 250});
  } catch (failure) {
    console.log(`# could not remove the browser profile ${profile}: ${failure.message}`);
  }
}

// The browser (or its driver) as the leader of a process group of its own,
// so that its helpers go with it. `ready` is matched against its stderr;
// resolves to {child, match, output()} once it matches.
async function startProcess(name, executable, args, env, ready, timeoutMs = 30000) {
  const child = childProcess.spawn(executable, args, {env, detached: true, stdio: ['ignore', 'pipe', 'pipe']});
  running.add(child);
  child.on('exit', () => running.delete(child));
  let output = '';
  child.stdout.on('data', chunk => { output += chunk; });
  child.stderr.on('data', chunk => { output += chunk; });
  const handle = {child, match: null, output: () => output};
  if (!ready) return handle;
  try {
    handle.match = await withTimeout(new Promise((resolve, reject) => {
      child.on('error', reject);
      child.on('exit', code => reject(new Error(`${name} exited with ${code}: ${output.slice(-2000)}`)));
      const poll = setInterval(() => {
        const match = ready.exec(output);
        if (match) {
          clearInterval(poll);
          resolve(match);
        }
      }, 50);
      child.on('exit', () => clearInterval(poll));
    }), timeoutMs, `${name} to start`);
  } catch (failure) {
    await stopProcess(child, 0);
    throw failure;
  }
  return handle;
}

// Waits up to `graceMs` for `child` to exit by itself, then kills its group.
async function stopProcess(child, graceMs = 10000) {
  const exited = new Promise(resolve => {
    if (child.exitCode !== null || child.signalCode !== null) resolve();
    else child.on('exit', resolve);
  });
  await Promise.race([exited, sleep(graceMs)]);
  try { process.kill(-child.pid, 'SIGKILL'); } catch (_) { /* gone */ }
  await Promise.race([exited, sleep(5000)]);
  running.delete(child);
}

// JSON commands with ids and their answers, and events, over a WebSocket:
// the DevTools protocol and WebDriver BiDi alike.
class MessageSocket {
  static open(endpoint, what) {
    const socket = new WebSocketClass(endpoint);
    const connection = new MessageSocket(socket, what);
    return withTimeout(new Promise((resolve, reject) => {
      socket.onopen = () => resolve(connection);
      socket.onerror = () => reject(new Error(`cannot reach ${what} at ${endpoint}`));
    }), 10000, `the connection to ${what}`);
  }

  constructor(socket, what) {
    this.socket = socket;
    this.nextId = 1;
    this.pending = new Map();
    this.listeners = [];
    socket.onmessage = event => {
      const message = JSON.parse(String(event.data));
      if (message.id !== undefined && message.id !== null) {
        const waiting = this.pending.get(message.id);
        if (!waiting) return;
        this.pending.delete(message.id);
        // DevTools: {error: {message}}; BiDi: {type: 'error', error, message}.
        if (message.error) {
          waiting.reject(new Error(`${waiting.method}: ${message.error.message || `${message.error}: ${message.message}`}`));
        } else {
          waiting.resolve(message.result);
        }
      } else {
        for (const listener of this.listeners) listener(message);
      }
    };
    socket.onclose = () => {
      for (const waiting of this.pending.values()) waiting.reject(new Error(`${what} closed the connection`));
      this.pending.clear();
    };
  }

  send(method, params = {}, extra = {}, timeoutMs = 30000) {
    const id = this.nextId++;
    const answer = new Promise((resolve, reject) => this.pending.set(id, {resolve, reject, method}));
    this.socket.send(JSON.stringify({id, method, params, ...extra}));
    return withTimeout(answer, timeoutMs, method);
  }

  close() {
    this.socket.close();
  }
}

// The keys pressKey() knows, with what each protocol calls them.
const kKeys = {
  'Escape': {key: 'Escape', code: 'Escape', keyCode: 27, webdriver: '\uE00C'},
  'Enter': {key: 'Enter', code: 'Enter', keyCode: 13, text: '\r', webdriver: '\uE007'},
  'Tab': {key: 'Tab', code: 'Tab', keyCode: 9, webdriver: '\uE004'},
  ' ': {key: ' ', code: 'Space', keyCode: 32, text: ' ', webdriver: ' '},
};
const kShift = {key: 'Shift', code: 'ShiftLeft', keyCode: 16, webdriver: '\uE008'};

// 'Shift+Tab' → {key: Tab's, shift: true}.
function parseKey(name) {
  const shift = name.startsWith('Shift+');
  const key = kKeys[shift ? name.slice('Shift+'.length) : name];
  if (!key) throw new Error(`pressKey: unknown key ${JSON.stringify(name)}`);
  return {key, shift};
}

// The methods made of evaluate() and clickAt(), the same in every engine.
class PageBase {
  constructor() {
    // Whether `console` holds what the page wrote from its very start.
    this.consoleFromStart = true;
  }

  // Polls `expression` until it is truthy (a page still loading may throw
  // meanwhile); answers its value. On a timeout the error tells the value
  // of `explain`, an expression saying the page's state, where given.
  async waitFor(expression, timeoutMs, what, explain) {
    const deadline = Date.now() + timeoutMs;
    let lastFailure = '';
    for (;;) {
      try {
        const value = await this.evaluate(expression);
        if (value) return value;
      } catch (failure) {
        lastFailure = ` (last: ${failure.message})`;
      }
      if (Date.now() > deadline) {
        const state = explain === undefined ? ''
          : `; the page: ${await this.evaluate(`JSON.stringify(${explain})`).catch(failure => failure.message)}`;
        throw new Error(`timed out after ${timeoutMs} ms waiting for ${what}${lastFailure}${state}`);
      }
      await sleep(50);
    }
  }

  // A trusted click at the centre of the element `selector`.
  async click(selector) {
    const box = await this.evaluate(`(() => {
      const element = document.querySelector(${JSON.stringify(selector)});
      if (!element) return null;
      const r = element.getBoundingClientRect();
      return {x: r.left + r.width / 2, y: r.top + r.height / 2};
    })()`);
    if (!box) throw new Error(`click: no element ${selector}`);
    await this.clickAt(box.x, box.y);
  }
}

// Input as WebDriver actions, the same in WebDriver BiDi (Firefox) and
// classic WebDriver (WebKit): a page of either defines perform(actions).
class WebDriverActionsPage extends PageBase {
  pointer(id, pointerType, x, y) {
    return this.perform([{type: 'pointer', id, parameters: {pointerType}, actions: [
      {type: 'pointerMove', x: Math.round(x), y: Math.round(y), origin: 'viewport', duration: 0},
      {type: 'pointerDown', button: 0},
      {type: 'pointerUp', button: 0},
    ]}]);
  }

  clickAt(x, y) {
    return this.pointer('mouse', 'mouse', x, y);
  }

  pressKey(name) {
    const {key, shift} = parseKey(name);
    const actions = [{type: 'keyDown', value: key.webdriver}, {type: 'keyUp', value: key.webdriver}];
    if (shift) {
      actions.unshift({type: 'keyDown', value: kShift.webdriver});
      actions.push({type: 'keyUp', value: kShift.webdriver});
    }
    return this.perform([{type: 'key', id: 'keyboard', actions}]);
  }
}

// An expression's value as JSON text, for protocols that would otherwise
// answer it in a form of their own.
function asJsonText(expression) {
  return `(async () => JSON.stringify(await (\n${expression}\n)))()`;
}

module.exports = {sleep, withTimeout, makeProfile, removeProfile, startProcess, stopProcess, MessageSocket,
                  parseKey, kShift, PageBase, WebDriverActionsPage, asJsonText};
