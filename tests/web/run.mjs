// The browser tests: the built site in one browser engine on a phone-sized page, touched where
// the engine has trusted touch. A player's session in steps (each leaves a screenshot), then
// storage that the browser refuses, and last the monkey (monkey.mjs). each_engine.mjs runs them
// in every engine.
//   SUMTRAIL_ENGINE=chromium|firefox|webkit SUMTRAIL_SITE=build-web/site SUMTRAIL_SHOTS=build-web/test-shots node tests/web/run.mjs
import { existsSync, readFileSync, readdirSync } from 'node:fs';
import { join } from 'node:path';
import { get } from 'node:http';
import { brotliDecompressSync, gunzipSync } from 'node:zlib';
import { GamePage, assert, assertEqual, can, engineName, finger, kPhone, launchEngine, results, serve, shots, skip, step } from './harness.mjs';
import { canvasPainterSuite } from './canvas_painter.mjs';
import { codeTyped, codesSuite } from './codes.mjs';
import { languagesSuite } from './languages.mjs';
import { monkeySuite } from './monkey.mjs';
import { buttonsRevealed, expectStill, formulaPath, onMenu, shown, solveOne, steadyPi } from './player.mjs';
import { phoneSizes } from './screens.mjs';
import { screenReaderSuite } from './screen_reader.mjs';
import { sessionEnd } from './session_end.mjs';
import { storeSuite } from './store.mjs';

const site = process.env.SUMTRAIL_SITE || 'build-web/site';

function examSnapshot(s) {
  return {
    examCounter: s.examCounter,
    boards: s.boards.map((b) => ({ score: b.score, formul: b.formul, solved: b.solved })),
    numbers: s.numberBtns.map((b) => b.value),
    signs: s.signBtns.map((b) => b.sign),
  };
}

// ---- the session ----

const kCompressed = ['sumtrail.wasm', 'sumtrail.js'];

function sizes() {
  const out = {};
  for (const f of kCompressed) {
    const size = (name) => readFileSync(join(site, name)).length;
    out[f] = { bytes: size(f), gzipped: size(f + '.gz'), brotli: size(f + '.br') };
  }
  return out;
}

// The server sends each large file in the best encoding the browser takes, and every copy
// holds the same bytes as the original (a stale copy would load an old game).
async function compressedCopies(url) {
  await step('the site sends brotli or gzip copies of the game to a browser that takes them', async () => {
    const cases = [['br, gzip, deflate', 'br'], ['gzip', 'gzip'], ['br;q=0, gzip', 'gzip'], ['', null]];
    for (const file of kCompressed) {
      const original = readFileSync(join(site, file));
      for (const [accept, expected] of cases) {
        const res = await new Promise((done, fail) =>
          get(url + file, { headers: { 'Accept-Encoding': accept } }, done).on('error', fail));
        const chunks = [];
        for await (const chunk of res) chunks.push(chunk);
        const body = Buffer.concat(chunks);
        const encoding = res.headers['content-encoding'] || null;
        assertEqual(encoding, expected, `${file} for "${accept}"`);
        const decoded = encoding === 'br' ? brotliDecompressSync(body) : encoding === 'gzip' ? gunzipSync(body) : body;
        assert(decoded.equals(original), `${file} sent as ${encoding} differs from the built file`);
      }
    }
  });
}

