// The game in headless chromium as on a phone: 390 × 844 CSS pixels at a device pixel ratio of
// 3, with a software canvas (no GPU), which many phones' Chrome falls back to. Reports in one run:
// the cold first frame over a slow 4G link (150 ms round trip, 1.6 Mbit/s) on a 4× slower CPU;
// then, on an idle menu, with the exit panel popping in and out, and during a drag: frames a
// second, the main thread's work per frame, the canvas calls that draw and the pixels copied
// from offscreen canvases per frame, at full speed and with 4× CPU throttling; and the bytes
// sent for the game.
//   make bench-web   (builds the site first)
//   SUMTRAIL_SITE=build-web/site node bench/web/frames.mjs
import { GamePage, kPhone, launchBrowser, serve } from '../../tests/web/harness.mjs';

const site = process.env.SUMTRAIL_SITE || 'build-web/site';
const kSeconds = 3;

const onMenu = (s) => s.screens.menu && !s.screens.splash && !s.screens.game && s.elements.menuPlayBtn?.visible;
const buttonsRevealed = (s) => s.screens.game && s.examStart && s.numberBtns.length > 0 &&
  [...s.numberBtns, ...s.signBtns].every((b) => b.visible);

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

async function throttle(cdp, rate) {
  await cdp.send('Emulation.setCPUThrottlingRate', { rate });
}

// Frames drawn a second and the main thread's busy time per frame over `seconds`, while
// `during` runs (it may move a finger).
async function measure(game, seconds, during = async () => {}) {
  const metrics = async () =>
    Object.fromEntries((await game.cdp.send('Performance.getMetrics')).metrics.map((m) => [m.name, m.value]));
  const counting = game.page.evaluate((ms) => new Promise((done) => {
    let frames = 0;
    const start = performance.now();
    const tick = (now) => (now - start >= ms ? done({ frames, ms: now - start }) : (frames++, requestAnimationFrame(tick)));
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

async function coldFirstFrame(browser, url) {
  const context = await browser.newContext({ ...kPhone, serviceWorkers: 'block' });
  try {
    const page = await context.newPage();
    const cdp = await context.newCDPSession(page);
    await cdp.send('Network.enable');
    await cdp.send('Network.setCacheDisabled', { cacheDisabled: true });
    await cdp.send('Network.emulateNetworkConditions', {
      offline: false, latency: 150, downloadThroughput: 1.6e6 / 8, uploadThroughput: 750e3 / 8,
    });
    await throttle(cdp, 4);
    const bytes = {};
    cdp.on('Network.loadingFinished', (e) => { bytes[e.requestId] = e.encodedDataLength; });
    const game = new GamePage(page, cdp);
    const ms = await game.load(url);
    return { ms, bytes: Object.values(bytes).reduce((a, b) => a + b, 0) };
  } finally {
    await context.close();
  }
}

async function screens(browser, url) {
  const context = await browser.newContext(kPhone);
  await context.addInitScript(countCanvasCalls);
  try {
    const game = await GamePage.open(context, url);
    await game.cdp.send('Performance.enable');
    const rows = [];
    const menu = await game.until('the menu is shown', onMenu, 30000);
    await game.page.waitForTimeout(1500);  // the menu's entrance is over
    for (const rate of [1, 4]) {
      await throttle(game.cdp, rate);
      rows.push({ what: 'idle menu', rate, ...(await measure(game, kSeconds, () => game.page.waitForTimeout(100))) });
    }
    // The back key toggles the exit panel, which pops in and fades out as a whole.
    const exitShown = (s) => Boolean(s.elements.exitPanel?.visible);
    const toggleExit = async () => {
      await game.page.keyboard.press('Escape');
      await game.page.waitForTimeout(400);
    };
    for (const rate of [1, 4]) {
      await throttle(game.cdp, rate);
      rows.push({ what: 'exit panel in and out', rate, ...(await measure(game, kSeconds, toggleExit)) });
    }
    await throttle(game.cdp, 1);
    if (exitShown(await game.state())) await game.page.keyboard.press('Escape');
    await game.until('the exit panel is put away', (s) => !exitShown(s) && onMenu(s), 30000);
    await game.tap(menu.elements.menuPlayBtn);
    const drag = await dragAround(game);
    for (const rate of [1, 4]) {
      await throttle(game.cdp, rate);
      rows.push({ what: 'drag', rate, ...(await measure(game, kSeconds, drag.step)) });
    }
    await throttle(game.cdp, 1);
    await drag.end();
    return rows;
  } finally {
    await context.close();
  }
}

const server = await serve(site);
const browser = await launchBrowser();
try {
  const cold = await coldFirstFrame(browser, server.url);
  console.log(`cold first frame, slow 4G and 4× CPU: ${(cold.ms / 1000).toFixed(2)} s (${(cold.bytes / 1024).toFixed(0)} KiB sent)`);
  console.log('| screen | CPU | frames a second | main-thread work a frame | canvas calls a frame | pixels copied a frame |');
  console.log('|---|---|---:|---:|---:|---:|');
  for (const r of await screens(browser, server.url)) {
    const cpu = r.rate === 1 ? 'full speed' : `${r.rate}× slower`;
    console.log(`| ${r.what} | ${cpu} | ${r.fps.toFixed(0)} | ${r.workMs.toFixed(1)} ms | ${r.calls.toFixed(1)} | ${(r.pixels / 1000).toFixed(1)} k |`);
  }
} finally {
  await browser.close();
  await server.close();
}
