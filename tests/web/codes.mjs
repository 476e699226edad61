// Exam codes and result cards in the browser: the share control hands the card to the Web
// Share API where the device has it and to the clipboard otherwise, and says which; the menu's
// code box opens a typed or pasted code, and shows why a bad one is refused; a progress code
// copied from the records panel takes the progress to another browser's store.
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

  await progressCodeStep(engine, url);
}

// The code a game copied from its progress code panel: the clipboard's, or the page's box
// where the browser refused the copy.
async function copiedProgressCode(game) {
  const copied = await game.page.waitForFunction(() => window.sumtrail.state().copyNotice === 'Copied' ||
                                                       (!document.getElementById('copy-box').hidden && 'shown'));
  if (copied === true) return game.page.clipboardText();
  return game.page.evaluate(() => {
    const box = document.getElementById('copy-text');
    return box.selectionStart === 0 && box.selectionEnd === box.value.length ? box.value : 'not selected';
  });
}

// Opens the progress code panel from the menu and presses its copy control.
async function copyProgressCode(game) {
  await game.tap((await game.until('the menu is shown', onMenu)).elements.recordsOpenBtn);
  await game.tap((await game.until('the records are shown', (s) => shown(s, 'progressCodeBtn'))).elements.progressCodeBtn);
  const panel = await game.until('the progress code is shown', (s) => shown(s, 'copyCodeBtn'));
  await game.tap(panel.elements.copyCodeBtn);
}

async function enterCode(game, code) {
  const menu = await game.until('the menu is shown', onMenu);
  await game.tap(menu.elements.codeEntryBtn);
  await game.page.waitForSelector('#code-box', { state: 'visible' });
  await game.page.fill('#code-input', code);
  await game.page.press('Enter');
}

export async function progressCodeStep(engine, url) {
  await step('a progress code copied on one store is refused when damaged and taken by another after its question', async () => {
    let code, progress;
    const from = await engine.newContext({ ...kPhone, permissions: ['clipboard-read', 'clipboard-write'] });
    try {
      const game = await GamePage.open(from, url);
      const menu = await game.until('the menu is shown', onMenu);
      await game.tap(menu.elements.menuPlayBtn);
      await solveOne(game);
      const played = await game.until('the pi is paid', (s) => s.pi > 0);
      await game.tap(played.elements.gameMenuBtn);
      await copyProgressCode(game);
      code = (await copiedProgressCode(game)).trim();
      assert(/^P[0-9A-Z ]+$/.test(code), `the code copied: ${code}`);
      await game.shot(shots, '17-progress-code');
      progress = (await game.state()).progress;
      assertEqual(await game.errors(), [], 'page errors where the code was copied');
    } finally {
      await from.close();
    }

    const to = await engine.newContext(kPhone);  // another browser's store
    try {
      const game = await GamePage.open(to, url);
      const damaged = code.slice(0, 20) + (code[20] === 'A' ? 'B' : 'A') + code.slice(21);
      await enterCode(game, damaged);
      await game.page.waitForFunction(() => document.getElementById('code-message').textContent !== '');
      const refusal = await game.page.text('#code-message');
      assert(/progress code/.test(refusal), `the refusal says: ${refusal}`);
      const before = await game.state();
      assert(!shown(before, 'importPanel') && before.pi === 0, 'a damaged code changed something');
      await game.page.fill('#code-input', code);
      await game.page.press('Enter');
      const question = await game.until('the question is asked', (s) => shown(s, 'importYesBtn'));
      assertEqual(question.pi, 0, 'the pi before the answer');
      await game.shot(shots, '18-progress-question');
      await game.tap(question.elements.importYesBtn);
      const taken = await game.until('the game starts again on the code\'s progress',
        (s) => onMenu(s) && s.pi === progress.PiCount);
      for (const [key, value] of Object.entries(progress))
        assertEqual(taken.progress[key] ?? 0, value, key);
      assertEqual(await game.errors(), [], 'page errors');
    } finally {
      await to.close();
    }
  });

  await step('where the browser refuses the copy, the progress code is shown selected to copy by hand', async () => {
    const context = await engine.newContext(kPhone);
    try {
      await context.addInitScript(() => {
        navigator.clipboard.writeText = () => Promise.reject(new DOMException('refused', 'NotAllowedError'));
      });
      const game = await GamePage.open(context, url);
      await copyProgressCode(game);
      const code = await copiedProgressCode(game);
      assert(/^P[0-9A-Z ]+$/.test(code), `the code shown selected: ${code}`);
      assertEqual((await game.state()).copyNotice, '', 'the game\'s notice');
      await game.page.press('Escape');
      await game.page.waitForSelector('#copy-box', { state: 'hidden' });
      assert(shown(await game.state(), 'progressCodePanel'), 'Escape in the box reached the game');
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
