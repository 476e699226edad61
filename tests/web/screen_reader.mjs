// The game as a screen reader meets it: a canvas named for what it is and how it is played,
// and a polite live region that says in words what the game shows. A whole exam is played by
// keyboard alone, and every step is checked against what the region said.
import { readFileSync } from 'node:fs';

import { GamePage, assert, assertEqual, kPhone, shots, step } from './harness.mjs';
import { buttonsRevealed, onMenu } from './player.mjs';

// Everything the live region is given, from the first frame on, in order.
function listenToAnnouncements() {
  document.addEventListener('DOMContentLoaded', () => {
    window.heard = [];
    const region = document.getElementById('announcements');
    new MutationObserver((changes) => {
      for (const change of changes) for (const node of change.addedNodes) window.heard.push(node.textContent);
    }).observe(region, { childList: true });
  });
}

// The script faces the page fetched: a language's only once a text of its script is drawn.
function facesFetched(page) {
  return page.evaluate(() => performance.getEntriesByType('resource').map((r) => r.name)
    .filter((name) => name.includes('/fonts/')).map((name) => name.slice(name.lastIndexOf('/') + 1)).sort());
}

const kSignWords = { '+': 'plus', '-': 'minus', X: 'times', '/': 'divided by' };

// What the region says of a chain that spells `formula` and hits `target`.
function chainWords(formula, target) {
  const words = [...formula].map((ch) => kSignWords[ch] ?? ch).join(' ');
  return `${words} is ${target}, a target.`;
}

// A frame's words come as one announcement, which may say more than one thing (an exam's end
// and the balance, where the engine drew both in one frame): what follows a match is read next.
class Listener {
  constructor(game) {
    this.game = game;
    this.read = 0;  // announcements already matched
    this.rest = null;  // the unread part of the last one matched
  }

  all() {
    return this.game.page.evaluate(() => window.heard);
  }

  // Waits for `words` (a text, or a pattern read from the start of an announcement or of its
  // unread part) after the last words matched; returns the announcement, or its unread part,
  // that holds them.
  async hear(words, timeoutMs = 10000) {
    const match = (text) => {
      if (typeof words === 'string') {
        const at = text.indexOf(words);
        return at < 0 ? null : { said: text, rest: text.slice(at + words.length).trim() };
      }
      const found = words.exec(text);
      return found ? { said: text, rest: text.slice(found.index + found[0].length).trim() } : null;
    };
    const end = Date.now() + timeoutMs;
    let heard = [];
    while (Date.now() < end) {
      if (this.rest) {
        const found = match(this.rest);
        if (found) {
          this.rest = found.rest;
          return found.said;
        }
      }
      heard = await this.all();
      const at = heard.findIndex((text, i) => i >= this.read && match(text));
      if (at >= 0) {
        const found = match(heard[at]);
        this.read = at + 1;
        this.rest = found.rest;
        return found.said;
      }
      await this.game.frames(3);
    }
    throw new Error(`the live region never said ${words}; it said ${JSON.stringify(heard.slice(this.read))}`);
  }
}

