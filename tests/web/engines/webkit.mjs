// WebKit through Debian's WebKitWebDriver (WebKitGTK's MiniBrowser under an Xvfb display of its
// own), spoken to in plain W3C WebDriver over HTTP. It has no touch (a touch action arrives as
// the mouse), no device scale, no safe-area insets and no script run before a page's own:
// the harness's server puts the context's init scripts into the page it sends, and they keep
// the page's errors where the tests read them.
import { spawn } from 'node:child_process';
import { writeFileSync } from 'node:fs';
import { createServer } from 'node:net';
import { ScriptedPage, kHangMs } from './page.mjs';

// MiniBrowser's window, with its toolbar, is never narrower than 447 CSS pixels, and its
// automation session keeps no HTTP cache (every request is sent whole, never confirmed).
const kCan = { touch: false, cancelTouch: false, safeArea: false, deviceScale: false, forgetHistory: false, httpCache: false, leastWidth: 447 };

// The WebDriver key values of the keys the tests press.
const kKeys = { Escape: '\uE00C', Enter: '\uE007', Tab: '\uE004', Backspace: '\uE003', Control: '\uE009' };

function freePort() {
  return new Promise((done, fail) => {
    const probe = createServer().listen(0, '127.0.0.1', () => {
      const { port } = probe.address();
      probe.close(() => done(port));
    }).on('error', fail);
  });
}

// An X display of our own; resolves to { display, stop() }.
function startXvfb() {
  return new Promise((done, fail) => {
    const xvfb = spawn('Xvfb', ['-displayfd', '1', '-screen', '0', '1920x1200x24', '-nolisten', 'tcp'], { stdio: ['ignore', 'pipe', 'ignore'] });
    xvfb.on('error', fail);
    xvfb.stdout.once('data', (text) => done({ display: `:${String(text).trim()}`, stop: () => xvfb.kill() }));
  });
}

class WebDriver {
  constructor(url) {
    this.url = url;
  }

  async call(method, path, body) {
    const response = await fetch(this.url + path, {
      method,
      headers: { 'Content-Type': 'application/json' },
      body: body === undefined ? undefined : JSON.stringify(body),
      signal: AbortSignal.timeout(kHangMs),  // a command that hangs fails, naming itself
    }).catch((e) => { throw new Error(`WebDriver ${method} ${path}: ${e.message}`); });
    const { value } = await response.json();
    if (value && value.error) throw new Error(`WebDriver ${path}: ${value.error}: ${value.message}`);
    return value;
  }
}

async function startDriver(display) {
  const port = await freePort();
  const driver = spawn('WebKitWebDriver', [`--port=${port}`], { env: { ...process.env, DISPLAY: display }, stdio: 'ignore' });
  const client = new WebDriver(`http://127.0.0.1:${port}`);
  for (let i = 0; ; i++) {
    try {
      await client.call('GET', '/status');
      return { client, stop: () => driver.kill() };
    } catch (e) {
      if (i > 100) throw new Error('WebKitWebDriver did not start');
      await new Promise((wait) => setTimeout(wait, 50));
    }
  }
}

// Every page of a session is one of its windows; each command goes to the window it was made for.
class Session {
  constructor(driver, id) {
    this.driver = driver;
    this.path = `/session/${id}`;
    this.current = null;
  }

  async in(handle, method, path, body) {
    if (this.current !== handle) {
      await this.driver.call('POST', `${this.path}/window`, { handle });
      this.current = handle;
    }
    return this.driver.call(method, this.path + path, body);
  }
}

class WebKitPage extends ScriptedPage {
  constructor(session, handle, size) {
    super();
    this.session = session;
    this.handle = handle;
    this.size = size;
  }

  send(method, path, body) {
    return this.session.in(this.handle, method, path, body);
  }

  goto(url) { return this.send('POST', '/url', { url }); }
  reload() { return this.send('POST', '/refresh', {}); }
  url() { return this.send('GET', '/url'); }
  // WebKitWebDriver's back waits for a page load, which an entry of the page's own (pushState)
  // never brings: the page's history goes back instead, one entry a press as WebKit's back
  // button takes it. WebKit keeps one scripted traversal at a time (a second replaces the
  // first), so a press waits until its own has arrived, or the page is left, and presses made
  // at once go one after the other.
  goBack() {
    return this.evaluate(() => new Promise((done) => {
      addEventListener('popstate', () => done(), { once: true });
      addEventListener('pagehide', () => done(), { once: true });  // a back that leaves the page
      history.back();
    })).catch(() => {});  // the page left before it could answer
  }
  pressBack() {
    this.presses = (this.presses ?? Promise.resolve()).then(() => this.goBack());  // one after the other
    return this.presses;
  }
  bringToFront() {
    this.session.current = null;  // switching to the window again brings it to the front
    return this.send('GET', '/window');
  }
  manifest() { return this.linkedManifest(); }

  async evaluate(fn, arg) {
    const script = `const done = arguments[arguments.length - 1];
      Promise.resolve().then(() => (${fn})(${arg === undefined ? '' : JSON.stringify(arg)}))
        .then((value) => done({ value: value === undefined ? null : value }), (e) => done({ error: String((e && e.stack) || e) }));`;
    const answer = await this.send('POST', '/execute/async', { script, args: [] });
    if (answer.error) throw new Error(answer.error);
    return answer.value;
  }

  async screenshot(path) {
    writeFileSync(path, Buffer.from(await this.send('GET', '/screenshot'), 'base64'));
  }

