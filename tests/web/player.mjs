// What a player sees and does, read from and sent to the page: the screens, the boards'
// formulas, and drags through them as a player who knows the answer.
import { assert, assertEqual, shots } from './harness.mjs';

export const shown = (state, name) => Boolean(state.elements[name] && state.elements[name].visible);
export const onMenu = (s) => s.screens.menu && !s.screens.splash && !s.screens.game && shown(s, 'menuPlayBtn');
export const buttonsRevealed = (s) =>
  s.screens.game && s.examStart && s.numberBtns.length > 0 && [...s.numberBtns, ...s.signBtns].every((b) => b.visible);

// Whether two rectangles ({ left, top, w, h }) share more than an edge.
export const overlap = (a, b) => Math.min(a.left + a.w, b.left + b.w) - Math.max(a.left, b.left) > 0.5 &&
  Math.min(a.top + a.h, b.top + b.h) - Math.max(a.top, b.top) > 0.5;

// The page's quiet line, shown over the picture, must stand inside it and over no control.
export async function checkQuietLine(game, what) {
  const state = await game.state();
  const box = await game.page.box('#quiet-line');
  const line = { left: box.x, top: box.y, w: box.width, h: box.height };
  const { screen } = state;
  assert(line.left >= screen.left - 0.5 && line.top >= screen.top - 0.5 && line.left + line.w <= screen.left + screen.w + 0.5 &&
    line.top + line.h <= screen.top + screen.h + 0.5, `${what}: the quiet line ${JSON.stringify(line)} outside the picture`);
  assertEqual(state.taken.filter((c) => overlap(c, line)).map((c) => c.name), [],
    `${what}: controls, buttons and captions under the quiet line`);
}

// The buttons that spell a board's formula, each number and sign button used once.
export function formulaPath(state, board) {
  const used = new Set();
  return [...board.formul].map((ch, i) => {
    const pool = i % 2 === 0 ? state.numberBtns : state.signBtns;
    const button = pool.find((b) => !used.has(b) && (i % 2 === 0 ? b.value === Number(ch) : b.sign === ch));
    assert(button, `no free button shows ${ch} for the formula ${board.formul} of board ${board.score}`);
    used.add(button);
    return button;
  });
}

// The page must never scroll or zoom, whatever the finger does.
export async function expectStill(game, what) {
  const v = await game.viewport();
  assertEqual(v, { scrollX: 0, scrollY: 0, scrollTop: 0, scale: 1, offsetLeft: 0, offsetTop: 0 }, `${what}: the page moved`);
}

// Drags through the formula of the first unsolved board, as a player who knows it.
export async function solveOne(game, { shotName } = {}) {
  const state = await game.until('the exam buttons are revealed', buttonsRevealed);
  const board = state.boards.find((b) => !b.solved && b.visible);
  assert(board, 'no unsolved board is shown');
  const path = formulaPath(state, board);
  let hop = 0;
  await game.drag(path, {
    steps: 5,
    avoid: [...state.numberBtns, ...state.signBtns],
    during: async () => {
      await expectStill(game, 'during a drag');
      if (shotName && ++hop === path.length) await game.shot(shots, shotName);
    },
  });
  await game.until(`board ${board.score} (${board.formul}) is solved`, (s) => s.solveCount === state.solveCount + 1);
  return board;
}

// A board's pi is paid a moment after its solve, owed in the store until then: the balance is
// steady once nothing is owed.
export function steadyPi(game) {
  return game.until('every solve is paid', (s) => !s.progress.UnpaidPi);
}

