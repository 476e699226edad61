// What a player sees and does, read from and sent to the page: the screens, the boards'
// formulas, and drags through them as a player who knows the answer.
import { assert, assertEqual, shots } from './harness.mjs';

export const shown = (state, name) => Boolean(state.elements[name] && state.elements[name].visible);
export const onMenu = (s) => s.screens.menu && !s.screens.splash && !s.screens.game && shown(s, 'menuPlayBtn');
export const buttonsRevealed = (s) =>
  s.screens.game && s.examStart && s.numberBtns.length > 0 && [...s.numberBtns, ...s.signBtns].every((b) => b.visible);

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

// A board's pi is paid 0.75 s after its solve; the balance is then steady.
export async function steadyPi(game) {
  let last = (await game.state()).pi;
  for (;;) {
    await game.page.waitForTimeout(1200);
    const now = await game.state();
    if (now.pi === last) return now;
    last = now.pi;
  }
}

