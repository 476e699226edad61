// Chromium through playwright-core and the DevTools protocol: the system's chromium, headless,
// with a phone's viewport, trusted touch and safe-area insets.
import { execFileSync } from 'node:child_process';
import { chromium } from 'playwright-core';
import { ClientPage, kHangMs } from './page.mjs';

function chromiumPath() {
  return execFileSync('sh', ['-c', 'command -v chromium'], { encoding: 'utf8' }).trim();
}

class ChromiumPage extends ClientPage {
  static async open(context) {
    const page = await context.newPage();
    return new ChromiumPage(page, await context.newCDPSession(page));
  }

  constructor(page, cdp) {
    super(page);
    this.cdp = cdp;
  }

  resize(width, height) { return this.page.setViewportSize({ width, height }); }
  setSafeArea(insets) { return this.cdp.send('Emulation.setSafeAreaInsetsOverride', { insets }); }
  forgetHistory() { return this.cdp.send('Page.resetNavigationHistory'); }

  // Chromium parses the manifest itself and reports its faults.
  manifest() { return this.cdp.send('Page.getAppManifest'); }

  // The toolbar's back button: one entry back from wherever the tab is at the moment of the
  // press, on a session of its own, so that presses may overlap the page's own commands.
  async pressBack() {
    this.toolbar ??= this.page.context().newCDPSession(this.page);
    const cdp = await this.toolbar;
    const { currentIndex, entries } = await cdp.send('Page.getNavigationHistory');
    if (currentIndex > 0) await cdp.send('Page.navigateToHistoryEntry', { entryId: entries[currentIndex - 1].id });
  }

  // type: touchStart, touchMove, touchEnd or touchCancel; points: { x, y, id }.
  touch(type, points) {
    return this.cdp.send('Input.dispatchTouchEvent', {
      type,
      touchPoints: points.map((p, i) => ({ x: p.x, y: p.y, id: p.id ?? i, radiusX: 4, radiusY: 4, force: 1 })),
    });
  }
}

class ChromiumContext {
  constructor(context) {
    this.context = context;
  }

  addInitScript(fn, arg) { return this.context.addInitScript(fn, arg); }
  newPage() { return ChromiumPage.open(this.context); }
  setOffline(offline) { return this.context.setOffline(offline); }
  close() { return this.context.close(); }
}

const kCan = { touch: true, cancelTouch: true, safeArea: true, deviceScale: true, forgetHistory: true, httpCache: true, leastWidth: 0 };

export async function launchChromium() {
  const args = ['--disable-gpu', '--no-first-run', '--disable-background-networking', '--disable-component-update',
    '--disable-sync', '--autoplay-policy=user-gesture-required'];
  if (process.getuid?.() === 0) args.push('--no-sandbox');  // chromium's sandbox refuses to run as root
  const browser = await chromium.launch({ executablePath: chromiumPath(), headless: true, args });
  return {
    name: 'chromium',
    can: kCan,
    async newContext(options) {
      const context = await browser.newContext(options);
      context.setDefaultTimeout(kHangMs);  // a wait ends on the page's state, not on a clock
      return new ChromiumContext(context);
    },
    close: () => browser.close(),
  };
}
launchChromium.can = kCan;
