// The browser side of the web front end, loaded before the game's wasm: the canvas that the
// painter draws on, one-finger input, the back key, Web Audio, localStorage and the notice
// about progress. The C++ side calls in through EM_JS functions (frontends/web/*.cpp).
var SumtrailWeb = (function () {
  'use strict';

  // ---- the page's own words, in the language the game shows ----
  // SumtrailTexts (made from po/ by tools/po_tables.py) holds them; a word left untranslated
  // shows in English. Until the game says which language it shows, the page shows the one of
  // the browser's languages closest to a catalogue, as the game chooses it (platform/texts.hpp).
  const N_ = (english) => english;  // a mark for the catalogue (make po)
  function Tr(english) {
    const words = SumtrailTexts.languages[pageLanguage];
    return (words && words[english]) || english;
  }
  function closestLanguage(wanted) {
    const offered = SumtrailTexts.offered;
    // Written without destructuring, which the build's minifier mangles.
    for (const tag of wanted) {
      const asked = tag.toLowerCase().split('-');
      if (asked[0] === 'en') return 'en';
      const fits = (code) => {
        const parts = code.toLowerCase().split('-');
        return parts[0] !== asked[0] ? 0 : parts[1] === asked[1] ? 3 : parts[1] === undefined ? 2 : 1;
      };
      const best = offered.reduce((a, b) => (fits(b) > fits(a) ? b : a), offered[0]);
      if (best && fits(best) > 0) return best;
    }
    return 'en';
  }
  let pageLanguage = closestLanguage(navigator.languages || [navigator.language || 'en']);

  const canvas = document.getElementById('game');
  const screenCtx = canvas.getContext('2d', { alpha: false });
  // Where drawing goes: the screen, or the innermost open group's layer.
  let ctx = screenCtx;

  // ---- the canvas and its size in device pixels ----

  let cssWidth = 1, cssHeight = 1, deviceWidth = 1, deviceHeight = 1;
  let stage = { x: 0, y: 0, w: 1, h: 1 };  // the part the picture may use, in the canvas's CSS pixels

  // ---- where the picture shows: scaled as a whole by the page's compositor (a screen pulse),
  // so that a frame that only pulses draws nothing again ----

  let placed = { x: 0, y: 0, sx: 1, sy: 1 };  // the origin in the canvas's CSS pixels, the scales
  function placeFrame(x, y, sx, sy) {
    if (placed.x === x && placed.y === y && placed.sx === sx && placed.sy === sy) return;
    placed = { x: x, y: y, sx: sx, sy: sy };
    const atRest = sx === 1 && sy === 1;
    canvas.style.transformOrigin = atRest ? '' : x + 'px ' + y + 'px';
    canvas.style.transform = atRest ? '' : 'scale(' + sx + ',' + sy + ')';
  }

  // The canvas's box on the page as it stands unplaced: sizes and input go by it. It is read with
  // the transform taken off for the moment, exactly as at rest, so that a pulse neither resizes
  // the canvas nor moves the stage by a rounding.
  function canvasRect() {
    const transform = canvas.style.transform;
    if (!transform) return canvas.getBoundingClientRect();
    canvas.style.transform = '';
    const rect = canvas.getBoundingClientRect();
    canvas.style.transform = transform;
    return rect;
  }

  // Sizes the canvas's backing store to the device pixels it covers, so drawing stays crisp.
  function beginFrame() {
    measureStage();
    const rect = canvasRect();
    const dpr = window.devicePixelRatio || 1;
    cssWidth = Math.max(1, rect.width);
    cssHeight = Math.max(1, rect.height);
    const w = Math.max(1, Math.round(cssWidth * dpr)), h = Math.max(1, Math.round(cssHeight * dpr));
    if (canvas.width !== w || canvas.height !== h) {
      canvas.width = w;
      canvas.height = h;
    }
    deviceWidth = w;
    deviceHeight = h;
  }

  // Fixed elements stand in the layout viewport, which WebKit's bars and a phone's keyboard may
  // cover in part (and 100vh is taller than the screen there): the canvas and the frame follow
  // the visual viewport, the part of the page on the screen (index.html reads the two values).
  const view = window.visualViewport;
  function followVisualViewport() {
    const root = document.documentElement.style;
    root.setProperty('--view-top', view.offsetTop + 'px');
    root.setProperty('--view-height', view.height + 'px');
  }
  if (view) {
    view.addEventListener('resize', followVisualViewport);
    view.addEventListener('scroll', followVisualViewport);
    followVisualViewport();
  }

  // The page lays #stage out inside the safe area and above the notice (index.html).
  const stageElement = document.getElementById('stage');
  function measureStage() {
    const c = canvasRect(), r = stageElement.getBoundingClientRect();
    stage = { x: r.left - c.left, y: r.top - c.top, w: Math.max(1, r.width), h: Math.max(1, r.height) };
  }

  function rgba(r, g, b, a) {
    const c = (v) => Math.round(Math.min(1, Math.max(0, v)) * 255);
    return 'rgba(' + c(r) + ',' + c(g) + ',' + c(b) + ',' + Math.min(1, Math.max(0, a)) + ')';
  }

  // ---- drawing, in logical pixels once clear() has set the letterbox transform ----

  let screenW = 720, screenH = 1280;  // the logical screen, as the last clear() gave it
  const kLineHeight = 1.164;     // DejaVu Sans's line skip per em, as the desktop lays text out
  // Arabic and Japanese are drawn in Noto faces of the site's own (fonts/, cut down to the game's
  // texts at build time), each used only for its script's characters (the same ranges as
  // frontends/sdl/text_runs.cpp) and fetched only once a text needs it.
  const kScripts = [
    { family: 'Sumtrail Arabic', file: 'arabic', range: 'U+0600-06FF, U+0750-077F, U+08A0-08FF, U+FB50-FDFF, U+FE70-FEFF',
      pattern: /[\u0600-\u06FF\u0750-\u077F\u08A0-\u08FF\uFB50-\uFDFF\uFE70-\uFEFF]/ },
    { family: 'Sumtrail Japanese', file: 'japanese',
      range: 'U+3000-30FF, U+31F0-31FF, U+3400-4DBF, U+4E00-9FFF, U+F900-FAFF, U+FF00-FFEF',
      pattern: /[\u3000-\u30FF\u31F0-\u31FF\u3400-\u4DBF\u4E00-\u9FFF\uF900-\uFAFF\uFF00-\uFFEF]/ },
  ];
  const kFonts = '"DejaVu Sans", Roboto, "Helvetica Neue", Arial, sans-serif';
  const measured = new Map();
  let facesArrived = false;  // a face came since the last frame: texts measure and draw anew

  for (const script of kScripts) {
    script.faces = ['regular', 'bold'].map((weight) =>
      new FontFace(script.family, 'url(fonts/' + script.file + '-' + weight + '.woff2)',
                   { weight: weight === 'bold' ? '700' : '400', unicodeRange: script.range }));
    script.faces.forEach((face) => document.fonts.add(face));
  }

  // Fetches the faces of the scripts the text uses, the first time one does.
  function needFaces(str) {
    for (const script of kScripts) {
      if (script.requested || !script.pattern.test(str)) continue;
      script.requested = true;
      Promise.all(script.faces.map((face) => face.load())).then(() => {
        measured.clear();
        facesArrived = true;
      }, (error) => console.warn('sumtrail: the ' + script.file + ' face did not load: ' + error));
    }
  }

  let transform = { scale: 1, offsetX: 0, offsetY: 0 };

  function clear(r, g, b, scale, offsetX, offsetY, width, height) {
    transform = { scale: scale, offsetX: offsetX, offsetY: offsetY };
    screenW = width;
    screenH = height;
    const c = screenCtx;
    closePart();
    c.setTransform(1, 0, 0, 1, 0, 0);
    c.fillStyle = rgba(r, g, b, 1);  // the background runs to the edges, under any notch
    c.fillRect(0, 0, deviceWidth, deviceHeight);
    openPart(wholeCanvas());
  }

  // The screen's canvas holds two clips, each in a saved state of its own: the part of the
  // picture being drawn (all of it, or the area of a frame drawn in parts), and within it the
  // reach of the calls (reachSurface: the logical screen, or all of the part).
  const wholeCanvas = () => ({ x0: 0, y0: 0, x1: deviceWidth, y1: deviceHeight });
  function openPart(box) {
    const c = screenCtx;
    c.save();
    c.setTransform(1, 0, 0, 1, 0, 0);
    c.beginPath();
    c.rect(box.x0, box.y0, box.x1 - box.x0, box.y1 - box.y0);
    c.clip();
    setReach(screenTarget, box);
    reachWhole = false;
    enterReach(screenTarget);
  }
  function closePart() {
    screenCtx.restore();  // the reach's clip
    screenCtx.restore();  // the part's (none before the first frame)
  }

  // Drawing that follows, until the next clear() or redrawOnly(), changes only the logical area
  // (x, y, w, h) of the picture already on the canvas, widened to whole canvas pixels: it is
  // clipped to them. A clip through the middle of a pixel would blend each call into that pixel
  // by part, so that translucent calls leave a seam the whole drawing does not have.
  let partArea = { x: 0, y: 0, w: 0, h: 0 };  // the clip, in logical pixels
  function redrawOnly(x, y, w, h, scale, offsetX, offsetY) {
    transform = { scale: scale, offsetX: offsetX, offsetY: offsetY };
    closePart();
    const x0 = Math.max(0, Math.floor(x * scale + offsetX)), y0 = Math.max(0, Math.floor(y * scale + offsetY));
    const x1 = Math.max(x0, Math.min(deviceWidth, Math.ceil((x + w) * scale + offsetX)));
    const y1 = Math.max(y0, Math.min(deviceHeight, Math.ceil((y + h) * scale + offsetY)));
    partArea = { x: (x0 - offsetX) / scale, y: (y0 - offsetY) / scale, w: (x1 - x0) / scale, h: (y1 - y0) / scale };
    openPart({ x0: x0, y0: y0, x1: x1, y1: y1 });
  }

  // The background of a frame drawn in parts: every pixel of the clip, opaque, as clear() fills
  // the bars too.
  function clearPart(r, g, b) {
    outsideReach(screenTarget, () => {
      screenCtx.fillStyle = rgba(r, g, b, 1);
      screenCtx.fillRect(partArea.x - 1, partArea.y - 1, partArea.w + 2, partArea.h + 2);
    });
  }

  // After a frame drawn in parts, drawing may reach all of the canvas again, as after a whole
  // frame.
  function endPartialFrame() {
    closePart();
    openPart(wholeCanvas());
  }

  // ---- the reach of the calls: clipped to the logical screen, but for what covers the whole
  // surface (the background, a panel's dimming), which reachSurface(true) lets run on into the
  // bars and the safe area's margins. Each target holds the clip in a saved state of its own
  // canvas, the innermost, and knows which (`whole`); one left behind while the reach changed
  // takes it anew once drawing comes back to it.

  let reachWhole = false;
  function reachSurface(whole) {
    reachWhole = whole;
    if (target.whole !== whole) {
      target.ctx.restore();
      enterReach(target);
    }
  }

  function enterReach(t) {
    const c = t.ctx;
    c.save();
    t.whole = reachWhole;
    t.reachedWhole = t.reachedWhole || reachWhole;
    if (!reachWhole) {
      const s = deviceBox(0, 0, screenW, screenH);
      c.setTransform(1, 0, 0, 1, 0, 0);
      c.beginPath();
      c.rect(s.x0 - t.x, s.y0 - t.y, s.x1 - s.x0, s.y1 - s.y0);
      c.clip();
    }
    c.setTransform(transform.scale, 0, 0, transform.scale, transform.offsetX - t.x, transform.offsetY - t.y);
    c.lineJoin = 'round';
    c.lineCap = 'round';
  }

  // Runs `draw` on the target's canvas with no clip of the reach: what was clipped as it was
  // drawn (a group's picture, the underlay, the background of a part).
  function outsideReach(t, draw) {
    const clipped = !t.whole;
    if (clipped) t.ctx.restore();
    t.ctx.save();
    t.ctx.setTransform(transform.scale, 0, 0, transform.scale, transform.offsetX - t.x, transform.offsetY - t.y);
    draw();
    t.ctx.restore();
    if (clipped) enterReach(t);
  }

  // ---- the underlay: a copy of the picture as it stands (RetainedFrame's SaveUnderlay), put
  // back in a partial frame's area in place of the calls that drew it: a screen beneath confetti
  // costs a copy of its pixels, not its drawing.

  let underlay = null;
  function saveUnderlay() {
    if (!underlay) {
      const surface = document.createElement('canvas');
      underlay = { surface: surface, ctx: surface.getContext('2d', { alpha: false }) };
    }
    const s = underlay.surface;
    if (s.width !== canvas.width || s.height !== canvas.height) {
      s.width = canvas.width;
      s.height = canvas.height;
    }
    underlay.ctx.drawImage(canvas, 0, 0);
  }

  // Within the area that redrawOnly() opened, the bars' part of it too.
  function restoreUnderlay() {
    const t = screenTarget, w = t.x1 - t.x0, h = t.y1 - t.y0;
    if (w <= 0 || h <= 0) return;
    outsideReach(t, () => {
      screenCtx.setTransform(1, 0, 0, 1, 0, 0);
      screenCtx.drawImage(underlay.surface, t.x0, t.y0, w, h, t.x0, t.y0, w, h);
    });
  }

  // ---- where drawing goes: the screen, a translucent group's layer or a cached layer's
  // picture. Each target is a surface whose own (0, 0) stands on the screen's device pixel
  // (x, y), with the part of the screen that drawing on it may reach (x0, y0 to x1, y1, device
  // pixels of the screen): its pixels lie on the screen's, so that composing one unmoved gives
  // the picture that drawing in place would.

  const screenTarget = { ctx: screenCtx, x: 0, y: 0, x0: 0, y0: 0, x1: 0, y1: 0, whole: false };
  let target = screenTarget;
  const targetsBelow = [];

  // The device pixels of the screen that a logical box covers, in part or whole.
  function deviceBox(x, y, w, h) {
    const t = transform;
    return { x0: Math.floor(x * t.scale + t.offsetX), y0: Math.floor(y * t.scale + t.offsetY),
      x1: Math.ceil((x + w) * t.scale + t.offsetX), y1: Math.ceil((y + h) * t.scale + t.offsetY) };
  }

  function common(a, b) {
    const x0 = Math.max(a.x0, b.x0), y0 = Math.max(a.y0, b.y0);
    return { x0: x0, y0: y0, x1: Math.max(x0, Math.min(a.x1, b.x1)), y1: Math.max(y0, Math.min(a.y1, b.y1)) };
  }

  function setReach(t, box) {
    t.x0 = box.x0;
    t.y0 = box.y0;
    t.x1 = box.x1;
    t.y1 = box.y1;
  }

  function enter(next) {
    targetsBelow.push(target);
    target = next;
    ctx = next.ctx;
    enterReach(next);
  }

  function leave() {
    target.ctx.restore();  // its reach's clip
    target = targetsBelow.pop();
    ctx = target.ctx;
    if (target.whole !== reachWhole) reachSurface(reachWhole);
  }

  // Draws the part (0, 0, w, h) of `surface` onto the target at (x, y), target device pixels,
  // `scale` times as large, faded by `alpha`.
  function compose(surface, w, h, x, y, scale, alpha) {
    if (w <= 0 || h <= 0 || alpha <= 0) return;
    ctx.save();
    ctx.setTransform(1, 0, 0, 1, 0, 0);
    ctx.globalAlpha = alpha;
    ctx.drawImage(surface, 0, 0, w, h, x, y, w * scale, h * scale);
    ctx.restore();
  }

  // A page canvas rather than an OffscreenCanvas: it sees the page's web fonts for certain.
  function makeSurface() {
    const surface = document.createElement('canvas');
    surface.width = surface.height = 1;
    return { surface: surface, ctx: surface.getContext('2d') };
  }

  // ---- translucent groups: drawn opaque on a layer the size of the group's bounds, then
  // faded onto what lies below in one go. Drawing from a canvas costs in proportion to its
  // whole size, not to the part drawn, and sizing a canvas anew costs too: the layers are kept
  // between frames in sizes rounded up, and a group takes the smallest free one that holds it
  // and is not far larger. A layer is transparent while free; one unused for a while is dropped.

  const kLayerStep = 64;  // device pixels a layer's sides are rounded up to
  const kUnusedLayerFrames = 60;
  const freeLayers = [];

  const layerSide = (v) => Math.max(1, Math.ceil(v / kLayerStep)) * kLayerStep;
  const layerArea = (layer) => layer.surface.width * layer.surface.height;

  function takeLayer(w, h) {
    const most = 4 * layerSide(w) * layerSide(h);
    let best = -1;
    freeLayers.forEach((layer, i) => {
      const fits = layer.surface.width >= w && layer.surface.height >= h && layerArea(layer) <= most;
      if (fits && (best < 0 || layerArea(layer) < layerArea(freeLayers[best]))) best = i;
    });
    if (best >= 0) return freeLayers.splice(best, 1)[0];
    const layer = makeSurface();
    layer.surface.width = layerSide(w);
    layer.surface.height = layerSide(h);
    return layer;
  }

  // Bounds with no area are unknown: the group may then reach all that its target does.
  function beginGroup(alpha, x, y, w, h) {
    const area = w > 0 && h > 0 ? common(deviceBox(x, y, w, h), target) : common(target, target);
    const layer = takeLayer(area.x1 - area.x0, area.y1 - area.y0);
    layer.alpha = alpha;
    layer.used = drawnFrames;
    layer.x = area.x0;
    layer.y = area.y0;
    layer.reachedWhole = false;
    setReach(layer, area);
    enter(layer);
  }

  // The group's picture holds what its calls drew, each clipped to its reach: one that reached
  // past the screen (a panel's dimming fading out with it) is composed whole.
  function endGroup() {
    const layer = target;
    leave();
    const w = layer.x1 - layer.x0, h = layer.y1 - layer.y0;
    const place = () => compose(layer.surface, w, h, layer.x - target.x, layer.y - target.y, 1, layer.alpha);
    if (layer.reachedWhole) {
      outsideReach(target, place);
      target.reachedWhole = true;
    } else {
      place();
    }
    layer.ctx.setTransform(1, 0, 0, 1, 0, 0);
    layer.ctx.clearRect(0, 0, layer.surface.width, layer.surface.height);  // calls may reach past the area
    freeLayers.push(layer);
  }

  function dropUnusedLayers() {
    for (let i = freeLayers.length; i-- > 0;)
      if (drawnFrames - freeLayers[i].used > kUnusedLayerFrames) freeLayers.splice(i, 1);
  }

  // ---- cached layers: a picture kept under its id, drawn at rest (the target's transform,
  // the layer's bounds) and composed where its placement puts it. A picture that goes unused
  // for a while is dropped, and the pictures together keep within a few screens of pixels.

  const kLayerUnsupported = 0, kLayerDraw = 1, kLayerKept = 2;  // as LayerUse
  const kUnusedFrames = 300;  // drawn frames a picture is kept without being composed
  const kPictureScreens = 4;  // the pixels of all the pictures, in whole canvases
  const pictures = new Map();
  const layersOpen = [];  // for each open layer: its picture, and whether it is being drawn
  let drawnFrames = 0;

  function picturePixels(p) {
    return (p.x1 - p.x0) * (p.y1 - p.y0);
  }

  // Drops the least recently used pictures, other than `keep` and those used in this frame,
  // until `pixels` more fit; false when they cannot.
  function makeRoom(pixels, keep) {
    const budget = kPictureScreens * deviceWidth * deviceHeight;
    let total = pixels;
    for (const p of pictures.values()) if (p !== keep) total += picturePixels(p);
    const byAge = [...pictures.values()].filter((p) => p !== keep && p.used < drawnFrames).sort((a, b) => a.used - b.used);
    for (const p of byAge) {
      if (total <= budget) break;
      total -= picturePixels(p);
      pictures.delete(p.id);
    }
    return total <= budget;
  }

  function beginLayer(idHigh, idLow, contentHigh, contentLow, x, y, w, h) {
    const id = (idHigh >>> 0) + ':' + (idLow >>> 0), content = (contentHigh >>> 0) + ':' + (contentLow >>> 0);
    const t = transform;
    let picture = pictures.get(id);
    if (picture && picture.content === content && picture.scale === t.scale && picture.offsetX === t.offsetX &&
        picture.offsetY === t.offsetY && picture.bx === x && picture.by === y && picture.bw === w && picture.bh === h) {
      picture.used = drawnFrames;
      layersOpen.push({ picture: picture, drawing: false });
      return kLayerKept;
    }
    const rest = deviceBox(x, y, Math.max(0, w), Math.max(0, h));
    const pw = rest.x1 - rest.x0, ph = rest.y1 - rest.y0;
    if (!makeRoom(pw * ph, picture)) {
      pictures.delete(id);
      return kLayerUnsupported;
    }
    if (!picture) {
      picture = makeSurface();
      picture.id = id;
      pictures.set(id, picture);
    }
    Object.assign(picture, { content: content, scale: t.scale, offsetX: t.offsetX, offsetY: t.offsetY,
      bx: x, by: y, bw: w, bh: h, x: rest.x0, y: rest.y0, used: drawnFrames });
    setReach(picture, rest);
    const s = picture.surface;
    if (s.width !== Math.max(1, pw) || s.height !== Math.max(1, ph)) {
      s.width = Math.max(1, pw);  // which also clears it
      s.height = Math.max(1, ph);
    } else {
      picture.ctx.setTransform(1, 0, 0, 1, 0, 0);
      picture.ctx.clearRect(0, 0, pw, ph);
    }
    layersOpen.push({ picture: picture, drawing: true });
    enter(picture);
    return kLayerDraw;
  }

  // Composes the picture scaled by `scale` about (originX, originY), moved by (moveX, moveY),
  // logical pixels, and faded by `alpha`. Unscaled, it goes on whole device pixels, sharp.
  function endLayer(originX, originY, scale, moveX, moveY, alpha) {
    const open = layersOpen.pop(), picture = open.picture;
    if (open.drawing) leave();
    const t = transform;
    let x = picture.x0 + (picture.x0 - t.offsetX) * (scale - 1) + (originX * (1 - scale) + moveX) * t.scale;
    let y = picture.y0 + (picture.y0 - t.offsetY) * (scale - 1) + (originY * (1 - scale) + moveY) * t.scale;
    if (scale === 1) {
      x = Math.round(x);
      y = Math.round(y);
    }
    compose(picture.surface, picture.x1 - picture.x0, picture.y1 - picture.y0, x - target.x, y - target.y, scale, alpha);
  }

  // The end of every drawn frame: layers and pictures not used for a while are dropped.
  function endFrame() {
    dropUnusedLayers();
    ++drawnFrames;
    pictures.forEach((p, id) => {
      if (drawnFrames - p.used > kUnusedFrames) pictures.delete(id);
    });
  }

  function fillRect(x, y, w, h, r, g, b, a) {
    ctx.fillStyle = rgba(r, g, b, a);
    ctx.fillRect(x, y, w, h);
  }

  function fillRoundedRect(x, y, w, h, radius, r, g, b, a) {
    const k = Math.max(0, Math.min(radius, w / 2, h / 2));
    ctx.fillStyle = rgba(r, g, b, a);
    ctx.beginPath();
    ctx.moveTo(x + k, y);
    ctx.arcTo(x + w, y, x + w, y + h, k);
    ctx.arcTo(x + w, y + h, x, y + h, k);
    ctx.arcTo(x, y + h, x, y, k);
    ctx.arcTo(x, y, x + w, y, k);
    ctx.closePath();
    ctx.fill();
  }

  function fillCircle(x, y, radius, r, g, b, a) {
    if (radius <= 0) return;
    ctx.fillStyle = rgba(r, g, b, a);
    ctx.beginPath();
    ctx.arc(x, y, radius, 0, Math.PI * 2);
    ctx.fill();
  }

  // 0 degrees is up and angles run clockwise, as on a clock face.
  function strokeArc(x, y, radius, thickness, startDeg, sweepDeg, r, g, b, a) {
    if (radius <= 0 || thickness <= 0 || sweepDeg === 0) return;
    const toRad = Math.PI / 180;
    const start = (startDeg - 90) * toRad;
    ctx.strokeStyle = rgba(r, g, b, a);
    ctx.lineWidth = thickness;
    ctx.lineCap = 'butt';
    ctx.beginPath();
    ctx.arc(x, y, radius, start, start + sweepDeg * toRad, sweepDeg < 0);
    ctx.stroke();
    ctx.lineCap = 'round';
  }

  // `points` is a Float32Array of x, y pairs.
  function polyline(points, width, r0, g0, b0, a0, r1, g1, b1, a1) {
    const n = points.length / 2;
    if (n < 2 || width <= 0) return;
    const start = rgba(r0, g0, b0, a0), end = rgba(r1, g1, b1, a1);
    const x0 = points[0], y0 = points[1], xn = points[2 * n - 2], yn = points[2 * n - 1];
    if (start === end || (x0 === xn && y0 === yn)) {
      ctx.strokeStyle = start;
    } else {
      const gradient = ctx.createLinearGradient(x0, y0, xn, yn);
      gradient.addColorStop(0, start);
      gradient.addColorStop(1, end);
      ctx.strokeStyle = gradient;
    }
    ctx.lineWidth = width;
    ctx.beginPath();
    ctx.moveTo(x0, y0);
    // An outline that ends where it starts is closed, so that its two ends join like any corner.
    const closed = n > 2 && x0 === xn && y0 === yn;
    for (let i = 1; i < (closed ? n - 1 : n); i++) ctx.lineTo(points[2 * i], points[2 * i + 1]);
    if (closed) ctx.closePath();
    ctx.stroke();
  }

  // `points` is a Float32Array of x, y pairs; the outline closes back to its first point.
  function fillPolygon(points, r, g, b, a) {
    const n = points.length / 2;
    if (n < 3) return;
    ctx.fillStyle = rgba(r, g, b, a);
    ctx.beginPath();
    ctx.moveTo(points[0], points[1]);
    for (let i = 1; i < n; i++) ctx.lineTo(points[2 * i], points[2 * i + 1]);
    ctx.closePath();
    ctx.fill('nonzero');
  }

  // A script's face is named only for a text of that script: an engine that loads the first
  // face of the list for the line's metrics (WebKit) then fetches none for an English text.
  function font(size, bold, str) {
    const faces = kScripts.filter((s) => s.pattern.test(str)).map((s) => '"' + s.family + '", ').join('');
    return (bold ? 'bold ' : '') + size + 'px ' + faces + kFonts;
  }

  // The block of lines is centred vertically on y; align 0 left, 1 centre, 2 right. Each line
  // is a paragraph that reads right to left where the layout does (rtl), whatever its first
  // letter; the width is the same either way.
  function text(str, x, y, size, r, g, b, a, align, bold, rtl) {
    if (!str || size < 0.5) return;
    needFaces(str);
    const lines = str.split('\n');
    const lineHeight = size * kLineHeight;
    ctx.font = font(size, bold, str);
    ctx.direction = rtl ? 'rtl' : 'ltr';
    ctx.fillStyle = rgba(r, g, b, a);
    ctx.textAlign = align === 0 ? 'left' : align === 2 ? 'right' : 'center';
    ctx.textBaseline = 'middle';
    let lineY = y - (lineHeight * lines.length) / 2 + lineHeight / 2;
    for (const line of lines) {
      if (line) ctx.fillText(line, x, lineY);
      lineY += lineHeight;
    }
  }

  // Width of the widest line; the caller knows the line count and the line height.
  function measureText(str, size, bold) {
    if (!str || size <= 0) return 0;
    const key = (bold ? 'b' : 'r') + size + '|' + str;
    let width = measured.get(key);
    if (width === undefined) {
      needFaces(str);
      ctx.font = font(size, bold, str);
      width = 0;
      for (const line of str.split('\n')) width = Math.max(width, ctx.measureText(line).width);
      if (measured.size > 2000) measured.clear();
      measured.set(key, width);
    }
    return width;
  }

  // ---- input: touch and mouse as one finger, Escape and browser back as the back key ----

  // Events wait here until a frame takes them. A frame takes at most one press or release, so
  // that a tap shorter than a frame still reaches the game as a press and then a release.
  const events = [];
  let held = false, present = false, x = 0, y = 0;
  let finger = null;  // the identifier of the touch that acts as the finger
  const listeners = { passive: false };

  function canvasPoint(clientX, clientY) {
    const rect = canvasRect();
    return [clientX - rect.left, clientY - rect.top];
  }
  function push(type, clientX, clientY) {
    const [px, py] = canvasPoint(clientX, clientY);
    events.push({ type: type, x: px, y: py });
  }
  function touchOf(list) {
    for (let i = 0; i < list.length; i++) if (list[i].identifier === finger) return list[i];
    return null;
  }

  canvas.addEventListener('touchstart', (e) => {
    e.preventDefault();
    userGesture();
    if (finger !== null) return;  // a second finger changes nothing
    const t = e.changedTouches[0];
    finger = t.identifier;
    push('down', t.clientX, t.clientY);
  }, listeners);
  canvas.addEventListener('touchmove', (e) => {
    e.preventDefault();
    const t = touchOf(e.changedTouches);
    if (t) push('move', t.clientX, t.clientY);
  }, listeners);
  const touchEnd = (e) => {
    if (e.cancelable) e.preventDefault();
    if (e.type === 'touchend') userGesture();
    const t = touchOf(e.changedTouches);
    if (!t) return;
    finger = null;
    if (e.type === 'touchend') copyInGesture(0, ...canvasPoint(t.clientX, t.clientY));
    push('up', t.clientX, t.clientY);  // a cancelled touch ends the drag as a release
    events.push({ type: 'leave' });
  };
  canvas.addEventListener('touchend', touchEnd, listeners);
  canvas.addEventListener('touchcancel', touchEnd, listeners);

  let mouseDown = false;
  canvas.addEventListener('mousedown', (e) => {
    if (e.button !== 0 || finger !== null) return;
    userGesture();
    mouseDown = true;
    push('down', e.clientX, e.clientY);
  });
  window.addEventListener('mousemove', (e) => {
    if (finger === null) push('move', e.clientX, e.clientY);
  });
  window.addEventListener('mouseup', (e) => {
    if (e.button !== 0 || !mouseDown) return;
    mouseDown = false;
    copyInGesture(0, ...canvasPoint(e.clientX, e.clientY));
    push('up', e.clientX, e.clientY);
  });
  canvas.addEventListener('mouseleave', () => {
    if (!mouseDown && finger === null) events.push({ type: 'leave' });
  });
  // No long-press menu, no text selection, no double-tap zoom on the game.
  canvas.addEventListener('contextmenu', (e) => e.preventDefault());
  document.addEventListener('gesturestart', (e) => e.preventDefault(), listeners);
  document.addEventListener('dblclick', (e) => e.preventDefault(), listeners);

  // A card of the page's own (another tab holds the store, the game ended, the code box) takes
  // the keys as any page does: the game, waiting under it, takes none.
  const pageCardShown = () => document.querySelector('.card:not([hidden])') !== null;

  let backPresses = 0, aPresses = 0;
  window.addEventListener('keydown', (e) => {
    userGesture();
    if (e.repeat || pageCardShown()) return;
    if (e.key === 'Escape' || e.key === 'GoBack' || e.key === 'BrowserBack') {
      backPresses++;
      e.preventDefault();
    } else if (e.key === 'a' || e.key === 'A') {
      aPresses++;
    }
  });

  // ---- keyboard play: digits, signs, Backspace, Enter, Space, Tab and the arrows ----
  // Escape and A are the back key and key A above; these go to the game by the names of its
  // headless scripts, one frame at a time, in the order they were typed.
  const gameKeys = [];
  function gameKeyName(e) {
    if (e.ctrlKey || e.metaKey || e.altKey) return null;
    if (/^[1-9]$/.test(e.key)) return e.key;
    switch (e.key) {
      case '+': case '-': case '*': case '/': return e.key;
      case 'x': case 'X': return 'x';
      case 'Backspace': return 'backspace';
      case 'Enter': return 'enter';
      case ' ': case 'Spacebar': return 'space';
      case 'Tab': return e.shiftKey ? 'shift+tab' : 'tab';
      case 'ArrowLeft': return 'left';
      case 'ArrowRight': return 'right';
      case 'ArrowUp': return 'up';
      case 'ArrowDown': return 'down';
      default: return null;
    }
  }
  const kRepeatingKeys = new Set(['tab', 'shift+tab', 'left', 'right', 'up', 'down']);
  window.addEventListener('keydown', (e) => {
    const name = gameKeyName(e);
    if (!name || (e.repeat && !kRepeatingKeys.has(name)) || pageCardShown()) return;
    e.preventDefault();  // no scrolling, no leaving the page's focus, no history step back
    if (name === 'enter' || name === 'space') copyInGesture(1, 0, 0);
    gameKeys.push(name);
  });
  // The keys typed since the last frame, as ASCII names joined by spaces, at most `capacity`
  // characters; keys that do not fit wait for the next frame.
  function takeKeys(capacity) {
    let text = '';
    while (gameKeys.length > 0 && text.length + gameKeys[0].length + 1 <= capacity) {
      text += (text ? ' ' : '') + gameKeys.shift();
    }
    return text;
  }

  // The browser's back navigation: a few extra history entries lie on top of the page's own;
  // going back pops one, which the game takes as its back key, and they are put back at once.
  // There are several because a quick second press can arrive before the first is put back.
  // Chrome's back button skips entries added without a user gesture, so they are laid at the
  // first touch, click or key of the visit (until then back leaves, as on any page). A reload
  // keeps the entry it was on and the ones above it.
  const kBackTrapDepth = 3;
  let trapping = false;
  function backTrapDepth() {
    const state = history.state;
    return state && state.sumtrail === 'trap' ? state.depth : 0;
  }
  function layBackTrap() {
    const depth = backTrapDepth();
    if (depth === 0) history.replaceState({ sumtrail: 'trap', depth: 0 }, '');
    for (let d = depth + 1; d <= kBackTrapDepth; d++) history.pushState({ sumtrail: 'trap', depth: d }, '');
    trapping = true;
  }
  // An address changed to a new "#CODE" lands on an entry of its own above the trap: that is no
  // back press (the game takes the code from it, and a back press from there pops the trap).
  window.addEventListener('popstate', () => {
    if (!trapping || (history.state === null && location.hash.length > 1)) return;
    backPresses++;
    layBackTrap();
  });
  // Touch activates the page at the finger's release, a key at its press.
  let laidByGesture = false;
  function layBackTrapAtFirstGesture() {
    if (laidByGesture || (navigator.userActivation && !navigator.userActivation.isActive)) return;
    laidByGesture = true;
    layBackTrap();
  }
  window.addEventListener('pointerup', layBackTrapAtFirstGesture, true);
  window.addEventListener('keydown', layBackTrapAtFirstGesture, true);
  trapping = backTrapDepth() > 0;
  // Leaves the game for the page before it, when there is one.
  function leaveBackTrap() {
    trapping = false;
    history.go(-(backTrapDepth() + 1));
  }

  // Fills out[0..7]: pointerDown, pointerUp, pointerHeld, pointerPresent, x, y (CSS pixels of
  // the canvas), backDown, aDown.
  function takeInput(out) {
    let down = false, up = false;
    while (events.length > 0) {
      const e = events[0];
      if ((e.type === 'down' || e.type === 'up') && (down || up)) break;
      events.shift();
      if (e.type === 'leave') {
        if (!held) present = false;
        continue;
      }
      x = e.x;
      y = e.y;
      present = true;
      if (e.type === 'down') {
        down = true;
        held = true;
      } else if (e.type === 'up') {
        up = true;
        held = false;
      }
      if (down || up) break;  // the press or release is seen where it happened
    }
    out[0] = down ? 1 : 0;
    out[1] = up ? 1 : 0;
    out[2] = held ? 1 : 0;
    out[3] = present ? 1 : 0;
    out[4] = x;
    out[5] = y;
    out[6] = backPresses > 0 ? 1 : 0;
    out[7] = aPresses > 0 ? 1 : 0;
    if (backPresses > 0) backPresses--;
    if (aPresses > 0) aPresses--;
  }

  // ---- Web Audio: the engine's mixed PCM (mono, 44100 Hz), queued to the audio thread ----

  const kSourceRate = 44100;
  // Runs on the audio thread (AudioWorklet) or, without one, in a ScriptProcessor callback.
  // Keeps the queue of PCM chunks that the page renders ahead of the audio clock (audioWanted),
  // plays silence where it runs dry, drops the oldest audio when the queue grows (a stalled audio
  // thread catching up), and resamples to the device rate.
  const queueSource = `
    class PcmQueue {
      constructor(outputRate) {
        this.chunks = []; this.head = 0; this.buffered = 0;
        this.step = ${kSourceRate} / outputRate; this.phase = 1; this.prev = 0; this.next = 0;
        this.maxBuffered = ${Math.round(kSourceRate * 0.25)};
      }
      push(chunk) {
        this.chunks.push(chunk); this.buffered += chunk.length;
        while (this.buffered - this.head > this.maxBuffered && this.chunks.length > 1) {
          this.buffered -= this.chunks[0].length; this.chunks.shift(); this.head = 0;
        }
      }
      pop() {
        while (this.chunks.length > 0 && this.head >= this.chunks[0].length) {
          this.buffered -= this.chunks[0].length; this.chunks.shift(); this.head = 0;
        }
        if (this.chunks.length === 0) return 0;
        return this.chunks[0][this.head++];
      }
      fill(out) {
        for (let i = 0; i < out.length; i++) {
          while (this.phase >= 1) { this.prev = this.next; this.next = this.pop(); this.phase -= 1; }
          out[i] = this.prev + (this.next - this.prev) * this.phase;
          this.phase += this.step;
        }
      }
    }`;
  const workletSource = queueSource + `
    class SumtrailPcm extends AudioWorkletProcessor {
      constructor() {
        super();
        this.queue = new PcmQueue(sampleRate);
        this.port.onmessage = (e) => this.queue.push(e.data);
      }
      process(inputs, outputs) {
        const channels = outputs[0];
        this.queue.fill(channels[0]);
        for (let c = 1; c < channels.length; c++) channels[c].set(channels[0]);
        return true;
      }
    }
    registerProcessor('sumtrail-pcm', SumtrailPcm);`;

  let audio = null;  // { context, send(Float32Array), ready, clockStart, sent }

  function makeContext() {
    const Context = window.AudioContext || window.webkitAudioContext;
    if (!Context) return null;
    try {
      return new Context({ sampleRate: kSourceRate, latencyHint: 'interactive' });
    } catch (e) {
      return new Context();  // a browser that cannot run at 44100 Hz: the queue resamples
    }
  }

  function startWorklet(a) {
    const url = URL.createObjectURL(new Blob([workletSource], { type: 'application/javascript' }));
    return a.context.audioWorklet.addModule(url).then(() => {
      const node = new AudioWorkletNode(a.context, 'sumtrail-pcm', { numberOfInputs: 0, outputChannelCount: [1] });
      node.connect(a.context.destination);
      a.send = (chunk) => node.port.postMessage(chunk, [chunk.buffer]);
      startClock(a);
    });
  }

  function startScriptProcessor(a) {
    const PcmQueue = new Function(queueSource + '; return PcmQueue;')();
    const queue = new PcmQueue(a.context.sampleRate);
    const node = a.context.createScriptProcessor(1024, 0, 1);
    node.onaudioprocess = (e) => queue.fill(e.outputBuffer.getChannelData(0));
    node.connect(a.context.destination);
    a.send = (chunk) => queue.push(chunk);
    startClock(a);
  }

  // From now on the queue is consumed at the audio clock's pace: what was sent less what the
  // clock has played is what waits.
  function startClock(a) {
    a.clockStart = a.context.currentTime;
    a.sent = 0;
    a.ready = true;
  }

  // Browsers start audio only from a user gesture: the first touch, click or key starts it.
  // WebKit unlocks a context only for a sound started inside the gesture, and counts a touch
  // as a gesture only at its end: a moment of silence is played at each until it runs.
  function userGesture() {
    if (!audio) {
      const context = makeContext();
      if (!context) return;
      audio = { context: context, send: null, ready: false };
      const started = context.audioWorklet ? startWorklet(audio) : Promise.reject(new Error('no AudioWorklet'));
      started.catch(() => {
        if (!audio.ready) startScriptProcessor(audio);
      });
    }
    if (audio.context.state === 'running') return;
    const silence = audio.context.createBufferSource();
    silence.buffer = audio.context.createBuffer(1, 1, audio.context.sampleRate);
    silence.connect(audio.context.destination);
    silence.start(0);
    audio.context.resume();
  }

  function audioRunning() {
    return audio !== null && audio.ready && audio.context.state === 'running';
  }
  // How many samples to send now so that `lead` wait ahead of the audio clock.
  function audioWanted(lead) {
    if (!audioRunning()) return 0;
    const played = Math.floor((audio.context.currentTime - audio.clockStart) * kSourceRate);
    if (audio.sent < played) audio.sent = played;  // it ran dry: silence played meanwhile
    return Math.max(0, lead - (audio.sent - played));
  }
  function pushAudio(samples) {
    if (!audioRunning()) return;
    audio.sent += samples.length;
    audio.send(samples);
  }
  // A page in the background makes no frames; its audio waits with it.
  document.addEventListener('visibilitychange', () => {
    if (!audio) return;
    if (document.hidden) audio.context.suspend();
    else audio.context.resume();
  });
  // A hidden page may be ended without a word: the game, once it runs, writes everything out first.
  const leaveForeground = () => {
    if (window.sumtrail.firstFrameMs !== null) Module['_sumtrail_leave_foreground']();
  };
  document.addEventListener('visibilitychange', () => {
    if (document.hidden) leaveForeground();
  });
  window.addEventListener('pagehide', leaveForeground);

  // ---- localStorage ----

  // Access itself throws where storage is blocked; a write throws when the quota is full.
  function storageGet(key) {
    try {
      const value = window.localStorage.getItem(key);
      return { ok: true, value: value };
    } catch (e) {
      return { ok: false, value: null };
    }
  }
  function storageWrite(backupKey, backupValue, mainKey, value) {
    if (!holdsStore()) return false;  // another tab has the store: what it stored stays
    try {
      const storage = window.localStorage;
      if (backupValue !== null) storage.setItem(backupKey, backupValue);
      storage.setItem(mainKey, value);
      return true;
    } catch (e) {
      return false;
    }
  }

  // The notice stands below the game's picture (index.html), so it covers no control; a tap
  // puts away what it says for good. What it says: 1, progress is not being kept; 2, stored
  // progress could not be read and was kept aside.
  const kNotices = ['', N_('This browser is not saving your progress.'), N_('Unreadable saved progress was kept aside.')];
  const notice = document.getElementById('storage-notice');
  const dismissed = new Set();
  let noticeShown = 0;
  notice.addEventListener('click', () => {
    dismissed.add(noticeShown);
    notice.hidden = true;
  });
  function showStorageNotice(kind) {
    noticeShown = kind;
    notice.textContent = Tr(kNotices[kind]);
    notice.hidden = kind === 0 || dismissed.has(kind);
  }

  // ---- storage the browser may delete ----
  // A browser may clear a site's storage under pressure, and WebKit clears what a site's scripts
  // wrote after a week without a visit unless the site is installed. At the first progress the
  // player earns, the browser is asked to keep it; its answer (granted, refused, or missing: a
  // browser without the question) is stored, so that it is asked once. A refusal, while the game
  // is not installed, is told once, in a quiet line on the menu: the answer comes during the
  // exam that earned the pi, and a line there would draw the eye, or move what a finger aims at.
  const kPersistenceKey = 'sumtrail.persistence';
  const kToldKey = 'sumtrail.persistence.told';
  const kNotKeptLine = N_('Install the game to keep your progress safe.');
  const quietLine = document.getElementById('quiet-line');
  quietLine.textContent = Tr(kNotKeptLine);
  let menuShown = false;
  function installed() {
    const shown = (mode) => !!(window.matchMedia && window.matchMedia('(display-mode: ' + mode + ')').matches);
    return shown('standalone') || shown('fullscreen') || navigator.standalone === true;
  }
  // The line shows the first time the menu is in front after a refusal, until the player's next
  // touch or key or the menu gives way. It takes no touch (index.html) and lies where it covers
  // no control and no caption, as low in the picture as there is room, placed again each frame
  // while it shows: another size, a turn or a menu still settling moves what it must not cover.
  const hideQuietLine = () => { quietLine.hidden = true; };
  const kQuietMargin = 2;  // CSS pixels between the line and what it keeps clear of
  const apart = (a, b) => a.left + a.w + kQuietMargin <= b.left || b.left + b.w + kQuietMargin <= a.left ||
    a.top + a.h + kQuietMargin <= b.top || b.top + b.h + kQuietMargin <= a.top;
  // The lowest place for a box of w x h in the picture that is apart from every taken box, the
  // nearest the middle at that height; null where there is none.
  function freePlace(picture, taken, w, h) {
    const low = picture.left + kQuietMargin, high = picture.left + picture.w - w - kQuietMargin;
    const xs = [picture.left + (picture.w - w) / 2];
    const ys = [picture.top + picture.h - h - kQuietMargin];
    for (const t of taken) {
      xs.push(t.left - kQuietMargin - w, t.left + t.w + kQuietMargin);
      ys.push(t.top - kQuietMargin - h, t.top + t.h + kQuietMargin);
    }
    const middle = picture.left + (picture.w - w) / 2;
    const places = [];
    for (const y of ys) {
      if (y < picture.top + kQuietMargin - 0.5 || y + h > picture.top + picture.h - kQuietMargin + 0.5) continue;
      for (const x of xs.map((x) => Math.min(Math.max(x, low), high))) {
        const place = { left: x, top: y, w: w, h: h };
        if (taken.every((t) => apart(place, t))) places.push(place);
      }
    }
    places.sort((a, b) => b.top - a.top || Math.abs(a.left - middle) - Math.abs(b.left - middle));
    return places.length ? places[0] : null;
  }
  function placeQuietLine() {
    if (quietLine.hidden) return;
    const taken = JSON.parse(UTF8ToString(Module['_sumtrail_taken_boxes']()));
    quietLine.style.maxWidth = Math.max(0, taken.screen.w - 2 * kQuietMargin) + 'px';
    const place = freePlace(taken.screen, taken.boxes, quietLine.offsetWidth, quietLine.offsetHeight);
    if (place) {
      quietLine.style.left = (place.left - stage.x) + 'px';
      quietLine.style.top = (place.top - stage.y) + 'px';
    }
    quietLine.style.visibility = place ? 'visible' : 'hidden';
    requestAnimationFrame(placeQuietLine);
  }
  function updateQuietLine() {
    if (menuShown && quietLine.hidden && storageGet(kPersistenceKey).value === 'refused' &&
        storageGet(kToldKey).value === null && !installed()) {
      try {
        window.localStorage.setItem(kToldKey, '1');
      } catch (e) {
        return;  // storage gone altogether: the store's own notice says so
      }
      quietLine.hidden = false;
      placeQuietLine();
      for (const type of ['pointerdown', 'keydown']) window.addEventListener(type, hideQuietLine, { once: true, capture: true });
    } else if (!menuShown) {
      hideQuietLine();
    }
  }
  function menuInFront(shown) {
    menuShown = shown;
    updateQuietLine();
  }
  function keepPersistenceAnswer(answer) {
    try {
      window.localStorage.setItem(kPersistenceKey, answer);
    } catch (e) {
      return;  // storage gone altogether: the store's own notice says so
    }
    updateQuietLine();
  }
  function askToKeepStorage() {
    const asked = storageGet(kPersistenceKey);
    if (!asked.ok || asked.value !== null) return;
    if (!navigator.storage || typeof navigator.storage.persist !== 'function') return keepPersistenceAnswer('missing');
    navigator.storage.persist().then((granted) => keepPersistenceAnswer(granted ? 'granted' : 'refused'),
                                     () => keepPersistenceAnswer('refused'));
  }

  // ---- one tab at a time: the store belongs to one tab ----
  // A Web Lock elects the tab that may write; the others show a card with a control to play
  // there instead. The game starts (and reads the stored document) only once its tab holds
  // the lock, so a tab never writes over what another stored without having read it. A tab
  // whose lock is taken stops at once: before each write it also checks, synchronously, that
  // the owner mark in localStorage is still its own.

  const kLockName = 'sumtrail-store', kOwnerKey = 'sumtrail.owner', kTakeOverKey = 'sumtrail.takeOver';
  const kLockWaitMs = 700;
  const tabCard = document.getElementById('tab-card');
  const ownerMark = String(Math.random()).slice(2) + '-' + Date.now();
  let storeState = 'waiting';  // then 'held', or 'lost' once another tab took it
  let gameStarted = false;
  let markWritten = false;

  function holdsStore() {
    if (storeState !== 'held') return false;
    if (!markWritten) return true;
    let mark = null;
    try {
      mark = window.localStorage.getItem(kOwnerKey);
    } catch (e) {
      return true;  // storage gone altogether: the store's own refusals handle that
    }
    if (mark !== ownerMark) loseStore();
    return storeState === 'held';
  }

  function storeGranted() {
    storeState = 'held';
    tabCard.hidden = true;
    try {
      window.localStorage.setItem(kOwnerKey, ownerMark);
      markWritten = true;
    } catch (e) {
      markWritten = false;  // the lock alone decides
    }
    gameStarted = true;
    removeRunDependency('sumtrail-store');
  }

  function showTabCard() {
    tabCard.hidden = false;
    tabCard.querySelector('button').focus();
  }

  function loseStore() {
    if (storeState === 'lost') return;
    storeState = 'lost';
    showTabCard();
  }

  // Holds the lock from its grant until the page goes or another tab takes it. A tab asks only
  // when it may get it at once (or takes it): one that shows the card never takes the store
  // by itself when the other tab reloads.
  function requestStore(options, unavailable) {
    navigator.locks.request(kLockName, options, (lock) => {
      if (!lock) return unavailable();
      storeGranted();
      return new Promise(() => {});
    }).catch(loseStore);  // taken by another tab
  }

  // A tab reloading releases its lock a moment after the new page asks: ask again a few times.
  function askForStore(deadline) {
    requestStore({ ifAvailable: true }, () => {
      if (performance.now() < deadline) setTimeout(() => askForStore(deadline), 100);
      else showTabCard();
    });
  }

  // What a tab that has played holds in memory may be stale: it reloads to read the store again.
  function takeOverStore() {
    if (gameStarted) {
      sessionStorage.setItem(kTakeOverKey, '1');
      location.reload();
      return;
    }
    requestStore({ steal: true });
  }
  tabCard.querySelector('button').addEventListener('click', takeOverStore);

  function electStore() {
    if (!navigator.locks) {
      storeGranted();  // a browser without Web Locks: every tab plays, as before
      return;
    }
    addRunDependency('sumtrail-store');
    const takingOver = sessionStorage.getItem(kTakeOverKey) === '1';
    sessionStorage.removeItem(kTakeOverKey);
    if (takingOver) requestStore({ steal: true });
    else askForStore(performance.now() + kLockWaitMs);
  }
  Module['preRun'] = [].concat(Module['preRun'] || [], electStore);

  // ---- the page's own words where they stand (the lookup is at the top) ----
  // The page's words by where they stand: [selector, attribute (null: the text), English].
  const kPageWords = [
    ['#game', 'aria-label', N_('Sumtrail, an arithmetic puzzle game, played with the keys')],
    ['#keys', null, N_('Type digits and signs to join numbers into a chain that hits a target, Backspace to take the last one back, and Enter to release it. Tab and the arrow keys move between controls, Enter presses one, Escape goes back.')],
    ['#turn-card p', null, N_('The game is paused until there is room to play it.')],
    ['#tab-card h1', null, N_('Sumtrail is open in another tab')],
    ['#tab-card p', null, N_('Progress is kept by one tab at a time. Play here, and the other tab stops.')],
    ['#tab-card button', null, N_('PLAY HERE')],
    ['#code-title', null, N_('Enter a code')],
    // TRANSLATORS: under "Enter a code" in the browser's code box; the progress code is the one
    // the records panel's PROGRESS CODE control shows and copies.
    ['#code-box p:not([id])', null, N_('An exam code a friend shared, or your own progress code.')],
    ['#code-input', 'aria-label', N_('Exam or progress code')],
    ['#code-cancel', null, N_('CANCEL')],
    ['#code-box button[type=submit]', null, N_('PLAY')],
    ['#copy-title', null, N_('PROGRESS CODE')],
    // TRANSLATORS: where the browser would not copy the progress code: it is shown selected.
    ['#copy-box p', null, N_('Select the code and copy it.')],
    ['#copy-close', null, N_('CLOSE')],
    ['#ended p', null, N_('Thanks for playing.')],
    ['#ended button', null, N_('PLAY AGAIN')],
    ['#quiet-line', null, kNotKeptLine],
  ];
  function showLanguage(code) {
    pageLanguage = code;
    document.documentElement.lang = code;
    for (const word of kPageWords) {
      const element = document.querySelector(word[0]);
      if (!element) continue;
      if (word[1]) element.setAttribute(word[1], Tr(word[2]));
      else element.textContent = Tr(word[2]);
    }
    if (!turnCard.hidden) showTurnCard(true);
    if (noticeShown) notice.textContent = Tr(kNotices[noticeShown]);
    // The install prompt's name and description, in the language too (made by the build).
    const manifest = document.querySelector('link[rel=manifest]');
    if (manifest) manifest.href = code === 'en' ? 'manifest.json' : 'manifest.' + code + '.json';
  }

  // ---- the card that asks for room: the picture would be too small to play ----

  const turnCard = document.getElementById('turn-card');
  function showTurnCard(show) {
    if (show) {
      turnCard.querySelector('h1').textContent =
        Tr(window.innerWidth > window.innerHeight ? N_('Turn your phone upright') : N_('Make the window larger'));
    }
    turnCard.hidden = !show;
  }
  showLanguage(pageLanguage);

  // ---- what a screen reader says: the game's words (presentation/announcer.hpp) ----
  // Each frame's words are a paragraph of their own in the polite live region, so that a reader
  // still speaking the last one queues the next; a few are kept.
  const kKeptAnnouncements = 4;
  const announcements = document.getElementById('announcements');
  function announce(words) {
    const line = document.createElement('p');
    line.textContent = words;
    announcements.append(line);
    while (announcements.childElementCount > kKeptAnnouncements) announcements.firstElementChild.remove();
  }

  // ---- the first frame and the end of the game ----

  // The time from navigation to the first drawn frame is kept for the tests' report.
  function firstFrame() {
    window.sumtrail.firstFrameMs = performance.now();
    performance.mark('sumtrail-first-frame');
    const loading = document.getElementById('loading');
    if (loading) loading.hidden = true;
    canvas.focus({ preventScroll: true });  // a screen reader then passes the keys to the game
  }


  // The end of a session: the page before the game, or, in a tab of its own, a card with the
  // game's name and a way to play again, in place of the game's last picture.
  function quit() {
    const ended = document.getElementById('ended');
    ended.querySelector('button').addEventListener('click', () => location.reload());
    ended.hidden = false;
    canvas.hidden = true;
    ended.querySelector('button').focus();
    leaveBackTrap();
  }

  // ---- the code box: an exam code typed or pasted ----

  // The game takes a sent code at its next frame and answers with the refusal, or '' when the
  // exam opened. The box keeps its keys to itself: the game's keys wait until it is closed.
  const codeBox = document.getElementById('code-box');
  const codeInput = document.getElementById('code-input');
  const codeMessage = document.getElementById('code-message');
  let typedCode = null;
  function openCodeBox() {
    codeMessage.textContent = '';
    codeBox.hidden = false;
    codeInput.focus();
    codeInput.select();
  }
  function closeCodeBox() {
    codeBox.hidden = true;
    typedCode = null;
    codeInput.blur();
  }
  codeBox.addEventListener('submit', (e) => {
    e.preventDefault();
    typedCode = codeInput.value.trim();
  });
  document.getElementById('code-cancel').addEventListener('click', closeCodeBox);
  codeBox.addEventListener('keydown', (e) => {
    e.stopPropagation();
    if (e.key === 'Escape') closeCodeBox();
  });
  function takeTypedCode() {
    const code = typedCode;
    typedCode = null;
    return code;
  }
  // A code from the address that the game refused: in the box, as if typed, with the reason.
  function refuseLinkedCode(code, refusal) {
    openCodeBox();
    codeInput.value = code;
    codeMessage.textContent = refusal;
  }
  function answerTypedCode(refusal) {
    if (refusal) {
      codeMessage.textContent = refusal;
      codeInput.focus();
    } else {
      codeInput.value = '';
      closeCodeBox();
    }
  }

  // ---- sharing a result card ----

  // The device's share sheet where there is one, else the clipboard; the answer goes back to
  // the game by the share's id, in ShareOutcome's order.
  const kCopied = 0, kShared = 1, kFailed = 2, kCancelled = 3;
  const hasShareSheet = (text) => !!navigator.share && (!navigator.canShare || navigator.canShare({ text: text }));
  const canCopy = () => !!(navigator.clipboard && navigator.clipboard.writeText);
  // WebKit writes the clipboard only inside a gesture, while the game presses its share control
  // at its next frame: a gesture that is about to press it, where the card goes to the
  // clipboard, copies the card at once (the game names the card, main.cpp), and the share that
  // follows takes that copy's answer.
  // The progress code's copy control is copied the same way.
  let copiedInGesture = null;  // { text, copied: a promise of whether it was }
  function copyInGesture(key, x, y) {
    copiedInGesture = null;
    if (!Module['_sumtrail_card_shared_by'] || !canCopy()) return;
    const card = UTF8ToString(Module['_sumtrail_card_shared_by'](key, x, y));
    const text = card && !hasShareSheet(card) ? card : UTF8ToString(Module['_sumtrail_code_copied_by'](key, x, y));
    if (!text) return;
    copiedInGesture = { text: text, copied: navigator.clipboard.writeText(text).then(() => true, () => false) };
  }
  // The copy of a gesture's text, else of `text` now: a promise of whether it was copied.
  function copied(text) {
    const early = copiedInGesture;
    copiedInGesture = null;
    if (early && early.text === text) return early.copied;
    if (!canCopy()) return Promise.resolve(false);
    return navigator.clipboard.writeText(text).then(() => true, () => false);
  }
  function share(text, id) {
    const answer = (outcome) => Module['_sumtrail_share_answered'](id, outcome);
    const copy = () => copied(text).then((done) => answer(done ? kCopied : kFailed));
    if (hasShareSheet(text)) {
      // A player who closes the sheet meant not to share; any other refusal falls back to a copy.
      navigator.share({ text: text }).then(() => answer(kShared),
                                           (e) => (e && e.name === 'AbortError' ? answer(kCancelled) : copy()));
    } else {
      copy();
    }
  }

  // ---- copying a progress code ----

  // To the clipboard; where the browser refuses, the code is shown selected in a box of the
  // page for the player to copy (the game's canvas holds no text to select).
  const kSelected = 4;
  const copyBox = document.getElementById('copy-box');
  const copyText = document.getElementById('copy-text');
  function closeCopyBox() {
    copyBox.hidden = true;
    copyText.blur();
  }
  document.getElementById('copy-close').addEventListener('click', closeCopyBox);
  copyBox.addEventListener('keydown', (e) => {
    e.stopPropagation();
    if (e.key === 'Escape') closeCopyBox();
  });
  function copy(text, id) {
    copied(text).then((done) => {
      if (!done) {
        copyText.value = text;
        copyBox.hidden = false;
        copyText.focus();
        copyText.select();
      }
      Module['_sumtrail_share_answered'](id, done ? kCopied : kSelected);
    });
  }

  // The read-only test hook: a snapshot of the game as JSON (frontends/web/state_hook.cpp).
  window.sumtrail = {
    state: () => JSON.parse(UTF8ToString(Module['_sumtrail_state']())),
    firstFrameMs: null,
  };

  return {
    beginFrame: beginFrame,
    // True once after a script's face arrived: the kept picture and layers show the text as
    // drawn before it, in another face.
    takeFacesArrived: () => {
      if (!facesArrived) return false;
      facesArrived = false;
      pictures.clear();
      return true;
    },
    size: () => [cssWidth, cssHeight, deviceWidth, deviceHeight, stage.x, stage.y, stage.w, stage.h],
    clear: clear,
    redrawOnly: redrawOnly,
    endPartialFrame: endPartialFrame,
    reachSurface: reachSurface,
    fillRect: fillRect,
    clearPart: clearPart,
    fillRoundedRect: fillRoundedRect,
    fillCircle: fillCircle,
    strokeArc: strokeArc,
    polyline: polyline,
    fillPolygon: fillPolygon,
    text: text,
    measureText: measureText,
    beginGroup: beginGroup,
    endGroup: endGroup,
    beginLayer: beginLayer,
    endLayer: endLayer,
    endFrame: endFrame,
    placeFrame: placeFrame,
    saveUnderlay: saveUnderlay,
    restoreUnderlay: restoreUnderlay,
    takeInput: takeInput,
    takeKeys: takeKeys,
    prefersReducedMotion: () => !!(window.matchMedia && window.matchMedia('(prefers-reduced-motion: reduce)').matches),
    audioRunning: audioRunning,
    audioWanted: audioWanted,
    pushAudio: pushAudio,
    storageGet: storageGet,
    storageWrite: storageWrite,
    showStorageNotice: showStorageNotice,
    askToKeepStorage: askToKeepStorage,
    menuInFront: menuInFront,
    showTurnCard: showTurnCard,
    showLanguage: showLanguage,
    languages: () => (navigator.languages || [navigator.language || 'en']).join(','),
    storeHeld: () => storeState === 'held',
    firstFrame: firstFrame,
    announce: announce,
    quit: quit,
    share: share,
    copy: copy,
    openCodeBox: openCodeBox,
    takeTypedCode: takeTypedCode,
    answerTypedCode: answerTypedCode,
    refuseLinkedCode: refuseLinkedCode,
  };
})();