  // The window is the viewport and the browser's own bar above it.
  async resize(width, height) {
    this.size = { width, height };
    const bar = await this.evaluate(() => [outerWidth - innerWidth, outerHeight - innerHeight]);
    await this.send('POST', '/window/rect', { width: width + bar[0], height: height + bar[1] });
  }

  setSafeArea() {
    throw new Error('WebKitGTK has no safe-area insets to emulate');
  }

  forgetHistory() {
    throw new Error('every window of WebKitWebDriver has a blank page before its first');
  }

  keys(values) {
    const actions = values.flatMap((value) => [{ type: 'keyDown', value }, { type: 'keyUp', value }]);
    return this.send('POST', '/actions', { actions: [{ type: 'key', id: 'keyboard', actions }] });
  }

  press(key) { return this.keys([kKeys[key] ?? key]); }

  // WebKit reads the clipboard to a script only at a paste the player makes: the keys paste it
  // into a field of the test's own, which is then taken away.
  async clipboardText() {
    await this.evaluate(() => {
      const field = document.body.appendChild(document.createElement('textarea'));
      field.id = 'sumtrail-test-paste';
      field.focus();
    });
    const control = kKeys.Control;
    await this.send('POST', '/actions', { actions: [{ type: 'key', id: 'keyboard', actions: [
      { type: 'keyDown', value: control }, { type: 'keyDown', value: 'v' }, { type: 'keyUp', value: 'v' }, { type: 'keyUp', value: control }] }] });
    await this.waitForFunction(() => document.getElementById('sumtrail-test-paste').value !== '');
    return this.evaluate(() => {
      const field = document.getElementById('sumtrail-test-paste');
      field.remove();
      return field.value;
    });
  }
  type(text) { return this.keys([...text]); }

  async click(selector) {
    const element = await this.send('POST', '/element', { using: 'css selector', value: selector });
    await this.send('POST', `/element/${Object.values(element)[0]}/click`, {});
  }

  touch(type) {
    throw new Error(`WebKitGTK cannot send ${type}`);
  }

  mouse(type, point) {
    const actions = [];
    if (point) actions.push({ type: 'pointerMove', x: Math.round(point.x), y: Math.round(point.y), origin: 'viewport', duration: 0 });
    if (type === 'down') actions.push({ type: 'pointerDown', button: 0 });
    if (type === 'up') actions.push({ type: 'pointerUp', button: 0 });
    return this.send('POST', '/actions', { actions: [{ type: 'pointer', id: 'mouse', parameters: { pointerType: 'mouse' }, actions }] });
  }

  async errors() {
    return this.evaluate(() => JSON.parse(sessionStorage.getItem('sumtrail.test.errors') || '[]')).catch(() => []);
  }
}

// Runs first in every page the server sends: keeps the page's errors in sessionStorage, so
// that those of a page reloaded or left are read too.
function keepErrors() {
  const key = 'sumtrail.test.errors';
  const keep = (text) => {
    try {
      sessionStorage.setItem(key, JSON.stringify([...JSON.parse(sessionStorage.getItem(key) || '[]'), text]));
    } catch (e) {
      // no sessionStorage: nothing to keep them in
    }
  };
  addEventListener('error', (e) => keep(String(e.message)));
  addEventListener('unhandledrejection', (e) => keep(String(e.reason)));
  const error = console.error.bind(console);
  console.error = (...words) => {
    keep(words.join(' '));
    error(...words);
  };
}

class WebKitContext {
  constructor(session, options, server) {
    this.session = session;
    this.server = server;
    this.size = options.viewport;
    this.pages = [];
    this.scripts = [[keepErrors]];
    this.server.setInitScripts(this.scripts);
  }

  addInitScript(fn, arg) {
    this.scripts.push([fn, arg]);
    this.server.setInitScripts(this.scripts);
  }

  async newPage() {
    const handle = this.pages.length === 0
      ? await this.session.driver.call('GET', `${this.session.path}/window`)
      : (await this.session.driver.call('POST', `${this.session.path}/window/new`, { type: 'window' })).handle;
    const page = new WebKitPage(this.session, handle, this.size);
    this.pages.push(page);
    await page.resize(this.size.width, this.size.height);
    return page;
  }

  setOffline(offline) { this.server.setOffline(offline); }

  async close() {
    this.server.setOffline(false);
    this.server.setInitScripts(null);
    await this.session.driver.call('DELETE', this.session.path);
  }
}

export async function launchWebKit(server) {
  const xvfb = await startXvfb();
  const driver = await startDriver(xvfb.display);
  const stop = () => {
    driver.stop();
    xvfb.stop();
  };
  process.on('exit', stop);  // a run that ends on an error leaves no display or driver behind
  for (const signal of ['SIGINT', 'SIGTERM']) process.on(signal, () => process.exit(1));
  let open = null;  // one session at a time: the server holds its init scripts
  return {
    name: 'webkit',
    can: kCan,
    async newContext(options) {
      if (open) throw new Error('WebKit runs one context at a time');
      const timeouts = { script: kHangMs, pageLoad: kHangMs };  // a wait ends on the page's state, not on a clock
      const { sessionId } = await driver.client.call('POST', '/session', { capabilities: { alwaysMatch: { timeouts } } })
        .catch(() => driver.client.call('POST', '/session', { capabilities: { alwaysMatch: { timeouts } } }));  // a browser that failed to start, once
      open = new WebKitContext(new Session(driver.client, sessionId), options, server);
      const close = open.close.bind(open);
      open.close = async () => {
        open = null;
        await close();
      };
      return open;
    },
    close: stop,
  };
}
launchWebKit.can = kCan;
