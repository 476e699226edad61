// The game in headless chromium as on a phone: 390 × 844 CSS pixels at a device pixel ratio of
// 3, with a software canvas (no GPU), which many phones' Chrome falls back to. Reports in one run:
// the cold first frame over a slow 4G link (150 ms round trip, 1.6 Mbit/s) on a 4× slower CPU;
// then, on an idle menu, with the exit panel popping in and out, during a drag and over the
// graduation (its entrance, then its confetti): frames a second, frames that took over 33 ms and
// the longest, the main thread's work per frame, the canvas calls that draw and the pixels copied
// from offscreen canvases per frame, at full speed and with 4× CPU throttling; and the bytes
// sent for the game.
//   make bench-web   (builds the site first)
//   SUMTRAIL_SITE=build-web/site node bench/web/frames.mjs [graduation [runs]]
// With `graduation`, only the graduation's rows, `runs` times over (each a fresh page), to give a
// range on a loaded machine.
import { GamePage, kPhone, launchEngine, serve } from '../../tests/web/harness.mjs';
import { buttonsRevealed, onMenu, shown, solveOne } from '../../tests/web/player.mjs';
import { seedProgress } from '../../tests/web/screens.mjs';

const site = process.env.SUMTRAIL_SITE || 'build-web/site';
const kSeconds = 3;
const kGraduationSeconds = 6;
// A player on the first school's last exam, past the first run's lessons.
const kLastExam = JSON.stringify({ format: 1, values: { SchoolIndex: 0, PrimaryCurExam: 8, HowToPlay: 2 } });

// Counts the page's canvas calls that draw, and the pixels that drawImage copies.
function countCanvasCalls() {
  const counts = (window.canvasCounts = { calls: 0, pixels: 0 });
  const drawing = ['fill', 'fillRect', 'stroke', 'fillText', 'strokeText', 'drawImage', 'clearRect', 'putImageData'];
  const prototype = CanvasRenderingContext2D.prototype;
  for (const name of drawing) {
    const call = prototype[name];
    prototype[name] = function (...args) {
      counts.calls++;
      if (name === 'drawImage') counts.pixels += args.length >= 9 ? args[7] * args[8] : args[0].width * args[0].height;
      return call.apply(this, args);
    };
  }
}

// The Chromium page's DevTools session (the bench runs in Chromium alone).
const cdpOf = (game) => game.page.cdp;

async function throttle(game, rate) {
  await cdpOf(game).send('Emulation.setCPUThrottlingRate', { rate });
}

// Frames drawn a second and the main thread's busy time per frame over `seconds`, while
// `during` runs (it may move a finger).
async function measure(game, seconds, during = async () => {}) {
  const metrics = async () =>
    Object.fromEntries((await cdpOf(game).send('Performance.getMetrics')).metrics.map((m) => [m.name, m.value]));
  const counting = game.page.evaluate((ms) => new Promise((done) => {
    let frames = 0, slow = 0, longest = 0, last = null;
    const start = performance.now();
    const tick = (now) => {
      if (last !== null) {
        slow += now - last > 33 ? 1 : 0;
        longest = Math.max(longest, now - last);
      }
      last = now;
      if (now - start >= ms) return done({ frames, ms: now - start, slow, longest });
      frames++;
      requestAnimationFrame(tick);
    };
    requestAnimationFrame(tick);
  }), seconds * 1000);
  const canvasCounts = () => game.page.evaluate(() => ({ ...window.canvasCounts }));
  const before = await metrics(), canvasBefore = await canvasCounts();
  let counted = null;
  counting.then((c) => { counted = c; });
  while (!counted) await during();
  const after = await metrics(), canvasAfter = await canvasCounts();
  const perFrame = (v) => v / Math.max(1, counted.frames);
  return {
    fps: (counted.frames * 1000) / counted.ms,
    slow: counted.slow,
    longestMs: counted.longest,
    workMs: perFrame((after.TaskDuration - before.TaskDuration) * 1000),
    calls: perFrame(canvasAfter.calls - canvasBefore.calls),
    pixels: perFrame(canvasAfter.pixels - canvasBefore.pixels),
  };
}

// A finger held on an exam's first number button, gliding to a sign button and back.
async function dragAround(game) {
  const s = await game.until('the exam buttons are revealed', buttonsRevealed, 30000);
  const a = s.numberBtns[0], b = s.signBtns[0];
  await game.touch('touchStart', [a]);
  let t = 0;
  return {
    step: async () => {
      t = (t + 1) % 20;
      const k = t < 10 ? t / 10 : (20 - t) / 10;
      await game.touch('touchMove', [{ x: a.x + (b.x - a.x) * k, y: a.y + (b.y - a.y) * k }]);
    },
    end: () => game.touch('touchEnd', []),
  };
}

