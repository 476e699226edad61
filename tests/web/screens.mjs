// The game at the sizes of real phones and tablets, with the insets of their notches and home
// indicators, upright and on their side: nothing cut, every control inside the safe area, large
// enough for a fingertip and clear of the others; a running exam that survives a turn of the
// phone; a card where even the layout for the screen's shape would be too small to play; a
// notice that leaves every control free.
import { GamePage, assert, assertEqual, can, shots, skip, step } from './harness.mjs';
import { kHangMs } from './engines/page.mjs';
import { buttonsRevealed, checkQuietLine, onMenu, overlap, shown, solveOne, steadyPi } from './player.mjs';

// Insets as such devices report them (a notch or status bar on top, a home indicator below,
// the notch at the side in landscape).
const kSizes = [
  { width: 320, height: 568, safeArea: { top: 20 } },
  { width: 360, height: 640, safeArea: { top: 47 } },
  { width: 390, height: 844, safeArea: { top: 47, bottom: 34 } },
  { width: 430, height: 932, safeArea: { top: 59, bottom: 34 } },
  { width: 768, height: 1024, safeArea: { top: 24, bottom: 20 } },
  { width: 844, height: 390, safeArea: { left: 47, right: 47, bottom: 21 } },
];
// A small phone on its side above a home indicator: too low for the landscape layout, while
// upright it has room. Without insets, a screen as low as the room above the indicator.
const kTooSmall = can.safeArea ? { width: 600, height: 300, safeArea: { bottom: 30 } } : { width: 600, height: 270 };
const kUpright = { width: 300, height: 600 };
const kLeastControl = 44;  // CSS pixels under a fingertip

// A player far into the game: every school up to the last finished, the last one selected, so
// that the exam is of the fullest kind (six numbers, three rows of boards).
const kSchools = ['Primary', 'Middle', 'High', 'College', 'University', 'Academy', 'Olympiad'];
export const kAdvancedProgress = JSON.stringify({
  format: 1,
  values: Object.fromEntries([['SchoolIndex', kSchools.length - 1], ['PiCount', 120],
    ...kSchools.slice(0, -1).map((s) => [`${s}Finished`, 1])]),
});
export async function seedProgress(context, doc) {
  await context.addInitScript((text) => {
    if (localStorage.getItem('sumtrail.progress') === null) localStorage.setItem('sumtrail.progress', text);
  }, doc);
}

// An engine that cannot emulate the insets shows each size whole, and the steps say so.
const insets = (size) => (can.safeArea ? size.safeArea : undefined);
const kInsetsNote = can.safeArea ? '' : ' (no insets emulated here)';

// A size the engine's window cannot take is said to be skipped.
const kNarrowNote = `the engine's window is never narrower than ${can.leastWidth} px`;
const tooNarrow = (...sizes) => sizes.some((size) => size.width < (can.leastWidth ?? 0));

const safeRect = (size) => {
  const inset = { top: 0, right: 0, bottom: 0, left: 0, ...insets(size) };
  return { left: inset.left, top: inset.top, w: size.width - inset.left - inset.right, h: size.height - inset.top - inset.bottom };
};
const inside = (r, outer) => r.left >= outer.left - 0.5 && r.top >= outer.top - 0.5 &&
  r.left + r.w <= outer.left + outer.w + 0.5 && r.top + r.h <= outer.top + outer.h + 0.5;
// A phone upright and taller than 9:16 (up to the tallest logical screen, 720 x 1728) is filled
// from the top of its safe area to the bottom: no band above or below the picture.
function checkFilled(state, area, what) {
  const shape = area.w / area.h;
  if (shape >= 9 / 16 || shape < 720 / 1728) return;
  assert(Math.abs(state.screen.top - area.top) < 1 && Math.abs(state.screen.h - area.h) < 1.5,
    `${what}: the picture ${describe(state.screen)} leaves bands in ${describe(area)}`);
}
const describe = (r) => `${r.name ?? ''}(${[r.left, r.top, r.w, r.h].map((v) => v.toFixed(1)).join(', ')})`;

const within = (r, outer) => {
  const left = Math.max(r.left, outer.left), top = Math.max(r.top, outer.top);
  return { name: r.name, left, top, w: Math.min(r.left + r.w, outer.left + outer.w) - left,
    h: Math.min(r.top + r.h, outer.top + outer.h) - top };
};

