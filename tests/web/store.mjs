// What the browser's store keeps: copies it cannot read are kept aside and the player is told
// once; with the game open in two tabs, one plays and nothing that either earned is lost.
import { GamePage, assert, assertEqual, kPhone, shots, step } from './harness.mjs';
import { buttonsRevealed, checkQuietLine, onMenu, solveOne, steadyPi } from './player.mjs';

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
      await game.page.waitForSelector('#storage-notice', { state: 'visible' });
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

const tabCardShown = (game) => game.page.waitForSelector('#tab-card', { state: 'visible' });

// "PLAY HERE" on the card, in the tab the player brought to the front; a tab whose game had
// run reloads to read the store again.
async function playHere(game, { reloads }) {
  await game.page.bringToFront();
  const press = () => game.page.click('#tab-card button');
  if (reloads) await game.page.newDocumentAfter(press);
  else await press();
  await game.page.waitForFunction(() => window.sumtrail && window.sumtrail.firstFrameMs !== null);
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
      await b.frames(20);  // the tab in front plays on meanwhile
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

// The browsers' answers to the question to keep the site's storage, and one without it. Each
// asking is counted in sessionStorage, which a reload keeps.
const kPersistence = {
  granted: () => Object.defineProperty(navigator, 'storage', { configurable: true, value: { persist: () => {
    sessionStorage.setItem('asked', Number(sessionStorage.getItem('asked')) + 1);
    return Promise.resolve(true);
  } } }),
  refused: () => Object.defineProperty(navigator, 'storage', { configurable: true, value: { persist: () => {
    sessionStorage.setItem('asked', Number(sessionStorage.getItem('asked')) + 1);
    return Promise.resolve(false);
  } } }),
  missing: () => Object.defineProperty(navigator, 'storage', { configurable: true, value: undefined }),
};
const kNotKeptLine = 'Install the game to keep your progress safe.';

// The quiet line of a refusal waits for the menu: during the exam that earned the pi the answer
// comes and nothing shows or moves; on the menu it stands inside the picture, over no control.
async function toldOnTheMenu(game, examPicture) {
  assertEqual(await game.page.visible('#quiet-line'), false, 'the quiet line during the exam');
  assertEqual((await game.state()).screen, examPicture, 'the picture once the answer came');
  await game.tap((await game.state()).elements.gameMenuBtn);
  await game.until('the menu is shown', onMenu);
  await game.page.waitForSelector('#quiet-line', { state: 'visible' });
  const menu = await game.state();
  assertEqual(menu.screen, examPicture, 'the picture with the quiet line shown');
  assertEqual(await game.page.text('#quiet-line'), kNotKeptLine, 'the quiet line');
  await checkQuietLine(game, 'the menu');
  await game.shot(shots, 'store-not-kept');
  await game.tap(menu.elements.menuPlayBtn);
  await game.until('the exam buttons are revealed', buttonsRevealed);
  assertEqual(await game.page.visible('#quiet-line'), false, 'the quiet line once an exam starts');
}

async function persistence(engine, url, answer) {
  const told = answer === 'refused';
  await step(`asked to keep its storage at the first pi earned, the browser ${answer === 'missing' ? 'that cannot answer' : `that answers ${answer}`}: the answer is kept${told ? ', and the player told once, on the menu' : ''}`, async () => {
    const context = await engine.newContext(kPhone);
    try {
      await context.addInitScript(kPersistence[answer]);
      const game = await GamePage.open(context, url);
      const answered = () => game.page.evaluate(() => [localStorage.getItem('sumtrail.persistence'), Number(sessionStorage.getItem('asked'))]);
      await game.until('the menu is shown', onMenu);
      await game.frames(10);
      assertEqual(await answered(), [null, 0], 'the answer before any progress');
      await earn(game);
      const examPicture = (await game.state()).screen;
      await game.page.waitForFunction(() => localStorage.getItem('sumtrail.persistence') !== null);
      assertEqual(await answered(), [answer, answer === 'missing' ? 0 : 1], 'the answer kept, and the times asked');
      if (told) await toldOnTheMenu(game, examPicture);
      await game.load();
      await earn(game);
      await game.tap((await game.state()).elements.gameMenuBtn);
      await game.until('the menu is shown after a reload and more pi', onMenu);
      await game.frames(10);
      assertEqual(await answered(), [answer, answer === 'missing' ? 0 : 1], 'the answer and the times asked after a reload and more pi');
      assertEqual(await game.page.visible('#quiet-line'), false, 'the quiet line on the menu after a reload');
      assertEqual(await game.errors(), [], 'page errors');
    } finally {
      await context.close();
    }
  });
}

// A browser without Web Locks: the one tab plays and keeps what it earned.
async function withoutWebLocks(engine, url) {
  await step('without Web Locks the game plays and keeps its progress', async () => {
    const context = await engine.newContext(kPhone);
    try {
      await context.addInitScript(() => Object.defineProperty(navigator, 'locks', { configurable: true, value: undefined }));
      const game = await GamePage.open(context, url);
      const earned = await earn(game);
      await game.load();
      assertEqual((await game.until('the menu is shown after a reload', onMenu)).pi, earned, 'pi after a reload');
      assertEqual(await game.errors(), [], 'page errors');
    } finally {
      await context.close();
    }
  });
}

export async function storeSuite(engine, url) {
  await unreadableProgress(engine, url);
  await twoTabs(engine, url);
  await withoutWebLocks(engine, url);
  for (const answer of Object.keys(kPersistence)) await persistence(engine, url, answer);
}
