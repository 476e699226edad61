// What the browser's store keeps: copies it cannot read are kept aside and the player is told
// once; with the game open in two tabs, one plays and nothing that either earned is lost.
import { GamePage, assert, assertEqual, kPhone, shots, step } from './harness.mjs';
import { onMenu, solveOne, steadyPi } from './player.mjs';

const kMain = 'sumtrail.progress', kPrevious = 'sumtrail.progress.previous';

async function unreadableProgress(engine, url) {
  await step('unreadable stored copies are kept aside, and the player is told once', async () => {
    const context = await engine.newContext(kPhone);
    try {
      await context.addInitScript(([main, previous]) => {
        if (sessionStorage.getItem('seeded')) return;
        sessionStorage.setItem('seeded', '1');
        localStorage.setItem(main, '{"format":1,"values":{"PiCount":');
        localStorage.setItem(previous, 'not a document');
      }, [kMain, kPrevious]);
      const game = await GamePage.open(context, url);
      await game.until('the menu is shown', onMenu);
      await game.page.waitForSelector('#storage-notice', { state: 'visible', timeout: 5000 });
      assertEqual(await game.page.text('#storage-notice'), 'Unreadable saved progress was kept aside.', 'the notice');
      await game.shot(shots, 'store-unreadable');
      const stored = () => game.page.evaluate(() => Object.fromEntries(Object.keys(localStorage).sort()
        .filter((k) => k.includes('unreadable')).map((k) => [k, localStorage.getItem(k)])));
      const aside = {
        'sumtrail.progress.previous.unreadable-1': 'not a document',
        'sumtrail.progress.unreadable-1': '{"format":1,"values":{"PiCount":',
      };
      assertEqual(await stored(), aside, 'the copies kept aside');
      await game.load();
      await game.until('the menu is shown after a reload', onMenu);
      await game.frames(10);
      assertEqual(await game.page.visible('#storage-notice'), false, 'the notice shown again after a reload');
      assertEqual(await stored(), aside, 'the copies kept aside after a reload');
      assertEqual(await game.errors(), [], 'page errors');
    } finally {
      await context.close();
    }
  });
}

const tabCardShown = (game) => game.page.waitForSelector('#tab-card', { state: 'visible', timeout: 10000 });

// "PLAY HERE" on the card, in the tab the player brought to the front; a tab whose game had
// run reloads to read the store again.
async function playHere(game, { reloads }) {
  await game.page.bringToFront();
  const press = () => game.page.click('#tab-card button');
  if (reloads) await game.page.newDocumentAfter(press);
  else await press();
  await game.page.waitForFunction(() => window.sumtrail && window.sumtrail.firstFrameMs !== null, null, { timeout: 30000 });
  return game.until('the menu is shown in the tab that plays here', onMenu);
}

async function earn(game) {
  const menu = await game.until('the menu is shown before an exam', onMenu);
  await game.tap(menu.elements.menuPlayBtn);
  await solveOne(game);
  const paid = await steadyPi(game);
  assert(paid.pi > menu.pi, `the solve paid no pi (${paid.pi})`);
  return paid.pi;
}

async function twoTabs(engine, url) {
  await step('two tabs: one plays at a time, the other takes over, and nothing either earned is lost', async () => {
    const context = await engine.newContext(kPhone);
    try {
      const a = await GamePage.open(context, url);
      const earnedInA = await earn(a);

      const b = await GamePage.open(context, url, { start: false });
      await tabCardShown(b);
      await b.shot(shots, 'tabs-other-tab');
      const fromB = await playHere(b, { reloads: false });
      assertEqual(fromB.pi, earnedInA, 'pi in the tab that took over');
      await tabCardShown(a);
      const stopped = (await a.state()).frame;
      await a.page.waitForTimeout(300);
      assertEqual((await a.state()).frame, stopped, 'frames of the tab that lost the store');

      const earnedInBoth = await earn(b);
      const back = await playHere(a, { reloads: true });
      assertEqual(back.pi, earnedInBoth, 'pi in the first tab once it takes over again');
      await tabCardShown(b);
      await a.load();
      assertEqual((await a.until('the menu is shown after a reload', onMenu)).pi, earnedInBoth, 'pi after a reload');
      assertEqual([...await a.errors(), ...await b.errors()], [], 'page errors');
    } finally {
      await context.close();
    }
  });
}

export async function storeSuite(engine, url) {
  await unreadableProgress(engine, url);
  await twoTabs(engine, url);
}
