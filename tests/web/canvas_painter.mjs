// The canvas painter's offscreen surfaces against drawing in place, on the page's own canvas
// with the game's frames paused: a translucent group faded through a layer the size of its
// bounds gives the picture of one through a full-screen layer, whole and in a frame drawn in
// parts; a cached layer composed unmoved gives the picture its calls draw in place, moved,
// scaled and faded where its placement says, and is kept, drawn again or dropped as its id,
// content and use say; a line of text reads in the direction it is given.
import { GamePage, assertEqual, kPhone, step } from './harness.mjs';
import { onMenu } from './player.mjs';

// Runs in the page: every check, each a [what, actual, expected] triple.
function paintChecks() {
  const web = SumtrailWeb;
  const kScale = 1.625, kOffsetX = 0, kOffsetY = 71, kW = 720, kH = 1280;  // 26 device pixels are 16 logical
  const canvas = document.getElementById('game');
  const context = canvas.getContext('2d');
  // The scene fills a logical screen at kScale: a canvas too small for it (an engine without a
  // device scale) is made as large, since engines anti-alias a stroke cut by the canvas's edge
  // in their own ways, and a picture moved in from the edge would then differ there.
  const [wanted, height] = [Math.ceil(kW * kScale + kOffsetX), Math.ceil(kH * kScale + kOffsetY)];
  if (canvas.width < wanted || canvas.height < height) {
    canvas.style.width = `${wanted / devicePixelRatio}px`;
    canvas.style.height = `${height / devicePixelRatio}px`;
  }
  const pixels = () => context.getImageData(0, 0, canvas.width, canvas.height).data;
  // Whether two pictures are alike: anti-aliased edges drawn on a surface at another origin
  // may differ a little at a few hundred pixels, a misplaced or cut picture differs by far more.
  const alike = (a, b) => {
    let most = 0, beyondNoise = 0;
    for (let i = 0; i < a.length; i++) {
      const d = Math.abs(a[i] - b[i]);
      most = Math.max(most, d);
      if (d > 2) ++beyondNoise;
    }
    return most <= 12 && beyondNoise <= 500 ? 'alike' : `differ by up to ${most}, beyond 2 in ${beyondNoise} channels`;
  };
  const clear = () => web.clear(0.05, 0.06, 0.12, kScale, kOffsetX, kOffsetY, kW, kH);

  // Overlapping shapes and text, and a group inside, as the game fades a card; `bounds(box)`
  // is what the painter is told of each group's bounds. Flat, the card is drawn in place with
  // no group: the inner group's parts do not overlap, so that an alpha of their own gives its
  // picture.
  const kCardBox = [100, 260, 340, 240], kInnerBox = [140, 420, 180, 60];
  const card = (bounds, { dx = 0, dy = 0, flat = false } = {}) => {
    web.fillRoundedRect(100 + dx, 300 + dy, 300, 200, 24, 0.9, 0.5, 0.2, 1);
    web.fillCircle(380 + dx, 320 + dy, 60, 0.2, 0.6, 0.9, 1);
    web.text('7 + 5', 250 + dx, 400 + dy, 48, 1, 1, 1, 1, 1, true);
    web.polyline(new Float32Array([120 + dx, 480 + dy, 260 + dx, 330 + dy, 390 + dx, 470 + dy]), 14, 1, 1, 0, 1, 0, 1, 0, 1);
    const alpha = flat ? 0.7 : 1;
    if (!flat) web.beginGroup(0.7, ...bounds(kInnerBox, dx, dy));
    web.fillRect(140 + dx, 420 + dy, 120, 60, 0.1, 0.9, 0.3, alpha);
    web.fillCircle(300 + dx, 450 + dy, 20, 0.9, 0.9, 0.1, alpha);
    if (!flat) web.endGroup();
  };
  const grown = ([x, y, w, h], dx = 0, dy = 0) => [x + dx - 4, y + dy - 4, w + 8, h + 8];
  const unknown = () => [0, 0, 0, 0];
  const backdrop = (frame) => {
    frame();
    web.fillRect(0, 0, kW, kH, 0.05, 0.06, 0.12, 1);
    web.fillRect(200, 350, 400, 40, 0.8, 0.8, 0.8, 1);
  };
  const scene = (bounds, { alpha = 0.5, frame = clear } = {}) => {
    backdrop(frame);
    web.beginGroup(alpha, ...bounds(kCardBox));
    card(bounds);
    web.endGroup();
    web.endFrame();
    return pixels();
  };
  const flat = (dx = 0, dy = 0) => {
    backdrop(clear);
    card(grown, { dx, dy, flat: true });
    web.endFrame();
    return pixels();
  };

  const checks = [];
  web.beginFrame();
  const inPlace = flat(), full = scene(unknown);
  checks.push(['groups through bounded layers, opaque, against drawing in place', alike(scene(grown, { alpha: 1 }), inPlace), 'alike']);
  checks.push(['groups through bounded layers against full-screen layers', alike(scene(grown), full), 'alike']);
  // A frame drawn in parts, its clip through the middle of the outer and the inner group, over
  // a picture spoilt there.
  const kPart = [150, 330, 140, 300];
  const part = () => {
    web.redrawOnly(...kPart, kScale, kOffsetX, kOffsetY);
    web.clearPart(0.05, 0.06, 0.12);
  };
  const spoilPart = () => {
    web.redrawOnly(...kPart, kScale, kOffsetX, kOffsetY);
    web.fillRect(0, 0, kW, kH, 1, 0, 1, 1);
  };
  scene(grown);
  spoilPart();
  checks.push(['a group redrawn in part', alike(scene(grown, { frame: part }), full), 'alike']);
  checks.push(['a whole frame after one drawn in part', alike(scene(grown), full), 'alike']);

  // Cached layers: the card as a picture, composed as the placement says.
  const layered = (id, content, placement, { frame = clear } = {}) => {
    backdrop(frame);
    const use = web.beginLayer(0, id, 0, content, ...grown(kCardBox));
    if (use === 1) card(grown);
    if (use !== 0) web.endLayer(...placement);
    web.endFrame();
    return { use, picture: pixels() };
  };
  const unmoved = [0, 0, 1, 0, 0, 1];
  const first = layered(1, 10, unmoved), again = layered(1, 10, unmoved), changed = layered(1, 11, unmoved);
  checks.push(['the answers to a new, an unchanged and a changed picture', [first.use, again.use, changed.use], [1, 2, 1]]);
  checks.push(['a picture drawn, composed in place', alike(first.picture, inPlace), 'alike']);
  checks.push(['a kept picture, composed in place', alike(again.picture, inPlace), 'alike']);
  checks.push(['a kept picture, faded', alike(layered(1, 11, [0, 0, 1, 0, 0, 0.5]).picture, full), 'alike']);
  checks.push(['a kept picture, moved', alike(layered(1, 11, [0, 0, 1, 16, -8, 1]).picture, flat(16, -8)), 'alike']);
  layered(1, 11, unmoved);
  spoilPart();
  checks.push(['a kept picture composed in part', alike(layered(1, 11, unmoved, { frame: part }).picture, inPlace), 'alike']);

  // Doubled about the card's corner: the round rectangle's colour reaches twice as far.
  layered(1, 11, [100, 300, 2, 0, 0, 1]);
  const colourAt = (x, y) => Array.from(context.getImageData(Math.round(x * kScale + kOffsetX),
    Math.round(y * kScale + kOffsetY), 1, 1).data.slice(0, 3));
  checks.push(['a picture doubled about a corner', [colourAt(120, 600), colourAt(690, 310)], [[230, 128, 51], [51, 153, 230]]]);

  // A line reads in the direction it is given, the layout's, whatever its first letter: "A+"
  // read right to left is "+A" read left to right.
  const line = (text, rtl) => {
    clear();
    web.text(text, 360, 600, 64, 1, 1, 1, 1, 1, true, rtl);
    web.endFrame();
    return pixels();
  };
  checks.push(['"A+" read right to left against "+A"', alike(line('A+', true), line('+A', false)), 'alike']);
  checks.push(['"A+" read right to left against left to right', alike(line('A+', true), line('A+', false)) === 'alike', false]);
  // An argument isolated in a right-to-left sentence keeps its own direction, and the isolates
  // draw nothing.
  checks.push(['"A+" isolated, read right to left', alike(line('\u2068A+\u2069', true), line('A+', false)), 'alike']);

  // Unused for a while, a picture is dropped; one used in every frame stays.
  for (let i = 0; i < 301; i++) {
    layered(2, 1, unmoved);
    web.endFrame();
  }
  checks.push(['pictures after 301 frames, one used in each', [layered(1, 11, unmoved).use, layered(2, 1, unmoved).use], [1, 2]]);
  // A picture larger than the budget of pictures is not kept: its calls are drawn in place.
  checks.push(['a picture ten screens large', web.beginLayer(0, 3, 0, 1, 0, 0, kW * 10, kH * 10), 0]);
  return checks;
}

export async function canvasPainterSuite(engine, url) {
  await step('the canvas painter: bounded group layers and cached layers give the pictures drawn in place', async () => {
    const context = await engine.newContext(kPhone);
    try {
      const game = await GamePage.open(context, url);
      await game.until('the menu is shown', onMenu);
      const checks = await game.page.evaluate(() => {
        Module.pauseMainLoop();
        return new Promise((done) => requestAnimationFrame(() => done(null)));
      }).then(() => game.page.evaluate(paintChecks));
      for (const [what, actual, expected] of checks) assertEqual(actual, expected, what);
      assertEqual(await game.errors(), [], 'page errors');
    } finally {
      await context.close();
    }
  });
}