// What must hold on every screen: the picture is whole inside the safe area; the part of each
// control on the picture is at least a fingertip wide and high; no two take the same touch.
export function checkLayout(state, area, what) {
  assert(inside(state.screen, area), `${what}: the picture ${describe(state.screen)} is cut by ${describe(area)}`);
  const faults = [];
  state.controls.forEach((c, i) => {
    const reachable = within(c, state.screen);
    if (Math.min(reachable.w, reachable.h) < kLeastControl - 0.01) faults.push(`${describe(reachable)} smaller than ${kLeastControl} px`);
    for (const d of state.controls.slice(i + 1)) if (overlap(c, d)) faults.push(`${describe(c)} overlaps ${describe(d)}`);
  });
  assertEqual(faults, [], `${what}: controls`);
}

// A browser that refused to keep the storage of a game not installed: the menu shows the quiet
// line that says so.
const refusedToKeep = () => {
  if (localStorage.getItem('sumtrail.persistence') === null) localStorage.setItem('sumtrail.persistence', 'refused');
};

const refuseWrites = () => {
  Storage.prototype.setItem = function () { throw new DOMException('The quota has been exceeded.', 'QuotaExceededError'); };
};

async function openAt(engine, url, size, { full = false, refused = false } = {}) {
  const context = await engine.newContext({
    viewport: { width: size.width, height: size.height }, deviceScaleFactor: 2, isMobile: true, hasTouch: true,
  });
  await seedProgress(context, kAdvancedProgress);
  if (full) await context.addInitScript(refuseWrites);
  if (refused) await context.addInitScript(refusedToKeep);
  const game = await GamePage.open(context, url, { safeArea: insets(size) });
  return { context, game };
}

async function playableSize(engine, url, size) {
  const name = `${size.width}x${size.height}`;
  const title = `${name}: the menu and an exam fit the safe area, every control a fingertip wide and free, the quiet line over none${kInsetsNote}`;
  if (tooNarrow(size)) return skip(title, kNarrowNote);
  await step(title, async () => {
    const { context, game } = await openAt(engine, url, size, { refused: true });
    try {
      const area = safeRect(size);
      const menu = await game.until('the menu is shown', onMenu);
      checkLayout(menu, area, `${name} menu`);
      checkFilled(menu, area, `${name} menu`);
      await game.page.waitForSelector('#quiet-line', { state: 'visible' });
      await checkQuietLine(game, `${name} menu`);
      await game.shot(shots, `size-${name}-menu`);
      // The first school, finished, is in challenge mode: its challenge buttons show too.
      await game.tap(menu.elements['schoolBtns[0]']);
      const challenge = await game.until('the challenge buttons are shown', (s) => shown(s, 'challengeBtns[0]'));
      checkLayout(challenge, area, `${name} menu in challenge mode`);
      assertEqual(await game.page.visible('#quiet-line'), false, 'the quiet line after a touch');
      await game.tap(challenge.elements['schoolBtns[6]']);
      await game.tap((await game.until('the last school is selected', (s) => s.school.name === 'Olympiad')).elements.menuPlayBtn);
      const exam = await game.until('the exam buttons are revealed', buttonsRevealed);
      assertEqual(await game.page.visible('#quiet-line'), false, 'the quiet line during the exam');
      assertEqual(exam.numberBtns.length, 6, 'numbers of an exam of the last school');
      checkLayout(exam, area, `${name} exam`);
      checkFilled(exam, area, `${name} exam`);
      await game.shot(shots, `size-${name}-exam`);
      assertEqual(await game.errors(), [], 'page errors');
    } finally {
      await context.close();
    }
  });
}

