// What the browser tests stand on: a static server for the built site, one browser engine
// (engines/: chromium, firefox or webkit, each behind the same small interface) with a phone's
// viewport, a finger (trusted touch where the engine has it, the mouse where it has not), and
// the page's read-only hook window.sumtrail.state().
import { mkdirSync, readFileSync } from 'node:fs';
import { join } from 'node:path';
import { serveSite } from '../../frontends/web/site_server.mjs';
import { launchChromium } from './engines/chromium.mjs';
import { kHangMs } from './engines/page.mjs';
import { launchFirefox } from './engines/firefox.mjs';
import { launchWebKit } from './engines/webkit.mjs';

// The site as `make web-serve` serves it (brotli and gzip copies included), at a free port;
// resolves to { url, close(), setOffline(offline), setInitScripts(scripts) }, the last two for
// the engines that cannot do so themselves. Offline, it drops every connection, as a phone
// without a network finds no server. With init scripts ([fn, arg] pairs, or null), the page
// it sends loads them before anything of its own, from an address that stays online.
const kInitPath = '/sumtrail-test-init.js';
export async function serve(root) {
  let offline = false, initScripts = null;
  const page = readFileSync(join(root, 'index.html'), 'utf8');
  const withInit = page.replace('<head>', `<head>\n<script src="${kInitPath.slice(1)}"></script>`);
  const send = (res, type, body) => res.writeHead(200, { 'Content-Type': type, 'Cache-Control': 'no-cache' }).end(body);
  const intercept = (req, res) => {
    const path = new URL(req.url, 'http://localhost').pathname;
    if (path === kInitPath) {
      const calls = (initScripts ?? []).map(([fn, arg]) => `try { (${fn})(${arg === undefined ? '' : JSON.stringify(arg)}); } catch (e) { console.error(e); }`);
      send(res, 'text/javascript', calls.join('\n'));
    } else if (offline) {
      req.socket.destroy();
    } else if (initScripts && (path === '/' || path === '/index.html')) {
      send(res, 'text/html; charset=utf-8', withInit);
    } else {
      return false;
    }
    return true;
  };
  const server = await serveSite(root, 0, { intercept });
  return {
    ...server,
    setOffline: (value) => { offline = value; },
    setInitScripts: (scripts) => { initScripts = scripts && [...scripts]; },
  };
}

const kLaunchers = { chromium: launchChromium, firefox: launchFirefox, webkit: launchWebKit };
export const kEngines = Object.keys(kLaunchers);

// The engine this run tests (run.mjs starts one process for each).
export const engineName = process.env.SUMTRAIL_ENGINE || 'chromium';

export function launchEngine(server) {
  const launch = kLaunchers[engineName];
  if (!launch) throw new Error(`no browser engine named ${engineName}; there are ${kEngines.join(', ')}`);
  return launch(server);
}

// What the engine can do (engines/page.mjs): trusted touch, safe-area insets, a device scale...
export const can = kLaunchers[engineName]?.can ?? {};

// How the finger of a test reaches the page: in a step's name where it is not a touch.
export const finger = can.touch ? 'touch' : 'mouse (no trusted touch here)';

// Where the steps leave their screenshots.
export const shots = process.env.SUMTRAIL_SHOTS || 'build-web/test-shots';

// The steps run so far; a step that throws fails alone and the run goes on.
export const results = [];
export async function step(name, body) {
  const started = Date.now();
  try {
    await body();
    results.push({ name, ok: true });
    console.log(`ok   [${engineName}] ${name} (${((Date.now() - started) / 1000).toFixed(1)} s)`);
  } catch (e) {
    const known = kKnownFaults[engineName]?.[name];
    results.push({ name, ok: Boolean(known), skipped: Boolean(known) });
    console.log(`${known ? 'KNOWN' : 'FAIL '} [${engineName}] ${name}\n     ${e.message}${known ? `\n     known fault: ${known}` : ''}`);
  }
}

// Steps that fail in an engine for a cause found and not mended (the engine's own, not the
// game's), each with what it is: the run says so on every run, and counts them apart from the
// failures.
const kKnownFaults = {
  webkit: {
    'the canvas painter: bounded group layers and cached layers give the pictures drawn in place':
      'WebKitGTK draws the page\'s canvas accelerated and a layer\'s unseen one in software, which anti-alias ' +
      'a circle\'s top and bottom pixel apart (2 pixels, up to 100 levels); with canvas acceleration off all are alike',
  },
};

// A step this engine cannot take at all, said so in the run.
export function skip(name, why) {
  results.push({ name, ok: true, skipped: true });
  console.log(`skip [${engineName}] ${name}: ${why}`);
}

// A phone: 390 × 844 CSS pixels at three device pixels each, touch, mobile layout.
export const kPhone = { viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, isMobile: true, hasTouch: true };

// The address with a fixed seed for the exams (?seed=1) unless it names one, so that every run
// meets the same exams, as the native tests do.
export function seeded(url) {
  const address = new URL(url);
  if (!address.searchParams.has('seed')) address.searchParams.set('seed', '1');
  return address.toString();
}