async function coldFirstFrame(engine, url) {
  const context = await engine.newContext({ ...kPhone, serviceWorkers: 'block' });
  try {
    const page = await context.newPage();
    const game = new GamePage(page);
    const cdp = cdpOf(game);
    await cdp.send('Network.enable');
    await cdp.send('Network.setCacheDisabled', { cacheDisabled: true });
    await cdp.send('Network.emulateNetworkConditions', {
      offline: false, latency: 150, downloadThroughput: 1.6e6 / 8, uploadThroughput: 750e3 / 8,
    });
    await throttle(game, 4);
    const bytes = {};
    cdp.on('Network.loadingFinished', (e) => { bytes[e.requestId] = e.encodedDataLength; });
    const ms = await game.load(url);
    return { ms, bytes: Object.values(bytes).reduce((a, b) => a + b, 0) };
  } finally {
    await context.close();
  }
}

async function openCounted(engine, url, progress) {
  const context = await engine.newContext(kPhone);
  await context.addInitScript(countCanvasCalls);
  if (progress) await seedProgress(context, progress);
  const game = await GamePage.open(context, url);
  await cdpOf(game).send('Performance.enable');
  return { context, game };
}

async function screens(engine, url) {
  const { context, game } = await openCounted(engine, url);
  try {
    const rows = [];
    const menu = await game.until('the menu is shown', onMenu, 30000);
    await game.page.waitForTimeout(1500);  // the menu's entrance is over
    for (const rate of [1, 4]) {
      await throttle(game, rate);
      rows.push({ what: 'idle menu', rate, ...(await measure(game, kSeconds, () => game.page.waitForTimeout(100))) });
    }
    // The back key toggles the exit panel, which pops in and fades out as a whole.
    const exitShown = (s) => shown(s, 'exitPanel');
    const toggleExit = async () => {
      await game.page.press('Escape');
      await game.page.waitForTimeout(400);
    };
    for (const rate of [1, 4]) {
      await throttle(game, rate);
      rows.push({ what: 'exit panel in and out', rate, ...(await measure(game, kSeconds, toggleExit)) });
    }
    await throttle(game, 1);
    if (exitShown(await game.state())) await game.page.press('Escape');
    await game.until('the exit panel is put away', (s) => !exitShown(s) && onMenu(s), 30000);
    await game.tap(menu.elements.menuPlayBtn);
    const drag = await dragAround(game);
    for (const rate of [1, 4]) {
      await throttle(game, rate);
      rows.push({ what: 'drag', rate, ...(await measure(game, kSeconds, drag.step)) });
    }
    await throttle(game, 1);
    await drag.end();
    return rows;
  } finally {
    await context.close();
  }
}

// The first school's last exam solved, then the graduation measured from the frame it shows
// on: its cross-fade and pops, then the confetti that it bursts for as long as it stays.
async function graduation(engine, url, rate) {
  const { context, game } = await openCounted(engine, url, kLastExam);
  try {
    await game.tap((await game.until('the menu is shown', onMenu, 30000)).elements.menuPlayBtn);
    const graduating = (s) => shown(s, 'graduateText');
    while (!graduating(await game.state())) {
      const s = await game.state();
      if (s.screens.game && s.boards.some((b) => !b.solved && b.visible)) await solveOne(game);
      else await game.frames(3);
    }
    await throttle(game, rate);
    return { what: 'graduation', rate, ...(await measure(game, kGraduationSeconds, () => game.page.waitForTimeout(100))) };
  } finally {
    await context.close();
  }
}

const [only, runs = '1'] = process.argv.slice(2);
if (only && only !== 'graduation') throw new Error(`bench/web/frames.mjs measures all its screens, or only "graduation"; not "${only}"`);
const server = await serve(site);
const engine = await launchEngine(server);
try {
  const rows = [];
  if (!only) {
    const cold = await coldFirstFrame(engine, server.url);
    console.log(`cold first frame, slow 4G and 4× CPU: ${(cold.ms / 1000).toFixed(2)} s (${(cold.bytes / 1024).toFixed(0)} KiB sent)`);
    rows.push(...(await screens(engine, server.url)));
  }
  for (let run = 0; run < Number(runs); run++)
    for (const rate of [1, 4]) rows.push(await graduation(engine, server.url, rate));
  console.log('| screen | CPU | frames a second | frames over 33 ms | longest frame | main-thread work a frame | canvas calls a frame | pixels copied a frame |');
  console.log('|---|---|---:|---:|---:|---:|---:|---:|');
  for (const r of rows) {
    const cpu = r.rate === 1 ? 'full speed' : `${r.rate}× slower`;
    console.log(`| ${r.what} | ${cpu} | ${r.fps.toFixed(0)} | ${r.slow} | ${r.longestMs.toFixed(0)} ms | ${r.workMs.toFixed(1)} ms | ${r.calls.toFixed(1)} | ${(r.pixels / 1000).toFixed(1)} k |`);
  }
} finally {
  await engine.close();
  await server.close();
}
