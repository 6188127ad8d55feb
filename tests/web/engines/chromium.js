// Headless Chromium over the DevTools protocol. Not muted: its sound goes
// to the PulseAudio server the environment names, to be recorded there.
'use strict';

const {makeProfile, removeProfile, startProcess, stopProcess, MessageSocket, parseKey, kShift,
       PageBase} = require('./common.js');

const kFlags = [
  '--headless=new', '--use-gl=angle', '--use-angle=swiftshader', '--enable-unsafe-swiftshader',
  '--no-sandbox', '--disable-background-networking', '--disable-component-update', '--disable-sync',
  '--no-first-run', '--disable-quic', '--window-size=800,600',
  // A hidden headless page would get no animation frames.
  '--disable-background-timer-throttling', '--disable-renderer-backgrounding',
  '--disable-backgrounding-occluded-windows',
];

const kLevels = {log: 'log', info: 'info', debug: 'debug', warning: 'warn', error: 'error', assert: 'error',
                 trace: 'debug', verbose: 'debug'};

class ChromiumBrowser {
  static async launch({env, scale = 1, executable = 'chromium'}) {
    const profile = makeProfile('chromium');
    let process_;
    try {
      process_ = await startProcess('chromium', executable,
          [...kFlags, `--force-device-scale-factor=${scale}`, `--user-data-dir=${profile}`,
           '--remote-debugging-port=0', 'about:blank'],
          env, /DevTools listening on (ws:\S+)/);
      const connection = await MessageSocket.open(process_.match[1], 'chromium');
      return new ChromiumBrowser(process_.child, profile, connection);
    } catch (failure) {
      if (process_) await stopProcess(process_.child, 0);
      removeProfile(profile);
      throw failure;
    }
  }

  constructor(child, profile, connection) {
    this.child = child;
    this.profile = profile;
    this.connection = connection;
    this.targets = [];  // the tabs page() opened and closePages() has not closed
  }

  async page(url) {
    const {targetId} = await this.connection.send('Target.createTarget', {url: 'about:blank'});
    this.targets.push(targetId);
    const {sessionId} = await this.connection.send('Target.attachToTarget', {targetId, flatten: true});
    const page = new ChromiumPage(this.connection, sessionId);
    await page.send('Runtime.enable');
    await page.send('Log.enable');
    await page.send('Page.enable');
    await page.send('Page.navigate', {url});
    return page;
  }

  // A page whose test is over stops playing, so it takes no time from the next.
  async closePages() {
    for (const targetId of this.targets.splice(0)) {
      await this.connection.send('Target.closeTarget', {targetId}, {}, 5000).catch(() => {});
    }
  }

  async close() {
    await this.connection.send('Browser.close', {}, {}, 5000).catch(() => {});
    this.connection.close();
    await stopProcess(this.child);
    removeProfile(this.profile);
  }
}

class ChromiumPage extends PageBase {
  constructor(connection, sessionId) {
    super();
    this.engine = 'chromium';
    this.connection = connection;
    this.sessionId = sessionId;
    this.console = [];  // {level, text}: the page's console calls and the browser's own messages, in order
    connection.listeners.push(message => {
      if (message.sessionId !== sessionId) return;
      const params = message.params;
      if (message.method === 'Runtime.consoleAPICalled') {
        const text = params.args.map(a => (a.value !== undefined ? String(a.value) : a.description || '')).join(' ');
        this.console.push({level: kLevels[params.type] || 'log', text});
      } else if (message.method === 'Runtime.exceptionThrown') {
        const details = params.exceptionDetails;
        this.console.push({level: 'error', text: `uncaught: ${details.exception?.description || details.text}`});
      } else if (message.method === 'Log.entryAdded') {
        const entry = params.entry;
        this.console.push({level: kLevels[entry.level] || 'log', text: entry.url ? `${entry.text} (${entry.url})` : entry.text});
      }
    });
  }

  send(method, params = {}, timeoutMs = 30000) {
    return this.connection.send(method, params, {sessionId: this.sessionId}, timeoutMs);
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

  async clickAt(x, y) {
    for (const type of ['mouseMoved', 'mousePressed', 'mouseReleased']) {
      await this.send('Input.dispatchMouseEvent', {type, x, y, button: 'left', clickCount: 1});
    }
  }

  // The accessibility tree as the browser exposes it: [{role, name}].
  async accessibleNodes() {
    await this.send('Accessibility.enable');
    const {nodes} = await this.send('Accessibility.getFullAXTree');
    return nodes.filter(n => !n.ignored).map(n => ({role: n.role && n.role.value, name: n.name && n.name.value}));
  }

  async tap(x, y) {
    await this.send('Input.dispatchTouchEvent', {type: 'touchStart', touchPoints: [{x, y}]});
    await this.send('Input.dispatchTouchEvent', {type: 'touchEnd', touchPoints: []});
  }

  async pressKey(name) {
    const {key, shift} = parseKey(name);
    const event = (type, k, modifiers) => ({
      type: k.text ? (type === 'down' ? 'keyDown' : 'keyUp') : (type === 'down' ? 'rawKeyDown' : 'keyUp'),
      key: k.key, code: k.code, windowsVirtualKeyCode: k.keyCode, nativeVirtualKeyCode: k.keyCode, modifiers,
      ...(k.text && type === 'down' ? {text: k.text, unmodifiedText: k.text} : {}),
    });
    if (shift) await this.send('Input.dispatchKeyEvent', event('down', kShift, 8));
    await this.send('Input.dispatchKeyEvent', event('down', key, shift ? 8 : 0));
    await this.send('Input.dispatchKeyEvent', event('up', key, shift ? 8 : 0));
    if (shift) await this.send('Input.dispatchKeyEvent', event('up', kShift, 0));
  }

  async setViewport(width, height) {
    // deviceScaleFactor 0: the browser's own (its --force-device-scale-factor).
    await this.send('Emulation.setDeviceMetricsOverride', {width, height, deviceScaleFactor: 0, mobile: false});
  }

  async addInitScript(source) {
    await this.send('Page.addScriptToEvaluateOnNewDocument', {source});
  }

  async navigate(url) {
    await this.send('Page.navigate', {url});
  }
}

module.exports = {ChromiumBrowser};