// One page of the game, on the engine of the context it was opened in.
export class GamePage {
  // `safeArea`: the insets of a notch, rounded corners or a home indicator, in CSS pixels
  // ({ top, right, bottom, left }), as the page's env(safe-area-inset-*) shows them (on an
  // engine that can.safeArea). `from`: a page the player was on before, behind the game in the
  // tab's history. `start`: false when the game is not expected to start at once (another tab
  // holds the store). `fixedSeed`: false for a visit at the plain address, as a player's first
  // one is (the offline copy is of that address).
  static async open(context, url, { safeArea, from, start = true, fixedSeed = true } = {}) {
    const page = await context.newPage();
    if (safeArea) await page.setSafeArea(safeArea);
    if (from) await page.goto(from);
    const game = new GamePage(page);
    if (start) await game.load(url, { fixedSeed });
    else await page.goto(fixedSeed ? seeded(url) : url);
    return game;
  }

  constructor(page) {
    this.page = page;
  }

  // What the page reported as errors so far: uncaught exceptions and console errors.
  errors() {
    return this.page.errors();
  }

  // Navigates (or reloads) and waits for the first drawn frame; returns its time in ms.
  async load(url, { fixedSeed = true } = {}) {
    if (url) await this.page.goto(fixedSeed ? seeded(url) : url);
    else await this.page.reload();
    await this.page.waitForFunction(() => window.sumtrail && window.sumtrail.firstFrameMs !== null);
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

  // Polls the state until `test(state)` holds; fails with `what` only if it never comes.
  async until(what, test, timeoutMs = kHangMs) {
    const end = Date.now() + timeoutMs;
    let last;
    while (Date.now() < end) {
      last = await this.state();
      if (test(last)) return last;
      await this.frames(3);
    }
    throw new Error(`timed out waiting until ${what}`);
  }

  // Trusted touch events (touchStart, touchMove, touchEnd, touchCancel), on an engine that
  // can.touch.
  touch(type, points) {
    return this.page.touch(type, points);
  }

  // The finger: a touch where the engine has trusted touch, else the mouse with its button held.
  async fingerDown(point) {
    if (can.touch) await this.touch('touchStart', [point]);
    else await this.page.mouse('down', point);
  }

  async fingerMove(point) {
    if (can.touch) await this.touch('touchMove', [point]);
    else await this.page.mouse('move', point);
  }

  // `cancel`: the system takes the touch away (a call, a gesture of its own); needs can.touch.
  async fingerUp(point, { cancel = false } = {}) {
    if (can.touch) await this.touch(cancel ? 'touchCancel' : 'touchEnd', []);
    else await this.page.mouse('up', point);
  }

  // A finger down on `points[0]`, through the rest (each held for a few frames, with steps in
  // between as a moving finger sends them), up on the last; `during` runs at every point. Steps
  // that would land on one of the `avoid` rectangles (other buttons) are left out, as a finger
  // goes round a button it does not mean.
  async drag(points, { steps = 1, during = async () => {}, cancel = false, avoid = [] } = {}) {
    const inside = (p, r) => Math.abs(p.x - r.x) <= r.w / 2 && Math.abs(p.y - r.y) <= r.h / 2;
    await this.fingerDown(points[0]);
    await this.frames(3);
    await during();
    for (let i = 1; i < points.length; i++) {
      const from = points[i - 1], to = points[i];
      for (let s = 1; s <= steps; s++) {
        const t = s / steps;
        const p = { x: from.x + (to.x - from.x) * t, y: from.y + (to.y - from.y) * t };
        if (s < steps && avoid.some((r) => r !== from && r !== to && inside(p, r))) continue;
        await this.fingerMove(p);
        await this.frames(1);
      }
      await this.frames(2);
      await during();
    }
    await this.fingerUp(points.at(-1), { cancel });
    await this.frames(3);
  }

  async tap(point) {
    await this.drag([point]);
  }

  async shot(dir, name) {
    mkdirSync(dir, { recursive: true });
    await this.page.screenshot(join(dir, `${name}.png`));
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

// Presses an HTML control of a card by the keys alone, checking on the way that the card opens
// with the focus on it and that Tab moves the focus as on any page (the game under the card
// takes no key).
export async function pressByKeys(page, selector) {
  const focused = () => page.evaluate((s) => document.activeElement === document.querySelector(s), selector);
  assert(await focused(), `${selector} has no focus as its card shows`);
  await page.evaluate(() => {
    window.tabTaken = null;
    window.addEventListener('keydown', (e) => { if (e.key === 'Tab') window.tabTaken = e.defaultPrevented; });
  });
  await page.press('Tab');
  assertEqual(await page.evaluate(() => window.tabTaken), false, `Tab taken from the page over ${selector}`);
  await page.evaluate((s) => document.querySelector(s).focus(), selector);
  await page.press('Enter');
}

export function assert(condition, message) {
  if (!condition) throw new Error(message);
}

// Objects compare by their keys and values in any order: an engine may send keys reordered.
const canonical = (value) => JSON.stringify(value, (key, v) =>
  (v && typeof v === 'object' && !Array.isArray(v) ? Object.fromEntries(Object.entries(v).sort(([a], [b]) => (a < b ? -1 : a > b ? 1 : 0))) : v));

export function assertEqual(actual, expected, what) {
  const a = canonical(actual), e = canonical(expected);
  if (a !== e) throw new Error(`${what}: expected ${e}, got ${a}`);
}
