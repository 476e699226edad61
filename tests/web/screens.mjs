// The game at the sizes of real phones and tablets, with the insets of their notches and home
// indicators, upright and on their side: nothing cut, every control inside the safe area, large
// enough for a fingertip and clear of the others; a running exam that survives a turn of the
// phone; a card where even the layout for the screen's shape would be too small to play; a
// notice that leaves every control free.
import { GamePage, assert, assertEqual, shots, step } from './harness.mjs';
import { buttonsRevealed, onMenu, shown, solveOne, steadyPi } from './player.mjs';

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
// upright it has room.
const kTooSmall = { width: 600, height: 300, safeArea: { bottom: 30 } };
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

const safeRect = (size) => {
  const inset = { top: 0, right: 0, bottom: 0, left: 0, ...size.safeArea };
  return { left: inset.left, top: inset.top, w: size.width - inset.left - inset.right, h: size.height - inset.top - inset.bottom };
};
const inside = (r, outer) => r.left >= outer.left - 0.5 && r.top >= outer.top - 0.5 &&
  r.left + r.w <= outer.left + outer.w + 0.5 && r.top + r.h <= outer.top + outer.h + 0.5;
const overlap = (a, b) => Math.min(a.left + a.w, b.left + b.w) - Math.max(a.left, b.left) > 0.5 &&
  Math.min(a.top + a.h, b.top + b.h) - Math.max(a.top, b.top) > 0.5;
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

const refuseWrites = () => {
  Storage.prototype.setItem = function () { throw new DOMException('The quota has been exceeded.', 'QuotaExceededError'); };
};

async function openAt(browser, url, size, { full = false } = {}) {
  const context = await browser.newContext({
    viewport: { width: size.width, height: size.height }, deviceScaleFactor: 2, isMobile: true, hasTouch: true,
  });
  await seedProgress(context, kAdvancedProgress);
  if (full) await context.addInitScript(refuseWrites);
  const game = await GamePage.open(context, url, { safeArea: size.safeArea });
  return { context, game };
}

async function playableSize(browser, url, size) {
  const name = `${size.width}x${size.height}`;
  await step(`${name}: the menu and an exam fit the safe area, every control a fingertip wide and free`, async () => {
    const { context, game } = await openAt(browser, url, size);
    try {
      const area = safeRect(size);
      const menu = await game.until('the menu is shown', onMenu);
      checkLayout(menu, area, `${name} menu`);
      await game.shot(shots, `size-${name}-menu`);
      // The first school, finished, is in challenge mode: its challenge buttons show too.
      await game.tap(menu.elements['schoolBtns[0]']);
      const challenge = await game.until('the challenge buttons are shown', (s) => shown(s, 'challengeBtns[0]'));
      checkLayout(challenge, area, `${name} menu in challenge mode`);
      await game.tap(challenge.elements['schoolBtns[6]']);
      await game.tap((await game.until('the last school is selected', (s) => s.school.name === 'Olympiad')).elements.menuPlayBtn);
      const exam = await game.until('the exam buttons are revealed', buttonsRevealed);
      assertEqual(exam.numberBtns.length, 6, 'numbers of an exam of the last school');
      checkLayout(exam, area, `${name} exam`);
      await game.shot(shots, `size-${name}-exam`);
      assertEqual(game.errors, [], 'page errors');
    } finally {
      await context.close();
    }
  });
}

