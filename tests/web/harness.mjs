// What the browser tests stand on: a static server for the built site, the system's chromium
// with a phone's viewport and touch, trusted touch events through the DevTools protocol, and
// the page's read-only hook window.sumtrail.state().
import { execFileSync } from 'node:child_process';
import { mkdirSync } from 'node:fs';
import { join } from 'node:path';
import { chromium } from 'playwright-core';
import { serveSite } from '../../frontends/web/site_server.mjs';

// The site as `make web-serve` serves it (brotli and gzip copies included), at a free port;
// resolves to { url, close() }.
export const serve = (root) => serveSite(root);

function chromiumPath() {
  return execFileSync('sh', ['-c', 'command -v chromium'], { encoding: 'utf8' }).trim();
}

export async function launchBrowser() {
  const args = ['--disable-gpu', '--no-first-run', '--disable-background-networking', '--disable-component-update',
    '--disable-sync', '--autoplay-policy=user-gesture-required'];
  if (process.getuid?.() === 0) args.push('--no-sandbox');  // chromium's sandbox refuses to run as root
  return chromium.launch({ executablePath: chromiumPath(), headless: true, args });
}

// Where the steps leave their screenshots.
export const shots = process.env.SUMTRAIL_SHOTS || 'build-web/test-shots';

// The steps run so far; a step that throws fails alone and the run goes on.
export const results = [];
export async function step(name, body) {
  const started = Date.now();
  try {
    await body();
    results.push({ name, ok: true });
    console.log(`ok   ${name} (${((Date.now() - started) / 1000).toFixed(1)} s)`);
  } catch (e) {
    results.push({ name, ok: false });
    console.log(`FAIL ${name}\n     ${e.message}`);
  }
}

// A phone: 390 × 844 CSS pixels at three device pixels each, touch, mobile layout.
export const kPhone = { viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, isMobile: true, hasTouch: true };

// One page of the game with its DevTools session, for trusted touch events.
export class GamePage {
  // `safeArea`: the insets of a notch, rounded corners or a home indicator, in CSS pixels
  // ({ top, right, bottom, left }), as the page's env(safe-area-inset-*) shows them. `from`:
  // a page the player was on before, behind the game in the tab's history. `start`: false
  // when the game is not expected to start at once (another tab holds the store).
  static async open(context, url, { safeArea, from, start = true } = {}) {
    const page = await context.newPage();
    const cdp = await context.newCDPSession(page);
    if (safeArea) await cdp.send('Emulation.setSafeAreaInsetsOverride', { insets: safeArea });
    if (from) await page.goto(from);
    const game = new GamePage(page, cdp);
    page.on('pageerror', (e) => game.errors.push(String(e)));
    page.on('console', (m) => {
      if (m.type() === 'error') game.errors.push(m.text());
    });
    if (start) await game.load(url);
    else await page.goto(url);
    return game;
  }

  constructor(page, cdp) {
    this.page = page;
    this.cdp = cdp;
    this.errors = [];
  }

  // Navigates (or reloads) and waits for the first drawn frame; returns its time in ms.
  async load(url) {
    if (url) await this.page.goto(url);
    else await this.page.reload();
    await this.page.waitForFunction(() => window.sumtrail && window.sumtrail.firstFrameMs !== null, null, { timeout: 30000 });
    return this.page.evaluate(() => window.sumtrail.firstFrameMs);
  }

  state() {
    return this.page.evaluate(() => window.sumtrail.state());
  }

  // Resolves once the page has drawn `count` more frames.
  frames(count = 2) {
    return this.page.evaluate((n) => new Promise((done) => {
      const step = () => (n-- <= 0 ? done() : requestAnimationFrame(step));
      requestAnimationFrame(step);
    }), count);
  }

  // Polls the state until `test(state)` holds; fails with `what` after `timeoutMs`.
  async until(what, test, timeoutMs = 15000) {
    const end = Date.now() + timeoutMs;
    let last;
    while (Date.now() < end) {
      last = await this.state();
      if (test(last)) return last;
      await this.frames(3);
    }
    throw new Error(`timed out waiting until ${what}`);
  }

  async touch(type, points) {
    await this.cdp.send('Input.dispatchTouchEvent', {
      type,
      touchPoints: points.map((p, i) => ({ x: p.x, y: p.y, id: p.id ?? i, radiusX: 4, radiusY: 4, force: 1 })),
    });
  }

  // A finger down on `points[0]`, through the rest (each held for a few frames, with steps in
  // between as a moving finger sends them), up on the last; `during` runs at every point. Steps
  // that would land on one of the `avoid` rectangles (other buttons) are left out, as a finger
  // goes round a button it does not mean.
  async drag(points, { steps = 1, during = async () => {}, cancel = false, avoid = [] } = {}) {
    const inside = (p, r) => Math.abs(p.x - r.x) <= r.w / 2 && Math.abs(p.y - r.y) <= r.h / 2;
    await this.touch('touchStart', [points[0]]);
    await this.frames(3);
    await during();
    for (let i = 1; i < points.length; i++) {
      const from = points[i - 1], to = points[i];
      for (let s = 1; s <= steps; s++) {
        const t = s / steps;
        const p = { x: from.x + (to.x - from.x) * t, y: from.y + (to.y - from.y) * t };
        if (s < steps && avoid.some((r) => r !== from && r !== to && inside(p, r))) continue;
        await this.touch('touchMove', [p]);
        await this.frames(1);
      }
      await this.frames(2);
      await during();
    }
    await this.touch(cancel ? 'touchCancel' : 'touchEnd', []);
    await this.frames(3);
  }

  async tap(point) {
    await this.drag([point]);
  }

  async shot(dir, name) {
    mkdirSync(dir, { recursive: true });
    await this.page.screenshot({ path: join(dir, `${name}.png`) });
  }

  // Scroll offsets and zoom of the page, which must never change while playing.
  viewport() {
    return this.page.evaluate(() => ({
      scrollX: window.scrollX,
      scrollY: window.scrollY,
      scrollTop: document.scrollingElement ? document.scrollingElement.scrollTop : 0,
      scale: window.visualViewport ? window.visualViewport.scale : 1,
      offsetLeft: window.visualViewport ? window.visualViewport.offsetLeft : 0,
      offsetTop: window.visualViewport ? window.visualViewport.offsetTop : 0,
    }));
  }
}

export function assert(condition, message) {
  if (!condition) throw new Error(message);
}

export function assertEqual(actual, expected, what) {
  const a = JSON.stringify(actual), e = JSON.stringify(expected);
  if (a !== e) throw new Error(`${what}: expected ${e}, got ${a}`);
}
