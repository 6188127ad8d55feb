// Firefox over WebDriver BiDi, in a window on the X display the environment
// names (WebGL and audio as a user has them). The profile keeps it off the
// network and past its first-run pages; autoplay stays as shipped.
'use strict';

const fs = require('node:fs');
const path = require('node:path');

const {makeProfile, removeProfile, startProcess, stopProcess, MessageSocket, WebDriverActionsPage,
       asJsonText} = require('./common.js');

const kPrefs = {
  'browser.shell.checkDefaultBrowser': false,
  'browser.startup.page': 0,
  'browser.startup.homepage_override.mstone': 'ignore',
  'startup.homepage_welcome_url': '',
  'startup.homepage_welcome_url.additional': '',
  'browser.aboutwelcome.enabled': false,
  'trailhead.firstrun.didSeeAboutWelcome': true,
  'browser.newtabpage.enabled': false,
  'browser.uitour.enabled': false,
  'browser.tabs.warnOnClose': false,
  'browser.warnOnQuit': false,
  'browser.sessionstore.resume_from_crash': false,
  'datareporting.policy.dataSubmissionEnabled': false,
  'datareporting.policy.dataSubmissionPolicyBypassNotification': true,
  'datareporting.healthreport.uploadEnabled': false,
  'toolkit.telemetry.enabled': false,
  'toolkit.telemetry.reportingpolicy.firstRun': false,
  'app.update.disabledForTesting': true,
  'app.update.auto': false,
  'app.normandy.enabled': false,
  'app.shield.optoutstudies.enabled': false,
  'browser.discovery.enabled': false,
  'browser.safebrowsing.malware.enabled': false,
  'browser.safebrowsing.phishing.enabled': false,
  'browser.safebrowsing.downloads.enabled': false,
  'browser.safebrowsing.blockedURIs.enabled': false,
  'browser.safebrowsing.provider.mozilla.updateURL': '',
  'browser.search.update': false,
  'browser.region.update.enabled': false,
  'browser.region.network.url': '',
  'extensions.update.enabled': false,
  'extensions.getAddons.cache.enabled': false,
  'extensions.blocklist.enabled': false,
  'extensions.systemAddon.update.enabled': false,
  'network.captive-portal-service.enabled': false,
  'network.connectivity-service.enabled': false,
  'network.dns.disablePrefetch': true,
  'network.prefetch-next': false,
  'media.gmp-manager.updateEnabled': false,
  'media.gmp-gmpopenh264.enabled': false,
  'geo.provider.network.url': '',
  'signon.rememberSignons': false,
  // Full screen at once, without the notice that would cover the canvas.
  'full-screen-api.warning.timeout': 0,
  'full-screen-api.transition-duration.enter': '0 0',
  'full-screen-api.transition-duration.leave': '0 0',
};

const kLevels = {log: 'log', info: 'info', debug: 'debug', warn: 'warn', error: 'error', assert: 'error',
                 trace: 'debug', dir: 'log', table: 'log'};

function executable() {
  for (const dir of (process.env.PATH || '').split(':')) {
    for (const name of ['firefox-esr', 'firefox']) {
      const file = path.join(dir, name);
      if (fs.existsSync(file)) return file;
    }
  }
  throw new Error('no firefox-esr or firefox on PATH');
}

class FirefoxBrowser {
  static async launch({env}) {
    const profile = makeProfile('firefox');
    fs.writeFileSync(path.join(profile, 'user.js'), Object.entries(kPrefs)
        .map(([name, value]) => `user_pref(${JSON.stringify(name)}, ${JSON.stringify(value)});\n`).join(''));
    let process_;
    try {
      process_ = await startProcess('firefox', executable(),
          ['--remote-debugging-port=0', '--profile', profile, '--no-remote', '--new-instance', 'about:blank'],
          {...env, MOZ_CRASHREPORTER_DISABLE: '1'}, /WebDriver BiDi listening on (ws:\/\/\S+)/, 60000);
      const connection = await MessageSocket.open(`${process_.match[1]}/session`, 'firefox');
      const browser = new FirefoxBrowser(process_.child, profile, connection);
      await connection.send('session.new', {capabilities: {}});
      await connection.send('session.subscribe', {events: ['log.entryAdded', 'browsingContext.contextCreated']});
      return browser;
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
    this.parents = new Map();  // browsing context → its parent, for frames
    this.pages = new Map();  // top-level browsing context → the Page page() opened
    connection.listeners.push(message => {
      if (message.method === 'browsingContext.contextCreated' && message.params.parent) {
        this.parents.set(message.params.context, message.params.parent);
      } else if (message.method === 'log.entryAdded') {
        let context = message.params.source?.context;
        while (this.parents.has(context)) context = this.parents.get(context);
        const page = this.pages.get(context);
        if (page) page.logged(message.params);
      }
    });
  }

  async page(url) {
    const {context} = await this.connection.send('browsingContext.create', {type: 'tab'});
    const page = new FirefoxPage(this.connection, context);
    this.pages.set(context, page);
    await this.connection.send('browsingContext.navigate', {context, url, wait: 'none'});
    return page;
  }

  async closePages() {
    const contexts = [...this.pages.keys()];
    this.pages.clear();
    for (const context of contexts) {
      await this.connection.send('browsingContext.close', {context}, {}, 5000).catch(() => {});
    }
  }

  async close() {
    await this.connection.send('browser.close', {}, {}, 5000).catch(() => {});
    this.connection.close();
    await stopProcess(this.child);
    removeProfile(this.profile);
  }
}

class FirefoxPage extends WebDriverActionsPage {
  constructor(connection, context) {
    super();
    this.engine = 'firefox';
    this.connection = connection;
    this.context = context;
    this.console = [];
  }

  logged(entry) {
    const level = entry.type === 'console' ? kLevels[entry.method] || 'log' : kLevels[entry.level] || 'error';
    this.console.push({level, text: entry.type === 'javascript' ? `uncaught: ${entry.text}` : entry.text});
  }

  async evaluate(expression, timeoutMs = 30000) {
    const result = await this.connection.send('script.evaluate', {
      expression: asJsonText(expression), target: {context: this.context}, awaitPromise: true,
    }, {}, timeoutMs);
    if (result.type === 'exception') throw new Error(`in the page: ${result.exceptionDetails.text}`);
    return result.result.type === 'string' ? JSON.parse(result.result.value) : undefined;
  }

  perform(actions) {
    return this.connection.send('input.performActions', {context: this.context, actions});
  }



  tap(x, y) {
    return this.pointer('finger', 'touch', x, y);
  }


  setViewport(width, height) {
    return this.connection.send('browsingContext.setViewport', {context: this.context, viewport: {width, height}});
  }

  addInitScript(source) {
    return this.connection.send('script.addPreloadScript',
                                {functionDeclaration: `() => {\n${source}\n}`, contexts: [this.context]});
  }

  navigate(url) {
    return this.connection.send('browsingContext.navigate', {context: this.context, url, wait: 'none'});
  }
}

module.exports = {FirefoxBrowser};
