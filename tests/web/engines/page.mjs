// What every engine's page can do through script alone: the parts of the driver interface that
// read and change the page by evaluating in it, so that each engine's driver (chromium.mjs,
// firefox.mjs, webkit.mjs) gives only the steps that need the browser itself.
//
// The interface a test sees, on every engine:
//   engine:  name, can { touch, cancelTouch, safeArea, deviceScale, forgetHistory, httpCache, leastWidth },
//            newContext(options), close()
//   context: addInitScript(fn, arg), newPage(), setOffline(offline), close()
//   page:    goto(url), reload(), url(), goBack(), pressBack(), forgetHistory(), bringToFront(),
//            evaluate(fn, arg), screenshot(path), resize(width, height), setSafeArea(insets),
//            press(key), type(text), click(selector), touch(type, points), mouse(type, point),
//            manifest(), clipboardText(), errors(), and the helpers below.
// `touch` needs can.touch (trusted touch events; touchCancel needs can.cancelTouch),
// `setSafeArea` can.safeArea, `forgetHistory` can.forgetHistory; a copy confirmed with the
// server (304) needs can.httpCache; `resize` and the context's
// viewport go no narrower than can.leastWidth.
//
// Every wait is for a state of the page; kHangMs only ends a wait that would hang, so it is far
// longer than any state takes to come, however loaded the machine.
export const kHangMs = 180000;

export class ScriptedPage {
  // Resolves once `fn(arg)` is truthy in the page; a page between two documents is asked again.
  async waitForFunction(fn, arg, { timeout = kHangMs } = {}) {
    const end = Date.now() + timeout;
    for (;;) {
      const value = await this.evaluate(fn, arg).catch(() => undefined);
      if (value) return value;
      if (Date.now() > end) throw new Error(`timed out after ${timeout} ms waiting for ${fn.toString().slice(0, 80)}`);
      await this.waitForTimeout(50);
    }
  }

  waitForTimeout(ms) {
    return new Promise((done) => setTimeout(done, ms));
  }

  // Whether the element is rendered and not hidden (as Playwright's isVisible).
  visible(selector) {
    return this.evaluate((s) => {
      const e = document.querySelector(s);
      return !!e && e.getClientRects().length > 0 && getComputedStyle(e).visibility !== 'hidden';
    }, selector);
  }

  async waitForSelector(selector, { state = 'visible', timeout = kHangMs } = {}) {
    const end = Date.now() + timeout;
    while ((await this.visible(selector).catch(() => null)) !== (state === 'visible')) {
      if (Date.now() > end) throw new Error(`timed out after ${timeout} ms waiting for ${selector} to be ${state}`);
      await this.waitForTimeout(50);
    }
  }

  text(selector) {
    return this.evaluate((s) => document.querySelector(s).textContent, selector);
  }

  attribute(selector, name) {
    return this.evaluate(([s, n]) => document.querySelector(s).getAttribute(n), [selector, name]);
  }

  box(selector) {
    return this.evaluate((s) => {
      const r = document.querySelector(s).getBoundingClientRect();
      return { x: r.x, y: r.y, width: r.width, height: r.height };
    }, selector);
  }

  // Types `text` into the field in place of its value, as a paste does.
  async fill(selector, text) {
    await this.evaluate(([s, t]) => {
      const field = document.querySelector(s);
      field.focus();
      field.value = t;
      field.dispatchEvent(new Event('input', { bubbles: true }));
    }, [selector, text]);
  }

  async waitForURL(url, { timeout = kHangMs } = {}) {
    const end = Date.now() + timeout;
    while ((await this.url().catch(() => null)) !== url) {
      if (Date.now() > end) throw new Error(`timed out after ${timeout} ms waiting for ${url}`);
      await this.waitForTimeout(50);
    }
  }

  // Runs `act` and resolves once the page is a new document (a reload or a navigation).
  async newDocumentAfter(act) {
    await this.evaluate(() => { window.sumtrailOldDocument = true; });
    await act();
    await this.waitForFunction(() => !window.sumtrailOldDocument && document.readyState !== 'loading');
  }

  // The manifest the page links, read as a browser that does not parse it itself would.
  async linkedManifest() {
    return this.evaluate(async () => {
      const link = document.querySelector('link[rel=manifest]');
      if (!link) return { data: null, errors: ['no manifest link'] };
      const text = await (await fetch(link.href)).text();
      try {
        JSON.parse(text);
        return { data: text, errors: [] };
      } catch (e) {
        return { data: null, errors: [String(e)] };
      }
    });
  }
}

// A page of a client library with Playwright's and Puppeteer's common calls (chromium.mjs and
// firefox.mjs): what the two name alike is done here once.
export class ClientPage extends ScriptedPage {
  constructor(page) {
    super();
    this.page = page;
    this.seen = [];
    page.on('pageerror', (e) => this.seen.push(String(e)));
    page.on('console', (m) => {
      if (m.type() === 'error') this.seen.push(m.text());
    });
  }

  goto(url) { return this.page.goto(url); }
  reload() { return this.page.reload(); }
  async url() { return this.page.url(); }
  goBack() { return this.page.goBack(); }
  bringToFront() { return this.page.bringToFront(); }
  evaluate(fn, arg) { return this.page.evaluate(fn, arg); }
  screenshot(path) { return this.page.screenshot({ path }); }
  press(key) { return this.page.keyboard.press(key); }
  type(text) { return this.page.keyboard.type(text); }
  click(selector) { return this.page.click(selector); }
  async errors() { return [...this.seen]; }
  clipboardText() { return this.page.evaluate(() => navigator.clipboard.readText()); }

  // type: down, move or up.
  async mouse(type, point) {
    if (point) await this.page.mouse.move(point.x, point.y);
    if (type === 'down') await this.page.mouse.down();
    if (type === 'up') await this.page.mouse.up();
  }
}