async function playerSession(engine, server, report) {
  const url = server.url;
  const context = await engine.newContext(kPhone);
  const firstResponse = server.sent.length;
  let game;

  await step('the splash gives way to the menu', async () => {
    game = await GamePage.open(context, url, { fixedSeed: false });  // a first visit, at the plain address
    report.firstFrameMs = await game.page.evaluate(() => window.sumtrail.firstFrameMs);
    const first = await game.state();
    assert(first.screens.splash, 'the game does not open on the splash');
    await game.shot(shots, '01-splash');
    await game.until('the menu is shown', onMenu);
    await game.shot(shots, '02-menu');
  });

  const once = 'the first visit downloads each file once: the offline copy comes from what the page loaded';
  if (!can.httpCache) skip(once, 'the engine keeps no HTTP cache under automation, so every request is sent whole');
  else await step(once, async () => {
    await game.page.waitForFunction(() => navigator.serviceWorker.controller !== null);
    const bodies = {};
    for (const r of server.sent.slice(firstResponse)) if (r.status === 200) bodies[r.path] = (bodies[r.path] || 0) + 1;
    const twice = Object.entries(bodies).filter(([, count]) => count > 1).map(([path]) => path);
    assertEqual(twice, [], 'files downloaded more than once');
    report.firstVisitBytes = server.sent.slice(firstResponse).reduce((sum, r) => sum + r.bytes, 0);
  });

  await step('the web app manifest has icons of 192 and 512 pixels', async () => {
    const manifest = await game.page.manifest();
    assertEqual(manifest.errors, [], 'manifest errors');
    const icons = JSON.parse(manifest.data).icons;
    for (const size of [192, 512]) {
      const icon = icons.find((i) => i.sizes === `${size}x${size}`);
      assert(icon, `the manifest has no ${size} px icon`);
      // A PNG's width and height are the big-endian words at bytes 16 and 20.
      const png = await game.page.evaluate(async (src) => Array.from(new Uint8Array(await (await fetch(src)).arrayBuffer()).slice(0, 24)), icon.src);
      const word = (at) => ((png[at] << 24) | (png[at + 1] << 16) | (png[at + 2] << 8) | png[at + 3]) >>> 0;
      assertEqual([png[1], png[2], png[3], word(16), word(20)], [0x50, 0x4e, 0x47, size, size], `icon ${icon.src}`);
    }
  });

  await step('the manifest installs the game as an app, with its screenshots and colours', async () => {
    const { data, errors } = await game.page.manifest();
    assertEqual(errors, [], 'manifest errors');
    const manifest = JSON.parse(data);
    assertEqual([manifest.display, manifest.display_override], ['standalone', ['fullscreen', 'standalone']], 'display');
    assert(manifest.description && manifest.categories.includes('games'), 'no description or category');
    assert(manifest.icons.some((i) => i.purpose === 'maskable' && i.sizes === '512x512'), 'no maskable icon of 512 px');
    assert(manifest.screenshots.length >= 1, 'no screenshots');
    assertEqual(['narrow', 'wide'].map((f) => manifest.screenshots.some((shot) => shot.form_factor === f)), [true, true],
      'screenshots upright and on its side');
    assertEqual(manifest.orientation, 'any', 'the orientation: the game has a layout for each');
    for (const shot of manifest.screenshots) {
      const size = await game.page.evaluate(async (src) => {
        const image = new Image();
        image.src = src;
        await image.decode();
        return `${image.naturalWidth}x${image.naturalHeight}`;
      }, shot.src);
      assertEqual(size, shot.sizes, `the size of ${shot.src}`);
    }
    const themes = await game.page.evaluate(() => Array.from(document.querySelectorAll('meta[name="theme-color"]'), (m) => m.media));
    assertEqual(themes, ['(prefers-color-scheme: light)', '(prefers-color-scheme: dark)'], 'theme colours');
  });

  await step(`a ${finger} on play starts an exam, and the sound with it`, async () => {
    await game.load(url);  // from here on the exams are the fixed seed's (the offline copy serves any address)
    const audioRunning = () => game.page.evaluate(() => SumtrailWeb.audioRunning());
    assert(!(await audioRunning()), 'audio plays before any touch');
    const menu = await game.until('the menu is shown', onMenu);
    await game.tap(menu.elements.menuPlayBtn);
    const exam = await game.until('the exam buttons are revealed', buttonsRevealed);
    await game.page.waitForFunction(() => SumtrailWeb.audioRunning());
    assert(exam.boards.length > 0 && exam.boards.every((b) => !b.solved && b.formul), 'the exam has no boards to solve');
    await game.shot(shots, '03-exam');
  });

  const cancelled = 'a cancelled touch ends the drag as a release';
  if (!can.cancelTouch) skip(cancelled, 'the engine cannot cancel a touch');
  else await step(cancelled, async () => {
    const state = await game.until('the exam buttons are revealed', buttonsRevealed);
    const board = state.boards.find((b) => !b.solved);
    const path = formulaPath(state, board).slice(0, 1);
    await game.drag(path, { cancel: true });
    const after = await game.state();
    assertEqual(after.chain, [], 'the chain after the cancelled touch');
    assertEqual(after.solveCount, state.solveCount, 'boards solved by a cancelled touch');
    await game.shot(shots, '04-cancelled');
  });

  await step(`a board is solved by a ${finger} drag through its formula`, async () => {
    const before = await game.state();
    const board = await solveOne(game, { shotName: '05-dragging' });
    const after = await game.state();
    const solved = after.boards.find((b) => b.score === board.score && b.formul === board.formul);
    assert(solved && solved.solved, `board ${board.score} is not marked solved`);
    assertEqual(after.chain, [], 'the chain after the release');
    const paid = await steadyPi(game);
    assert(paid.pi > before.pi, `no pi was paid for the solve (still ${paid.pi})`);
    await game.shot(shots, '06-solved');
  });

  await step(can.touch ? 'the page never scrolls or zooms' : `the page never scrolls under the ${finger}, which cannot pinch`, async () => {
    const s = await game.state();
    const timer = s.elements.timerText;
    // A long swipe that would scroll a page, then a pinch that would zoom it.
    await game.drag([{ x: timer.x, y: 120 }, { x: timer.x, y: 700 }, { x: timer.x, y: 40 }], { steps: 12, during: () => expectStill(game, 'a swipe') });
    if (can.touch) {
      await game.touch('touchStart', [{ x: 150, y: 400, id: 1 }, { x: 240, y: 420, id: 2 }]);
      for (let i = 1; i <= 10; i++) {
        await game.touch('touchMove', [{ x: 150 - 10 * i, y: 400 - 20 * i, id: 1 }, { x: 240 + 10 * i, y: 420 + 20 * i, id: 2 }]);
        await game.frames(1);
      }
      await game.touch('touchEnd', []);
      await game.frames(5);
      await expectStill(game, 'a pinch');
    }
    const layout = await game.page.evaluate(() => ({
      overflowsX: document.documentElement.scrollWidth > window.innerWidth,
      overflowsY: document.documentElement.scrollHeight > window.innerHeight,
    }));
    assertEqual(layout, { overflowsX: false, overflowsY: false }, 'the page is larger than the screen');
    await game.shot(shots, '07-after-gestures');
  });

  await step('the canvas covers the visual viewport, and follows it as it shrinks and grows', async () => {
    const { width, height } = kPhone.viewport;
    const placement = () => game.page.evaluate(() => {
      const canvas = document.getElementById('game').getBoundingClientRect();
      const view = window.visualViewport;
      return { canvas: [canvas.top, canvas.height].map(Math.round), view: [view.offsetTop, view.height].map(Math.round) };
    });
    for (const h of [height - 300, height]) {
      const before = await placement();
      await game.page.resize(width, h);  // a keyboard or a browser's bar over part of the page
      // The canvas follows at the page's next layout: wait until the viewport's height has changed
      // and the canvas stands over it; if that never comes, the comparison below says how far.
      await game.page.waitForFunction((old) => {
        const canvas = document.getElementById('game').getBoundingClientRect();
        const view = window.visualViewport;
        return Math.round(view.height) !== old && Math.round(canvas.top) === Math.round(view.offsetTop) &&
          Math.round(canvas.height) === Math.round(view.height);
      }, before.view[1]).catch(() => {});
      const laidOut = await game.until('the picture is laid out for the new height', (s) => s.screen.top + s.screen.h <= h + 0.5);
      const placed = await placement();
      assertEqual(placed.canvas, placed.view, `the canvas and the visual viewport at ${h} px`);
      assert(laidOut.screen.h > 0, 'no picture');
    }
  });

  await step('a reload keeps the pi balance and the exam counter', async () => {
    let s = await game.state();
    const examBefore = s.school.currentExam;
    while (s.boards.some((b) => !b.solved)) {
      await solveOne(game);
      s = await game.state();
    }
    s = await game.until('the exam is completed', (x) => x.school.currentExam === examBefore + 1 && !x.examStart, 20000);
    const kept = await steadyPi(game);
    await game.shot(shots, '08-exam-completed');
    await game.load();
    const back = await game.until('the menu is shown after the reload', onMenu);
    assertEqual(back.pi, kept.pi, 'pi balance after the reload');
    assertEqual(back.school.currentExam, kept.school.currentExam, 'exam counter after the reload');
    assert(back.piLabel.includes(String(kept.pi)), `the pi label "${back.piLabel}" does not show ${kept.pi}`);
    await game.shot(shots, '09-reloaded');
  });

  await step('an exam left through the menu comes back as it was after a reload', async () => {
    await game.tap((await game.state()).elements.menuPlayBtn);
    const exam = await game.until('the exam buttons are revealed', buttonsRevealed);
    // Half done, when the exam has boards enough: its solved boards must come back solved.
    if (exam.boards.filter((b) => !b.solved).length > 1) {
      await solveOne(game);
      await steadyPi(game);
    }
    const left = await game.state();
    await game.tap(left.elements.gameMenuBtn);
    const menu = await game.until('the menu is shown', onMenu);
    assert(menu.school.hasSavedLevel, `leaving the exam saved nothing (${JSON.stringify(examSnapshot(left))})`);
    await game.load();
    await game.until('the menu is shown after the reload', onMenu);
    await game.tap((await game.state()).elements.menuPlayBtn);
    const resumed = await game.until('the exam buttons are revealed', buttonsRevealed);
    assertEqual(examSnapshot(resumed), examSnapshot(left), 'the resumed exam');
    await game.shot(shots, '10-resumed');
  });

  await step('an exam code after the address opens its exam, once', async () => {
    await game.tap((await game.state()).elements.gameMenuBtn);
    const before = await game.until('the menu is shown', onMenu);
    // The address changes without a history entry, so that the back navigation below finds its own.
    await game.page.evaluate(() => history.replaceState(null, '', '#not-a-code'));
    // The refusal shows in the code box, over the menu, as a code typed there would.
    await game.page.waitForSelector('#code-box', { state: 'visible' });
    const refused = await game.state();
    assert(onMenu(refused) && !refused.codedExam, 'a bad code left the menu');
    assertEqual(refused.pi, before.pi, 'a refused code changed the balance');
    assertEqual(await codeTyped(game), 'not-a-code', 'the refused code in the box');
    await game.page.click('#code-cancel');
    const code = '327L8P2325S4PQ';  // the first exam of the first school
    await game.page.evaluate((c) => history.replaceState(null, '', '#' + c), code);
    const opened = await game.until('the coded exam is shown', (s) => s.screens.game && s.codedExam);
    assertEqual(opened.examCode, code, 'the exam shown');
    assertEqual(await game.page.evaluate(() => location.hash), '', 'the code left in the address');
    await game.shot(shots, '11-exam-from-code');
    await game.tap(opened.elements.gameMenuBtn);
    await game.until('the menu is shown', onMenu);
  });

  await step('Escape and the browser back navigation are the back key', async () => {
    const exitShown = async () => shown(await game.state(), 'exitPanel');
    assert(!(await exitShown()), 'the exit panel is open already');
    await game.page.press('Escape');
    await game.until('Escape opens the exit panel', (s) => shown(s, 'exitPanel'));
    await game.shot(shots, '11-exit-panel');
    await game.page.press('Escape');
    await game.until('Escape closes the exit panel', (s) => !shown(s, 'exitPanel'));
    await game.page.goBack();
    const opened = await game.until('back opens the exit panel', (s) => shown(s, 'exitPanel'));
    const at = await game.page.url();
    assert(at.startsWith(url), `back left the game for ${at}`);
    await game.tap(opened.elements.exitNoBtn);
    await game.until('"no" closes the exit panel', (s) => !shown(s, 'exitPanel'));
  });

  await step('a translucent group is faded as one, each part covered once', async () => {
    // Drawn between two frames, synchronously, so that the game's own frame cannot interleave;
    // read back where the picture stands (its logical screen is 720 wide upright).
    const picture = (await game.state()).screen;
    const grey = await game.page.evaluate((picture) => {
      const canvas = document.getElementById('game');
      const ctx = canvas.getContext('2d');
      const perCss = canvas.width / canvas.getBoundingClientRect().width;
      const scale = picture.w * perCss / 720;
      const offsetX = picture.left * perCss, offsetY = picture.top * perCss;
      const red = (x, y) => ctx.getImageData(Math.round(x * scale + offsetX), Math.round(y * scale + offsetY), 1, 1).data[0];
      const web = SumtrailWeb;
      web.fillRect(100, 100, 300, 300, 0, 0, 0, 1);
      web.beginGroup(0.5);
      web.fillRect(100, 100, 100, 100, 1, 1, 1, 1);
      web.fillRect(150, 100, 100, 100, 1, 1, 1, 1);  // overlaps the first
      web.beginGroup(0.5);
      web.fillCircle(150, 300, 40, 1, 1, 1, 1);
      web.endGroup();
      web.endGroup();
      const once = { left: red(125, 150), overlap: red(175, 150), right: red(225, 150), nested: red(150, 300) };
      // A later group over the same place draws only what it is given: the layer was cleared.
      web.beginGroup(1);
      web.fillRect(100, 100, 300, 300, 0, 0, 0, 0);
      web.endGroup();
      return { ...once, again: red(175, 150) };
    }, picture);
    const near = (value, expected) => Math.abs(value - expected) <= 2;
    assert(near(grey.left, 128) && near(grey.overlap, 128) && near(grey.right, 128),
      `the overlap of two parts shows through: ${JSON.stringify(grey)}`);
    assert(near(grey.nested, 64), `a group inside a group is not faded by both: ${JSON.stringify(grey)}`);
    assert(near(grey.again, 128), `a layer kept an earlier group's drawing: ${JSON.stringify(grey)}`);
  });

  await step('after the first visit the game plays offline', async () => {
    await game.page.waitForFunction(() => navigator.serviceWorker.controller !== null);
    await context.setOffline(true);
    try {
      await game.load();
      const s = await game.until('the menu is shown offline', onMenu);
      await game.tap(s.elements.menuPlayBtn);
      await game.until('the exam buttons are revealed offline', buttonsRevealed);
      await game.shot(shots, '12-offline');
    } finally {
      await context.setOffline(false);
    }
  });

  await step('the page reports no errors', async () => {
    assertEqual(game ? (await game.errors()) : ['the page never opened'], [], 'page errors');
  });
  await context.close();
}

