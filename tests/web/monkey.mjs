// The monkey in the browser: a seeded random player that does what a child with a phone does
// (taps anywhere and on controls, drags across panels, types every key the game reads, hammers
// back, turns and resizes the phone, changes the address's code, opens the game in a second
// tab) for a few hundred steps, waiting from one frame to a few seconds between them. No page
// error and no console error is allowed, the page never scrolls or zooms, and the game always
// answers. A failure names the seed, the step and the steps before it.
//   run.mjs runs it as one step; alone, for another seed or length:
//   SUMTRAIL_MONKEY_SEED=N SUMTRAIL_MONKEY_STEPS=M [SUMTRAIL_MONKEY_LOG=1] SUMTRAIL_SITE=build-web/site node tests/web/monkey.mjs
// A seed replays the same steps; the frames between them follow the browser's pace.
import { pathToFileURL } from 'node:url';
import { GamePage, assertEqual, can, engineName, finger, kPhone, launchEngine, results, serve, skip, step } from './harness.mjs';

const kSeed = Number(process.env.SUMTRAIL_MONKEY_SEED || 1);
const kSteps = Number(process.env.SUMTRAIL_MONKEY_STEPS || 300);
const kShownSteps = 20;
const kStill = { scrollX: 0, scrollY: 0, scrollTop: 0, scale: 1, offsetLeft: 0, offsetTop: 0 };
const kLog = Boolean(process.env.SUMTRAIL_MONKEY_LOG);  // every step as it is taken

// mulberry32: small, seedable, the same sequence in every engine.
function random(seed) {
  let a = seed >>> 0;
  const next = () => {
    a = (a + 0x6d2b79f5) >>> 0;
    let t = a;
    t = Math.imul(t ^ (t >>> 15), t | 1);
    t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
    return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
  };
  return {
    next,
    int: (lo, hi) => lo + Math.floor(next() * (hi - lo + 1)),
    pick: (list) => list[Math.floor(next() * list.length)],
    chance: (p) => next() < p,
  };
}

// Every key the page hands the game, and the back key and key A it reads itself.
const kKeys = ['1', '2', '3', '4', '5', '6', '7', '8', '9', '+', '-', '*', '/', 'x', 'Backspace', 'Enter', ' ',
  'Tab', 'Shift+Tab', 'ArrowLeft', 'ArrowRight', 'ArrowUp', 'ArrowDown', 'Escape', 'a'];
// The shapes a phone or a window takes: the documented sizes, turned, and odd ones.
const kShapes = [[390, 844], [844, 390], [320, 568], [360, 640], [430, 932], [768, 1024], [1024, 768], [600, 300], [300, 600]];
// Codes as links carry them: one that opens an exam, one refused, ones that do not decode.
const kHashes = ['327L8P2325S4PQ', '327L 8P23 25S4PQ', 'NOTACODE', '%', '%E0%A4%A', ''];

// A step that makes the page leave (YES on the exit panel, back past the game) destroys the
// document it was talking to: the monkey waits for the next one and goes on.
const leaving = (e) => /context was destroyed|navigat|Target closed/i.test(e.message);
async function settled(page, act) {
  try {
    return await act();
  } catch (e) {
    if (!leaving(e)) throw e;
    await page.waitForFunction(() => document.readyState === 'complete', null, { timeout: 30000 });
    return null;
  }
}

// A step that never ends is a fault too: the page stopped answering.
const kStepMs = 90000;
function bounded(body) {
  let timer;
  const late = new Promise((_, fail) => { timer = setTimeout(() => fail(new Error(`a step did not end in ${kStepMs / 1000} s`)), kStepMs); });
  return Promise.race([body(), late]).finally(() => clearTimeout(timer));
}

const where = (p) => `${p.name ?? ''}(${p.x.toFixed(0)}, ${p.y.toFixed(0)})`;
const running = (page) => page.evaluate(() => Boolean(window.sumtrail && window.sumtrail.firstFrameMs !== null)).catch(() => false);
const cardShown = (page, selector) => page.visible(selector).catch(() => false);

class Monkey {
  constructor(context, url, seed) {
    this.context = context;
    const address = new URL(url);
    address.searchParams.set('seed', String(seed));  // the exams follow the monkey's seed too
    this.url = address.toString();
    this.home = address.origin + address.pathname;
    this.seed = seed;
    this.rand = random(seed);
    this.pages = [];
    this.current = null;
    this.done = [];  // the steps taken, as they were chosen
  }

  async start() {
    this.current = await GamePage.open(this.context, this.url);
    this.pages.push(this.current);
  }

  async viewport() {
    return this.current.page.evaluate(() => ({ w: innerWidth, h: innerHeight }));
  }

  async point() {
    const v = await this.viewport();
    return { x: this.rand.int(1, v.w - 2), y: this.rand.int(1, v.h - 2) };
  }

