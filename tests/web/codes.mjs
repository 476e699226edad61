// Exam codes and result cards in the browser: the share control hands the card to the Web
// Share API where the device has it and to the clipboard otherwise, and says which; the menu's
// code box opens a typed or pasted code, and shows why a bad one is refused.
import { GamePage, assert, assertEqual, kPhone, shots, step } from './harness.mjs';
import { onMenu, shown, solveOne } from './player.mjs';

const kFirstExam = '327L8P2325S4PQ';  // the first exam of the first school (authored)

// The devices the card can meet: one with a share sheet, one that says no, one without.
const kDevices = {
  shareSheet: () => {
    window.sharedTexts = [];
    navigator.share = (data) => { window.sharedTexts.push(data.text); return Promise.resolve(); };
  },
  sheetClosed: () => {
    navigator.share = () => {
      window.sheetClosed = true;
      return Promise.reject(new DOMException('Share canceled', 'AbortError'));
    };
  },
  clipboardOnly: () => { delete Navigator.prototype.share; },
};

async function examEnd(game) {
  const menu = await game.until('the menu is shown', onMenu);
  await game.tap(menu.elements.menuPlayBtn);
  let s;
  do {
    await solveOne(game);
    s = await game.state();
  } while (s.boards.some((b) => !b.solved));
  return game.until('the share control is shown', (x) => shown(x, 'shareBtn') && x.resultCard !== '');
}

async function shareOn(engine, url, device, options = {}) {
  const context = await engine.newContext({ ...kPhone, ...options });
  try {
    await context.addInitScript(kDevices[device]);
    const game = await GamePage.open(context, url);
    const end = await examEnd(game);
    await game.tap(end.elements.shareBtn);
    return { game, end, context };
  } catch (e) {
    await context.close();
    throw e;
  }
}

export async function codesSuite(engine, url) {
  await step('the share control hands the result card to the share sheet and says so', async () => {
    const { game, end, context } = await shareOn(engine, url, 'shareSheet');
    try {
      await game.until('the notice says "Shared"', (s) => s.shareNotice === 'Shared');
      assertEqual(await game.page.evaluate(() => window.sharedTexts), [end.resultCard], 'the shared texts');
      assert(end.resultCard.includes(end.examCode), `the card has no code: ${end.resultCard}`);
      await game.shot(shots, '15-shared');
      assertEqual(await game.errors(), [], 'page errors');
    } finally {
      await context.close();
    }
  });

  await step('a share sheet closed by the player shares nothing and says nothing', async () => {
    const { game, context } = await shareOn(engine, url, 'sheetClosed');
    try {
      await game.page.waitForFunction(() => window.sheetClosed);
      await game.frames(10);  // the game takes the answer at its next frame
      assertEqual((await game.state()).shareNotice, '', 'the notice');
    } finally {
      await context.close();
    }
  });

  await step('without a share sheet the card is copied to the clipboard, and the notice says so', async () => {
    const { game, end, context } = await shareOn(engine, url, 'clipboardOnly',
      { permissions: ['clipboard-read', 'clipboard-write'] });
    try {
      await game.until('the notice says "Copied"', (s) => s.shareNotice === 'Copied');
      assertEqual(await game.page.clipboardText(), end.resultCard, 'the clipboard');
    } finally {
      await context.close();
    }
  });

  await step('the menu\'s code box opens a typed code and says why a bad one is refused', async () => {
    const context = await engine.newContext(kPhone);
    try {
      const game = await GamePage.open(context, url);
      const menu = await game.until('the menu is shown', onMenu);
      assert(shown(menu, 'codeEntryBtn'), 'the menu offers no code box');
      await game.tap(menu.elements.codeEntryBtn);
      await game.page.waitForSelector('#code-box', { state: 'visible' });
      await game.page.fill('#code-input', kFirstExam.slice(0, -1) + 'Z');
      await game.page.press('Enter');
      await game.page.waitForFunction(() => document.getElementById('code-message').textContent !== '');
      const message = await game.page.text('#code-message');
      assert(/check letters/.test(message), `the refusal says: ${message}`);
      const after = await game.state();
      assert(onMenu(after) && !after.codedExam, 'a refused code left the menu');
      await game.shot(shots, '16-code-refused');

      // As people paste it: the whole address, spaces inside, lower case.
      const pasted = `${url}#${kFirstExam.slice(0, 4)} ${kFirstExam.slice(4, 8)} ${kFirstExam.slice(8)}`.toLowerCase();
      await game.page.fill('#code-input', pasted);
      await game.page.click('#code-box button[type=submit]');
      const opened = await game.until('the exam of the code is shown', (s) => s.screens.game && s.codedExam);
      assertEqual(opened.examCode, kFirstExam, 'the exam opened');
      assert(!(await game.page.visible('#code-box')), 'the box stays open');
      await game.tap(opened.elements.gameMenuBtn);
      const back = await game.until('the menu is shown', onMenu);
      await game.tap(back.elements.codeEntryBtn);
      await game.page.waitForSelector('#code-box', { state: 'visible' });
      await game.page.press('Escape');
      await game.page.waitForSelector('#code-box', { state: 'hidden' });
      assert(!shown(await game.state(), 'exitPanel'), 'Escape in the box reached the game');
      assertEqual(await game.errors(), [], 'page errors');
    } finally {
      await context.close();
    }
  });

  await step('a link\'s bad code, even one that does not decode, is refused in the code box over the menu', async () => {
    const cases = [
      ['#%', /"%" is not one of its letters/],
      ['#%E0%A4%A', /"%" is not one of its letters/],
      [`#${kFirstExam.slice(0, -1)}Z`, /check letters/],
    ];
    for (const [hash, refusal] of cases) {
      const context = await engine.newContext(kPhone);
      try {
        const game = await GamePage.open(context, url + hash);
        await game.until(`the menu is shown for ${hash}`, onMenu, 20000);
        await game.page.waitForSelector('#code-box', { state: 'visible' });
        const message = await game.page.text('#code-message');
        assert(refusal.test(message), `${hash}: the refusal says: ${message}`);
        assertEqual(await codeTyped(game), decodeURIComponentOr(hash.slice(1)), `${hash}: the code shown`);
        assertEqual(new URL(await game.page.url()).hash, '', `${hash}: the address keeps its code`);
        assertEqual(await game.errors(), [], `${hash}: page errors`);
      } finally {
        await context.close();
      }
    }
  });

  await step('a code put in the address while the game runs opens its exam and nothing else', async () => {
    const context = await engine.newContext(kPhone);
    try {
      const game = await GamePage.open(context, url);
      const menu = await game.until('the menu is shown', onMenu);
      await game.tap(menu.elements.schoolNameText);  // the first touch lays the back trap
      await game.page.evaluate((code) => { location.hash = code; }, kFirstExam);
      const opened = await game.until('the exam of the code is shown', (s) => s.screens.game && s.codedExam);
      assertEqual(opened.examCode, kFirstExam, 'the exam opened');
      await game.frames(30);
      assert(!shown(await game.state(), 'exitPanel'), 'the exit panel opened over the exam');
      assertEqual(await game.errors(), [], 'page errors');
    } finally {
      await context.close();
    }
  });
}

export const codeTyped = (game) => game.page.evaluate(() => document.getElementById('code-input').value);

function decodeURIComponentOr(text) {
  try {
    return decodeURIComponent(text);
  } catch (e) {
    return text;
  }
}
