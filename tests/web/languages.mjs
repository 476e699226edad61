// The page in the game's language: the browser's languages choose the closest catalogue, the
// address's ?lang= one for the visit, and the menu's control changes the page's own words, its
// language attribute (which a screen reader speaks by) and its manifest along with the game's.
// A refused code's reason, which the game makes, is shown in the same language.
import { GamePage, assert, assertEqual, kPhone, step } from './harness.mjs';
import { onMenu } from './player.mjs';

const pageWords = (game) => game.page.evaluate(() => ({
  lang: document.documentElement.lang,
  manifest: document.querySelector('link[rel=manifest]').getAttribute('href'),
  codeTitle: document.getElementById('code-title').textContent,
  tabButton: document.querySelector('#tab-card button').textContent,
}));

export async function languagesSuite(engine, url) {
  await step("the browser's languages choose the closest catalogue, and the page follows the menu's control", async () => {
    const context = await engine.newContext(kPhone);
    try {
      // A browser set to European Portuguese, then English (every engine: before the page's script).
      await context.addInitScript(() => {
        Object.defineProperty(navigator, 'languages', { get: () => ['pt-PT', 'en'] });
      });
      const game = await GamePage.open(context, url);
      const menu = await game.until('the menu is shown', onMenu);
      assertEqual((await pageWords(game)).lang, 'pt-BR', 'the language of a Portuguese browser');
      const manifest = await game.page.evaluate(() => fetch(document.querySelector('link[rel=manifest]').href).then((r) => r.json()));
      assertEqual(manifest.lang, 'pt-BR', "the manifest's language");
      await game.tap(menu.elements.languageBtn);
      await game.frames(3);
      const after = await pageWords(game);
      assert(after.lang !== 'pt-BR', `the page stayed in ${after.lang} after the language control`);
      assertEqual(after.manifest, after.lang === 'en' ? 'manifest.json' : `manifest.${after.lang}.json`, 'the manifest named');
      assertEqual(await game.errors(), [], 'page errors');
    } finally {
      await context.close();
    }
  });

  await step('?lang= chooses the language of a visit; the page words are the catalogue\'s, English where it has none, and a bad code\'s reason is in it too', async () => {
    const context = await engine.newContext(kPhone);
    try {
      const address = new URL(url);
      address.searchParams.set('lang', 'xx-pseudo');
      address.hash = 'HELLO';  // "O" is no letter of a code
      const game = await GamePage.open(context, address.toString());
      await game.until('the menu is shown', onMenu);
      const words = await pageWords(game);
      assertEqual(words.lang, 'xx-pseudo', 'the language asked for');
      assert(words.codeTitle !== 'Enter a code' && words.codeTitle.startsWith('['), `the code box says "${words.codeTitle}"`);
      assert(words.tabButton.startsWith('['), `the tab card's button says "${words.tabButton}"`);
      await game.page.waitForSelector('#code-box', { state: 'visible' });
      const refusal = await game.page.text('#code-message');
      // The pseudo-language spells no word of two plain ASCII letters; the typed "O" is one letter.
      assert(refusal.startsWith('[') && !/[A-Za-z]{2}/.test(refusal), `the refusal says "${refusal}"`);
      assertEqual(await game.errors(), [], 'page errors');
    } finally {
      await context.close();
    }
  });
}