async function examByKeyboard(engine, url) {
  await step('a screen reader hears a whole exam played by keyboard alone', async () => {
    const context = await engine.newContext(kPhone);
    try {
      await context.addInitScript(listenToAnnouncements);
      const game = await GamePage.open(context, url);
      const page = game.page;

      const named = await page.evaluate(() => Array.from(document.querySelectorAll('[role=application]'), (e) => e.getAttribute('aria-label')));
      assertEqual(named, ['Sumtrail, an arithmetic puzzle game, played with the keys'], 'the names of the game\'s canvases');
      assert(/Enter/.test(await page.text('#keys')), 'the canvas does not describe its keys');
      assertEqual(await page.attribute('#announcements', 'aria-live'), 'polite', 'the live region');
      const box = await page.box('#announcements');
      assert(box && box.width <= 1 && box.height <= 1, `the live region can be seen: ${JSON.stringify(box)}`);

      const ear = new Listener(game);
      await ear.hear('Sumtrail. Trace the sum. Hit the target.');
      const menu = await ear.hear(/^Menu\. Primary SCHOOL, exam 1 of \d+\.$/);
      assert(menu, 'no menu');
      // Tab through the menu until the play control is focused, then press it.
      for (let i = 0; ; i++) {
        assert(i < 10, 'Tab never reached PLAY');
        await page.press('Tab');
        const focused = await ear.hear(/\.$/);
        if (focused === 'PLAY.') break;
      }
      await page.press('Enter');

      const state = await game.until('the exam buttons are revealed', buttonsRevealed);
      const targets = state.boards.map((b) => String(b.score));
      const list = (items) => (items.length === 1 ? items[0] : `${items.slice(0, -1).join(', ')} and ${items.at(-1)}`);
      const exam = await ear.hear('Primary SCHOOL, exam 1 of');
      assert(exam.includes(`Target${targets.length > 1 ? 's' : ''} ${list(targets)}.`), `the exam's targets ${targets}: "${exam}"`);
      assert(exam.includes(`Numbers ${list(state.numberBtns.map((b) => String(b.value)))}.`), `the exam's numbers: "${exam}"`);

      // One number released alone hits no target.
      const first = state.numberBtns[0].value;
      await page.type(String(first));
      await ear.hear(`${first}.`);
      await page.press('Enter');
      await ear.hear(`${first} hits no target.`);

      let pi = state.pi;
      for (const [i, board] of state.boards.entries()) {
        await page.type(board.formul.replaceAll('X', 'x'));
        await ear.hear(chainWords(board.formul, board.score));
        await page.press('Enter');
        const solved = await ear.hear(`Solved ${board.score} for `);
        const earned = Number(/for (\d+) pi/.exec(solved)[1]);
        const left = targets.slice(i + 1);
        if (left.length) assert(solved.includes(`left: ${list(left)}.`), `the targets left after ${board.score}: "${solved}"`);
        if (i === state.boards.length - 1) {
          await ear.hear(/^Exam complete\. [A-Z]+, grade [ABC] (plus|minus)\. Total time \d+ seconds?\.(?= |$)/);
        }
        pi += earned;
        await ear.hear(`Balance ${pi} pi.`);
        if (i === 0) await game.shot(shots, 'screen-reader-solved');
      }
      const end = await game.state();
      assertEqual(end.pi, pi, 'the balance the region said');
      assertEqual(await facesFetched(page), [], 'the script faces fetched in English');
      assert(!end.examStart && end.boards.every((b) => b.solved), 'the exam is not complete');
      assertEqual(await game.errors(), [], 'page errors');
    } finally {
      await context.close();
    }
  });
}

// The letters of the languages whose reader is tried: what their words are written in.
const kScripts = { ar: /[\u0600-\u06FF]/, ja: /[\u3040-\u30FF\u4E00-\u9FFF]/ };

// True when the language's catalogue (po/CODE.po) translates anything yet: until it does, the
// game speaks English in it.
function translated(language) {
  const po = readFileSync(new URL(`../../po/${language}.po`, import.meta.url), 'utf8');
  return /^msgstr(\[\d\])? "[^"]+"/m.test(po.replace(/^msgid ""\nmsgstr ""\n(".*"\n)*/m, ''));
}

// The same exam in another language, chosen on the menu's language control: the region says
// each step as it happens (the figures of the puzzle stay the puzzle's own), in the language's
// words once its catalogue has them, and the exam plays to its end by keyboard alone.
async function examByKeyboardIn(engine, url, language) {
  await step(`a screen reader hears an exam played by keyboard alone in ${language}`, async () => {
    const context = await engine.newContext(kPhone);
    try {
      await context.addInitScript(listenToAnnouncements);
      const game = await GamePage.open(context, url);
      let menu = await game.until('the menu is shown', onMenu);
      for (let i = 0; menu.progress.Language !== language; i++) {
        assert(i < 12, `the language control never chose ${language}`);
        await game.tap(menu.elements.languageBtn);
        await game.frames(3);
        menu = await game.state();
      }
      const ear = new Listener(game);
      ear.read = (await ear.all()).length;
      await game.tap(menu.elements.menuPlayBtn);
      const state = await game.until('the exam buttons are revealed', buttonsRevealed);
      const script = kScripts[language];
      const words = translated(language);
      for (const board of state.boards) {
        await game.page.type(board.formul.replaceAll('X', 'x'));
        await game.frames(10);
        ear.read = (await ear.all()).length;  // what the chain was said as, before its release
        await game.page.press('Enter');
        const solved = await ear.hear(String(board.score));
        if (words) assert(script.test(solved), `not in ${language}: "${solved}"`);
      }
      const end = await game.until('the exam is complete', (s) => s.boards.every((b) => b.solved));
      assert(!end.examStart, 'the exam did not end');
      if (words) for (const said of (await ear.all()).slice(ear.read)) assert(script.test(said) || !/[a-z]{3}/.test(said), `English in ${language}: "${said}"`);
      const face = language === 'ar' ? 'arabic' : 'japanese';
      const fetched = await facesFetched(game.page);  // the other script's too, if its name was shown on the way
      assert([`${face}-bold.woff2`, `${face}-regular.woff2`].every((f) => fetched.includes(f)), `the faces fetched in ${language}: ${fetched}`);
      await game.shot(shots, `screen-reader-${language}`);
      assertEqual(await game.errors(), [], 'page errors');
    } finally {
      await context.close();
    }
  });
}

export async function screenReaderSuite(engine, url) {
  await examByKeyboard(engine, url);
  for (const language of ['ar', 'ja']) await examByKeyboardIn(engine, url, language);
}
