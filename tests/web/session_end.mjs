// The browser's back button and the end of a session: back toggles the exit panel however
// fast it is pressed, only the panel's YES leaves, and a tab of its own ends on a clean card.
import { GamePage, assert, assertEqual, can, kPhone, pressByKeys, seeded, shots, skip, step } from './harness.mjs';
import { onMenu, shown } from './player.mjs';

// Presses 40 ms apart while the page is busy for a moment, as a slow phone is, so that each
// press arrives before the page has answered the one before.
async function quickPresses(game, count) {
  const busy = game.page.evaluate(() => new Promise((done) => setTimeout(() => {
    const end = performance.now() + 400;
    while (performance.now() < end);
    done();
  }, 0))).catch(() => {});  // a page that the presses left ends the wait with it
  const presses = [];
  for (let i = 0; i < count; i++) {
    presses.push(game.page.pressBack().catch(() => {}));  // once the game is left, the url says so
    await new Promise((wait) => setTimeout(wait, 40));
  }
  await Promise.all([...presses, busy]);
}

const exitShown = (s) => shown(s, 'exitPanel');

async function quickBackPresses(engine, url) {
  await step('back pressed three times 40 ms apart toggles the exit panel three times; only YES leaves', async () => {
    const context = await engine.newContext(kPhone);
    try {
      const before = 'data:text/html,<title>before</title><link rel="icon" href="data:,">';  // the page the player came from
      const game = await GamePage.open(context, url, { from: before });
      const menu = await game.until('the menu is shown', onMenu);
      await game.tap(menu.elements.schoolNameText);  // the player's first touch, on no control
      await game.page.evaluate(() => {
        window.backsArrived = 0;
        addEventListener('popstate', () => window.backsArrived++);
      });
      await quickPresses(game, 3);
      // Each press has arrived once the page has seen its entry popped, or another page is shown.
      await game.page.waitForFunction(() => window.backsArrived === undefined || window.backsArrived >= 3);
      await game.frames(5);  // the game takes one press a frame
      const at = await game.page.url();
      assert(at === seeded(url), `three quick presses of back left the game for ${at}`);
      const open = await game.until('the exit panel is open', exitShown);
      await game.shot(shots, 'back-three-presses');
      assertEqual(await game.errors(), [], 'page errors');
      const leaving = game.page.waitForURL(before);
      await game.fingerDown(open.elements.exitYesBtn);  // a tap whose end leaves the page
      await game.frames(3);
      await game.fingerUp(open.elements.exitYesBtn);
      await leaving;
    } finally {
      await context.close();
    }
  });
}

async function endCard(engine, url) {
  const name = 'YES in a tab of its own ends on a card with the game\'s name and a way to play again by the keys';
  if (!can.forgetHistory) return skip(name, 'the engine opens no tab without a page before the game');
  await step(name, async () => {
    const context = await engine.newContext(kPhone);
    try {
      const game = await GamePage.open(context, url);
      await game.page.forgetHistory();  // the tab has no page before the game
      await game.until('the menu is shown', onMenu);
      await game.page.press('Escape');
      const open = await game.until('the exit panel is open', exitShown);
      await game.tap(open.elements.exitYesBtn);
      await game.page.waitForSelector('#ended', { state: 'visible' });
      await game.page.waitForFunction(() => {  // the game gone from under the card
        const canvas = document.getElementById('game');
        return !canvas || canvas.getClientRects().length === 0 || getComputedStyle(canvas).visibility === 'hidden';
      });
      const card = await game.page.evaluate(() => {
        const ended = document.getElementById('ended').getBoundingClientRect();
        const visible = (id) => { const e = document.getElementById(id); return !!e && e.getClientRects().length > 0 && getComputedStyle(e).visibility !== 'hidden'; };
        return {
          covers: ended.left <= 0 && ended.top <= 0 && ended.right >= innerWidth && ended.bottom >= innerHeight,
          canvas: visible('game'),
          title: document.querySelector('#ended h1').textContent,
          button: document.querySelector('#ended button').textContent,
        };
      });
      assertEqual(card, { covers: true, canvas: false, title: 'Sumtrail', button: 'PLAY AGAIN' }, 'the end card');
      await game.shot(shots, 'session-ended');
      await pressByKeys(game.page, '#ended button');
      await game.page.waitForFunction(() => window.sumtrail && window.sumtrail.firstFrameMs !== null);
      await game.until('the menu is shown again', onMenu);
      assertEqual(await game.errors(), [], 'page errors');
    } finally {
      await context.close();
    }
  });
}

export async function sessionEnd(engine, url) {
  await quickBackPresses(engine, url);
  await endCard(engine, url);
}