// Turned from upright to its side in the middle of an exam, and back: the exam goes on with its
// solved boards, its clock and its balance, and each layout fits the screen.
async function turnedDuringAnExam(engine, url) {
  const upright = kSizes[2], side = kSizes[5];
  const title = `a phone turned during an exam keeps the exam, and each way up fits its layout${kInsetsNote}`;
  if (tooNarrow(upright, side)) return skip(title, kNarrowNote);
  await step(title, async () => {
    const { context, game } = await openAt(engine, url, upright);
    try {
      const menu = await game.until('the menu is shown', onMenu);
      await game.tap(menu.elements.menuPlayBtn);
      await solveOne(game);
      const before = await steadyPi(game);
      if (can.safeArea) await game.page.setSafeArea(side.safeArea);
      await game.page.resize(side.width, side.height);
      const turned = await game.until('the exam is laid out on its side', (s) => s.screen.w > s.screen.h);
      checkLayout(turned, safeRect(side), 'the exam turned on its side');
      assertEqual(turned.boards.map((b) => [b.score, b.solved]), before.boards.map((b) => [b.score, b.solved]), 'the boards');
      assertEqual([turned.examCounter, turned.pi, turned.solveCount], [before.examCounter, before.pi, before.solveCount],
        'the exam counter, the balance and the solves');
      await game.shot(shots, 'turned-844x390-exam');
      await solveOne(game);
      if (can.safeArea) await game.page.setSafeArea(upright.safeArea);
      await game.page.resize(upright.width, upright.height);
      const back = await game.until('the exam is upright again', (s) => s.screen.w < s.screen.h);
      checkLayout(back, safeRect(upright), 'the exam turned upright again');
      assertEqual(back.solveCount, before.solveCount + 1, 'the solve made on its side');
      assertEqual(await game.errors(), [], 'page errors');
    } finally {
      await context.close();
    }
  });
}

// Even the landscape layout would be too small: a card asks to turn the phone, and the game
// waits under it.
async function tooSmallSize(engine, url, size) {
  const name = `${size.width}x${size.height}`;
  const title = `${name}: a card asks to turn the phone, and the game goes on once it is upright${kInsetsNote}`;
  if (tooNarrow(size, kUpright)) return skip(title, kNarrowNote);
  await step(title, async () => {
    const { context, game } = await openAt(engine, url, size);
    try {
      await game.page.waitForSelector('#turn-card', { state: 'visible' });
      assertEqual(await game.page.text('#turn-card h1'), 'Turn your phone upright', 'the card');
      const waiting = await game.state();
      await game.frames(30);  // the page's own frames go on
      assertEqual((await game.state()).frame, waiting.frame, 'game frames while the card is shown');
      await game.shot(shots, `size-${name}-turn`);
      await game.page.resize(kUpright.width, kUpright.height);
      await game.page.waitForSelector('#turn-card', { state: 'hidden' });
      await game.until('the menu is shown upright', onMenu);
      assertEqual(await game.errors(), [], 'page errors');
    } finally {
      await context.close();
    }
  });
}

// Where a notch hides part of the screen, the picture stands below it and the background
// fills it.
async function underTheNotch(engine, url) {
  const name = 'the background runs under the notch, the picture stands below it';
  if (!can.safeArea) return skip(name, 'the engine has no notch to emulate');
  await step(name, async () => {
    const size = kSizes[1];
    const { context, game } = await openAt(engine, url, size);
    try {
      const menu = await game.until('the menu is shown', onMenu);
      assert(menu.screen.top >= size.safeArea.top - 0.5, `the picture starts at ${menu.screen.top}, under the notch`);
      const edge = await game.page.evaluate(() => {
        const canvas = document.getElementById('game');
        return Array.from(canvas.getContext('2d').getImageData(canvas.width / 2, 4, 1, 1).data.slice(0, 3));
      });
      assertEqual(edge, [0x0d, 0x10, 0x20], 'the colour under the notch');
      await game.shot(shots, 'notch-360x640');
    } finally {
      await context.close();
    }
  });
}

// A page wider than the widest landscape screen (1728 x 720), with the insets of a notch at its
// sides where the engine has them: the picture stands letterboxed between two bars.
const kLetterboxed = { width: 1000, height: 390, safeArea: { left: 47, right: 47 } };
const kBackdrop = [0x05, 0x06, 0x0e], kBackdropAlpha = 0.8;

// Canvas pixels (r, g, b) at CSS points of the page; the canvas covers the whole page.
function canvasPixels(game, points) {
  return game.page.evaluate((at) => {
    const canvas = document.getElementById('game'), perCss = canvas.width / canvas.getBoundingClientRect().width;
    const context = canvas.getContext('2d');
    return at.map(([x, y]) => Array.from(context.getImageData(Math.floor(x * perCss), Math.floor(y * perCss), 1, 1).data.slice(0, 3)));
  }, points);
}
const near = (a, b, by) => a.every((v, i) => Math.abs(v - b[i]) <= by);

// Waits for frames until the pixels at `points` are `expected` (each within `by`).
async function untilPixels(game, what, points, expected, by) {
  const end = Date.now() + kHangMs;
  let last;
  while (Date.now() < end) {
    last = await canvasPixels(game, points);
    if (last.every((c, i) => near(c, expected[i], by))) return;
    await game.frames(3);
  }
  throw new Error(`timed out waiting until ${what}: ${JSON.stringify(last)}, not ${JSON.stringify(expected)}`);
}