  // A control that takes the finger now (most of the time), or anywhere on the page.
  async target() {
    if (this.rand.chance(0.75) && (await running(this.current.page))) {
      const { controls } = await this.current.state();
      if (controls.length > 0) {
        const c = this.rand.pick(controls);
        const v = await this.viewport();
        const clamp = (value, most) => Math.min(most - 2, Math.max(1, value));
        return { x: clamp(c.left + c.w * this.rand.next(), v.w), y: clamp(c.top + c.h * this.rand.next(), v.h), name: c.name };
      }
    }
    return this.point();
  }

  // One step, chosen by weight; each says what it did, for the report.
  async act() {
    const r = this.rand, game = this.current;
    const frames = (n) => settled(game.page, () => game.frames(n));
    const steps = [
      [30, async () => {
        const p = await this.target();
        await game.fingerDown(p);
        await frames(r.int(1, 4));
        await game.fingerUp(p);
        return `tap ${where(p)}`;
      }],
      [15, async () => {
        const points = [await this.target()];
        for (let n = r.int(1, 6); n > 0; n--) points.push(await this.target());
        const cancel = can.cancelTouch && r.chance(0.15);
        await game.fingerDown(points[0]);
        for (const p of points.slice(1)) {
          await frames(r.int(1, 3));
          await game.fingerMove(p);
        }
        await frames(r.int(1, 3));
        await game.fingerUp(points.at(-1), { cancel });
        return `drag${cancel ? ' (cancelled)' : ''} ${points.map(where).join(' ')}`;
      }],
      [20, async () => {
        const keys = Array.from({ length: r.int(1, 4) }, () => r.pick(kKeys));
        for (const key of keys) await game.page.press(key);
        return `keys ${JSON.stringify(keys)}`;
      }],
      [8, async () => {
        // Back in a burst, 0 to 40 ms apart: the toolbar's button or Escape.
        const presses = Array.from({ length: r.int(1, 5) }, () => ({ toolbar: r.chance(0.5), gap: r.int(0, 40) }));
        for (const p of presses) {
          await (p.toolbar ? this.toolbarBack(game) : game.page.press('Escape'));
          await game.page.waitForTimeout(p.gap);
        }
        return `back ${presses.map((p) => `${p.toolbar ? 'toolbar' : 'Escape'}+${p.gap}ms`).join(' ')}`;
      }],
      [4, async () => {
        const [w, h] = r.chance(0.2) ? [r.int(240, 1200), r.int(240, 1200)] : r.pick(kShapes);
        await game.page.resize(w, h);
        await game.page.waitForFunction(([width, height]) => innerWidth === width && innerHeight === height, [w, h]);
        await frames(2);  // laid out at the new size
        return `turn to ${w} x ${h}`;
      }],
      [4, async () => {
        const hash = r.pick(kHashes);
        await game.page.evaluate((h) => { location.hash = h; }, hash);
        return `address #${hash}`;
      }],
      [2, async () => this.otherTab()],
      [1, async () => {
        await game.load();
        return 'reload';
      }],
      [12, async () => {
        const count = r.chance(0.8) ? r.int(1, 20) : r.int(20, 180);
        await frames(count);
        return `wait ${count} frames`;
      }],
    ];
    let pick = r.next() * steps.reduce((sum, [w]) => sum + w, 0);
    for (const [weight, body] of steps) {
      if ((pick -= weight) < 0) return body();
    }
    return steps.at(-1)[1]();
  }

  // The toolbar's back button. Its DevTools session is kept by the page and lost when the tab
  // moves to another process (the page it went back to, then the game again): a new one is made.
  async toolbarBack(game) {
    try {
      await game.page.pressBack();
    } catch (e) {
      if (!/Not attached to an active page|Target closed|Session closed/i.test(e.message)) throw e;
      game.page.toolbar = undefined;
      await game.page.pressBack();
    }
  }

  // A second tab: opened (it waits under its card while this one plays) and made the one that
  // plays; with two open, the other one is taken up again, or left for another page.
  async otherTab() {
    if (this.pages.length === 1) {
      const other = await GamePage.open(this.context, this.url, { start: false });
      this.pages.push(other);
      await other.page.waitForSelector('#tab-card', { state: 'visible', timeout: 15000 });
      const how = await this.playHere(other);
      await this.current.page.bringToFront();  // a tab in the background draws no frames
      return `second tab${how}`;
    }
    const other = this.pages.find((p) => p !== this.current);
    if (this.rand.chance(0.3)) {
      await other.page.goto('about:blank');
      this.pages = this.pages.filter((p) => p !== other);
      await this.current.page.bringToFront();
      return 'the other tab leaves the game';
    }
    const how = await this.playHere(other);
    await this.current.page.bringToFront();
    return `back to the other tab${how}`;
  }

  async playHere(game) {
    await game.page.bringToFront();
    if (!(await cardShown(game.page, '#tab-card'))) return ' (it plays already)';
    const press = () => game.page.evaluate(() => document.querySelector('#tab-card button').click());
    if (await running(game.page)) await game.page.newDocumentAfter(press);  // a tab that played reads the store again
    else await press();
    await game.page.waitForFunction(() => window.sumtrail && window.sumtrail.firstFrameMs !== null, null, { timeout: 30000 });
    this.current = game;
    return ', which plays here';
  }