// Storage that throws: blocked outright, or a full quota on every write.
const kRefusals = {
  blocked: () => Object.defineProperty(window, 'localStorage', {
    get() { throw new DOMException('The operation is insecure.', 'SecurityError'); },
  }),
  full: () => { Storage.prototype.setItem = function () { throw new DOMException('The quota has been exceeded.', 'QuotaExceededError'); }; },
};

async function refusedStorage(engine, url, kind, shotName) {
  await step(`storage ${kind}: play goes on and a notice says progress is not kept`, async () => {
    const context = await engine.newContext(kPhone);
    try {
      await context.addInitScript(kRefusals[kind]);
      const game = await GamePage.open(context, url);
      const menu = await game.until('the menu is shown', onMenu, 20000);
      assert(!menu.progressKept, 'the store claims to keep progress');
      assert(await game.page.visible('#storage-notice'), 'no notice about progress');
      await game.tap(menu.elements.menuPlayBtn);
      await solveOne(game);
      const paid = await steadyPi(game);
      assert(paid.pi > 0, 'the solve paid no pi in memory');
      await game.shot(shots, shotName);
      assertEqual(await game.errors(), [], 'page errors');
    } finally {
      await context.close();
    }
  });
}

const report = { sizes: sizes() };
const server = await serve(site);
const engine = await launchEngine(server);
try {
  await compressedCopies(server.url);
  await playerSession(engine, server, report);
  await refusedStorage(engine, server.url, 'blocked', '13-storage-blocked');
  await refusedStorage(engine, server.url, 'full', '14-storage-full');
  await phoneSizes(engine, server.url);
  await screenReaderSuite(engine, server.url);
  await sessionEnd(engine, server.url);
  await storeSuite(engine, server.url);
  await codesSuite(engine, server.url);
  await languagesSuite(engine, server.url);
  await canvasPainterSuite(engine, server.url);
  await monkeySuite(engine, server.url);
} finally {
  await engine.close();
  await server.close();
}

const failed = results.filter((r) => !r.ok).length, skipped = results.filter((r) => r.skipped).length;
for (const [file, size] of Object.entries(report.sizes))
  console.log(`[${engineName}] ${file}: ${size.bytes} bytes, ${size.gzipped} gzipped, ${size.brotli} brotli`);
if (report.firstFrameMs !== undefined) console.log(`[${engineName}] navigation to first frame: ${report.firstFrameMs.toFixed(0)} ms`);
if (report.firstVisitBytes !== undefined) console.log(`[${engineName}] first visit: ${report.firstVisitBytes} bytes downloaded`);
if (existsSync(shots)) console.log(`[${engineName}] screenshots: ${shots} (${readdirSync(shots).filter((f) => f.endsWith('.png')).length} files)`);
console.log(`${results.length - failed - skipped} passed, ${failed} failed, ${skipped} skipped`);
process.exit(failed ? 1 : 0);