// The background runs on into the bars, its glows uncut at the picture's edges, and a panel's
// dimming covers the bars too; once it closes they show the background again.
async function barsUnderTheBackground(engine, url) {
  const name = `${kLetterboxed.width}x${kLetterboxed.height}: the background and a panel's dimming cover the bars beside the picture${kInsetsNote}`;
  await step(name, async () => {
    const { context, game } = await openAt(engine, url, kLetterboxed);
    try {
      const menu = await game.until('the menu is shown', onMenu);
      const { left, top, w, h } = menu.screen;
      assert(left >= 8, `no bar beside the picture ${describe(menu.screen)}`);
      // Rows over the picture's height, each sampled just outside either edge and just inside.
      const rows = Array.from({ length: 24 }, (_, i) => top + (h * (i + 0.5)) / 24);
      const edges = (dx) => rows.flatMap((y) => [[left - dx, y], [left + dx, y], [left + w + dx, y], [left + w - dx, y]]);
      const [outsideAndIn, middles] = [await canvasPixels(game, edges(3)), await canvasPixels(game, rows.map((y) => [left / 2, y]))];
      const cuts = [];
      for (let i = 0; i < outsideAndIn.length; i += 2)
        if (!near(outsideAndIn[i], outsideAndIn[i + 1], 4)) cuts.push(`${edges(3)[i].map(Math.round)}: ${outsideAndIn[i]} beside ${outsideAndIn[i + 1]}`);
      assertEqual(cuts, [], 'the bars beside the background just inside the picture');
      await game.shot(shots, 'bars-menu');

      await game.tap(menu.elements.recordsOpenBtn);
      await game.until('the records panel is shown', (s) => shown(s, 'recordsPanel'));
      const dimmed = middles.map((c) => c.map((v, k) => Math.round(v * (1 - kBackdropAlpha) + kBackdrop[k] * kBackdropAlpha)));
      await untilPixels(game, 'the bars are dimmed', rows.map((y) => [left / 2, y]), dimmed, 3);
      await game.shot(shots, 'bars-records');

      await game.tap((await game.state()).elements.recordsCloseBtn);
      await game.until('the records panel is closed', (s) => !shown(s, 'recordsPanel'));
      await untilPixels(game, 'the bars show the background again', rows.map((y) => [left / 2, y]), middles, 1);
    } finally {
      await context.close();
    }
  });
}

// With storage full, the notice says so and stays clear of every control: a press on the lowest
// number button starts a chain.
async function noticeLeavesControlsFree(engine, url) {
  const size = kSizes[0];
  const title = `the storage notice covers no control at 320x568${kInsetsNote}`;
  if (tooNarrow(size)) return skip(title, kNarrowNote);
  await step(title, async () => {
    const { context, game } = await openAt(engine, url, size, { full: true });
    try {
      const menu = await game.until('the menu is shown', onMenu);
      await game.tap(menu.elements.menuPlayBtn);
      const exam = await game.until('the exam buttons are revealed', buttonsRevealed);
      await game.page.waitForSelector('#storage-notice', { state: 'visible' });
      await game.frames(3);
      const state = await game.state();
      const box = await game.page.box('#storage-notice');
      const notice = { name: 'notice', left: box.x, top: box.y, w: box.width, h: box.height };
      const covered = state.controls.filter((c) => overlap(c, notice)).map(describe);
      assertEqual(covered, [], 'controls under the notice');
      await game.shot(shots, 'notice-320x568');
      const lowest = state.numberBtns.reduce((a, b) => (b.y > a.y ? b : a));
      await game.fingerDown(lowest);
      await game.frames(3);
      const pressed = await game.state();
      await game.fingerUp(lowest);
      await game.frames(3);
      assertEqual(pressed.chain, [lowest.value], `the chain after a press on the number ${lowest.value} at the bottom`);
      assert(exam.numberBtns.length === 6, 'the exam has no bottom row of numbers');
    } finally {
      await context.close();
    }
  });
}

export async function phoneSizes(engine, url) {
  for (const size of kSizes) await playableSize(engine, url, size);
  await turnedDuringAnExam(engine, url);
  await tooSmallSize(engine, url, kTooSmall);
  await underTheNotch(engine, url);
  await barsUnderTheBackground(engine, url);
  await noticeLeavesControlsFree(engine, url);
}