  // After a step: a game that ended on its card starts again from it, and a page that the back
  // key left is the game again, so that the monkey always plays on.
  async recover() {
    const page = this.current.page;
    if (await cardShown(page, '#ended')) {
      await page.newDocumentAfter(() => page.evaluate(() => document.querySelector('#ended button').click()));
      await page.waitForFunction(() => window.sumtrail && window.sumtrail.firstFrameMs !== null, null, { timeout: 30000 });
      return 'the end card plays again';
    }
    if (!(await page.url()).startsWith(this.home)) {
      await this.current.load(this.url);
      return 'the game opened again';
    }
    return null;
  }

  // What must hold after every step, on every page of the game.
  async check() {
    for (const game of this.pages) {
      const errors = await game.errors();
      if (errors.length > 0) return `page errors: ${errors.join(' | ')}`;
    }
    const page = this.current.page;
    if (await running(page)) await settled(page, () => this.current.state());  // the game answers
    // Read in one go with whether the game is the page, which a quit may be leaving right now.
    const view = await settled(page, () => page.evaluate(() => ({
      game: Boolean(window.sumtrail && window.sumtrail.firstFrameMs !== null) && document.getElementById('code-box').hidden,
      moved: { scrollX, scrollY, scrollTop: document.scrollingElement.scrollTop, scale: visualViewport.scale,
        offsetLeft: visualViewport.offsetLeft, offsetTop: visualViewport.offsetTop },
    })));
    if (view?.game) assertEqual(view.moved, kStill, 'the page scrolled or zoomed');
    return null;
  }

  // Recovers and checks; a page that leaves meanwhile is waited for, and both are done again.
  async afterStep() {
    for (let tries = 0; ; tries++) {
      try {
        const recovered = await this.recover();
        if (recovered) this.note(recovered);
        return await this.check();
      } catch (e) {
        if (!leaving(e) || tries >= 3) throw e;
        await settled(this.current.page, () => this.current.page.waitForTimeout(100));
      }
    }
  }

  // How often each kind of step was taken, by its first word.
  summary() {
    const counts = {};
    for (const s of this.done) {
      const kind = s.split(/[ ,(]/)[0];
      counts[kind] = (counts[kind] || 0) + 1;
    }
    return Object.entries(counts).map(([k, n]) => `${n} ${k}`).join(', ');
  }

  note(what) {
    this.done.push(what);
    if (kLog) console.log(`     monkey ${this.done.length - 1}: ${what}`);
  }

  failure(index, fault) {
    const last = this.done.slice(-kShownSteps).map((s, i) => `       ${this.done.length - Math.min(kShownSteps, this.done.length) + i}: ${s}`);
    return new Error(`the monkey (seed ${kSeed}) found a fault after step ${index}: ${fault}\n` +
      `     replay: SUMTRAIL_MONKEY_SEED=${kSeed} SUMTRAIL_MONKEY_STEPS=${index + 1} node tests/web/monkey.mjs\n` +
      `     the last steps:\n${last.join('\n')}`);
  }

  async run(steps) {
    await this.start();
    for (let i = 0; i < steps; i++) {
      // Each step draws from its own stream, so that a replay takes the same steps even where
      // the browser's pace gave a step other controls to choose from.
      this.rand = random(Math.imul(this.seed, 0x9e3779b1) ^ i);
      let fault = null;
      try {
        fault = await bounded(async () => {
          this.note(await this.act());
          return this.afterStep();
        });
      } catch (e) {
        fault = e.message.split('\n')[0];
      }
      if (fault) throw this.failure(i, fault);
    }
  }
}

// In the suite it plays in Chromium alone, to keep the three engines' run within CI's time;
// run alone (below) it plays in whichever engine SUMTRAIL_ENGINE names.
export async function monkeySuite(engine, url, { everyEngine = false } = {}) {
  if (!everyEngine && engineName !== 'chromium') {
    skip('the monkey', 'it plays in Chromium in the suite (SUMTRAIL_ENGINE=... node tests/web/monkey.mjs plays it here)');
    return;
  }
  await step(`the monkey: ${kSteps} random steps (seed ${kSeed}) by ${finger}, keys, back, turns, codes and a second tab, with no page error`, async () => {
    const context = await engine.newContext(kPhone);
    try {
      const monkey = new Monkey(context, url, kSeed);
      await monkey.run(kSteps);
      console.log(`     monkey (seed ${kSeed}): ${monkey.summary()}`);
    } finally {
      await context.close();
    }
  });
}

if (import.meta.url === pathToFileURL(process.argv[1]).href) {
  const server = await serve(process.env.SUMTRAIL_SITE || 'build-web/site');
  const engine = await launchEngine(server);
  try {
    await monkeySuite(engine, server.url, { everyEngine: true });
  } finally {
    await engine.close();
    await server.close();
  }
  process.exit(results.every((r) => r.ok) ? 0 : 1);
}