// Turned from upright to its side in the middle of an exam, and back: the exam goes on with its
// solved boards, its clock and its balance, and each layout fits the screen.
async function turnedDuringAnExam(browser, url) {
  await step('a phone turned during an exam keeps the exam, and each way up fits its layout', async () => {
    const upright = kSizes[2], side = kSizes[5];
    const { context, game } = await openAt(browser, url, upright);
    try {
      const menu = await game.until('the menu is shown', onMenu);
      await game.tap(menu.elements.menuPlayBtn);
      await solveOne(game);
      const before = await steadyPi(game);
      await game.cdp.send('Emulation.setSafeAreaInsetsOverride', { insets: side.safeArea });
      await game.page.setViewportSize({ width: side.width, height: side.height });
      const turned = await game.until('the exam is laid out on its side', (s) => s.screen.w > s.screen.h);
      checkLayout(turned, safeRect(side), 'the exam turned on its side');
      assertEqual(turned.boards.map((b) => [b.score, b.solved]), before.boards.map((b) => [b.score, b.solved]), 'the boards');
      assertEqual([turned.examCounter, turned.pi, turned.solveCount], [before.examCounter, before.pi, before.solveCount],
        'the exam counter, the balance and the solves');
      await game.shot(shots, 'turned-844x390-exam');
      await solveOne(game);
      await game.cdp.send('Emulation.setSafeAreaInsetsOverride', { insets: upright.safeArea });
      await game.page.setViewportSize({ width: upright.width, height: upright.height });
      const back = await game.until('the exam is upright again', (s) => s.screen.w < s.screen.h);
      checkLayout(back, safeRect(upright), 'the exam turned upright again');
      assertEqual(back.solveCount, before.solveCount + 1, 'the solve made on its side');
      assertEqual(game.errors, [], 'page errors');
    } finally {
      await context.close();
    }
  });
}

// Even the landscape layout would be too small: a card asks to turn the phone, and the game
// waits under it.
async function tooSmallSize(browser, url, size) {
  const name = `${size.width}x${size.height}`;
  await step(`${name}: a card asks to turn the phone, and the game goes on once it is upright`, async () => {
    const { context, game } = await openAt(browser, url, size);
    try {
      await game.page.waitForSelector('#turn-card', { state: 'visible', timeout: 5000 });
      assertEqual(await game.page.textContent('#turn-card h1'), 'Turn your phone upright', 'the card');
      const waiting = await game.state();
      await game.page.waitForTimeout(500);
      assertEqual((await game.state()).frame, waiting.frame, 'game frames while the card is shown');
      await game.shot(shots, `size-${name}-turn`);
      await game.page.setViewportSize({ width: size.height, height: size.width });
      await game.page.waitForSelector('#turn-card', { state: 'hidden', timeout: 5000 });
      await game.until('the menu is shown upright', onMenu);
      assertEqual(game.errors, [], 'page errors');
    } finally {
      await context.close();
    }
  });
}

// Where a notch hides part of the screen, the picture stands below it and the background
// fills it.
async function underTheNotch(browser, url) {
  await step('the background runs under the notch, the picture stands below it', async () => {
    const size = kSizes[1];
    const { context, game } = await openAt(browser, url, size);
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

// With storage full, the notice says so and stays clear of every control: a press on the lowest
// number button starts a chain.
async function noticeLeavesControlsFree(browser, url) {
  await step('the storage notice covers no control at 320x568', async () => {
    const size = kSizes[0];
    const { context, game } = await openAt(browser, url, size, { full: true });
    try {
      const menu = await game.until('the menu is shown', onMenu);
      await game.tap(menu.elements.menuPlayBtn);
      const exam = await game.until('the exam buttons are revealed', buttonsRevealed);
      await game.page.waitForSelector('#storage-notice', { state: 'visible', timeout: 5000 });
      await game.frames(3);
      const state = await game.state();
      const box = await game.page.locator('#storage-notice').boundingBox();
      const notice = { name: 'notice', left: box.x, top: box.y, w: box.width, h: box.height };
      const covered = state.controls.filter((c) => overlap(c, notice)).map(describe);
      assertEqual(covered, [], 'controls under the notice');
      await game.shot(shots, 'notice-320x568');
      const lowest = state.numberBtns.reduce((a, b) => (b.y > a.y ? b : a));
      await game.touch('touchStart', [lowest]);
      await game.frames(3);
      const pressed = await game.state();
      await game.touch('touchEnd', []);
      await game.frames(3);
      assertEqual(pressed.chain, [lowest.value], `the chain after a press on the number ${lowest.value} at the bottom`);
      assert(exam.numberBtns.length === 6, 'the exam has no bottom row of numbers');
    } finally {
      await context.close();
    }
  });
}

export async function phoneSizes(browser, url) {
  for (const size of kSizes) await playableSize(browser, url, size);
  await turnedDuringAnExam(browser, url);
  await tooSmallSize(browser, url, kTooSmall);
  await underTheNotch(browser, url);
  await noticeLeavesControlsFree(browser, url);
}
