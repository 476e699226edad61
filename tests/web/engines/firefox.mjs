// Firefox through puppeteer-core and WebDriver BiDi: the system's firefox-esr, headless, with a
// phone's viewport and trusted touch (BiDi's touch actions). It has no cancelled touch, no
// safe-area insets and no offline switch of its own: the harness's server goes offline instead.
import puppeteer from 'puppeteer-core';
import { ClientPage, kHangMs } from './page.mjs';

const kCan = { touch: true, cancelTouch: false, safeArea: false, deviceScale: true, forgetHistory: true, httpCache: true, leastWidth: 0 };

class FirefoxPage extends ClientPage {
  constructor(page, viewport) {
    super(page);
    this.viewport = viewport;
    this.fingers = [];
  }

  manifest() { return this.linkedManifest(); }

  resize(width, height) {
    this.viewport = { ...this.viewport, width, height };
    return this.page.setViewport(this.viewport);
  }

  setSafeArea() {
    throw new Error('Firefox has no safe-area insets to emulate');
  }

  // A new tab's history holds only its first page: there is nothing before it to forget.
  async forgetHistory() {
    const length = await this.evaluate(() => history.length);
    if (length !== 1) throw new Error(`the tab has ${length} pages in its history, and Firefox cannot forget them`);
  }

  // The toolbar's back button, as BiDi traverses the history; the press does not wait for the
  // page to answer (a test waits on the page seeing it).
  async pressBack() {
    await this.page.goBack({ timeout: 5000 }).catch(() => {});
  }

  async touch(type, points) {
    if (type === 'touchStart') {
      for (const p of points) this.fingers.push(await this.page.touchscreen.touchStart(p.x, p.y));
    } else if (type === 'touchMove') {
      for (const [i, p] of points.entries()) await this.fingers[i].move(p.x, p.y);
    } else if (type === 'touchEnd') {
      for (const finger of this.fingers.splice(0)) await finger.end();
    } else {
      throw new Error(`Firefox cannot send ${type}`);
    }
  }
}

class FirefoxContext {
  constructor(context, options, server) {
    this.context = context;
    this.server = server;
    this.scripts = [];
    this.pages = [];
    const { viewport, deviceScaleFactor = 1, isMobile = false, hasTouch = false } = options;
    this.viewport = { ...viewport, deviceScaleFactor, isMobile, hasTouch };
  }

  // Run in the site's pages only, as Playwright's: a tab's first blank page has no storage.
  async addInitScript(fn, arg) {
    const script = `if (location.protocol.startsWith('http')) (${fn})(${arg === undefined ? '' : JSON.stringify(arg)});`;
    this.scripts.push(script);
    for (const page of this.pages) await page.page.evaluateOnNewDocument(script);
  }

  async newPage() {
    const page = await this.context.newPage();
    page.setDefaultTimeout(kHangMs);  // a wait ends on the page's state, not on a clock
    await page.setViewport(this.viewport);
    for (const script of this.scripts) await page.evaluateOnNewDocument(script);
    const wrapped = new FirefoxPage(page, this.viewport);
    this.pages.push(wrapped);
    return wrapped;
  }

  setOffline(offline) { this.server.setOffline(offline); }

  close() {
    this.server.setOffline(false);
    return this.context.close();
  }
}

export async function launchFirefox(server) {
  const browser = await puppeteer.launch({
    browser: 'firefox',
    executablePath: '/usr/bin/firefox-esr',
    headless: true,
    extraPrefsFirefox: {
      'dom.w3c_touch_events.enabled': 1,  // touch events on a desktop build
      'media.cubeb.force_mock_context': true,  // an audio device on a machine with none, as chromium's headless has
      'dom.events.asyncClipboard.readText': true,
      'dom.events.testing.asyncClipboard': true,  // the clipboard read with no paste prompt
    },
  });
  return {
    name: 'firefox',
    can: kCan,
    newContext: async (options) => new FirefoxContext(await browser.createBrowserContext(), options, server),
    close: () => browser.close(),
  };
}
launchFirefox.can = kCan;
