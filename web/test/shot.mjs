// Opens the served page in Debian's chromium, headless, as a phone held in landscape,
// and writes a screenshot; every console line and page error is printed, and any
// uncaught error or abort fails the run.
// node shot.mjs URL OUT.png [WIDTHxHEIGHT] [SECONDS] [tap:FX,FY | drag:FX0,FY0,FX1,FY1 | wait:SECONDS | reload ...]
// Each tap touches the screen at that fraction of its width and height, two seconds apart,
// after the wait; the screenshot follows the last one by two seconds.
import puppeteer from 'puppeteer-core';

const [url = 'http://127.0.0.1:8000/', out = 'shot.png', size = '780x360', seconds = '8', ...steps] = process.argv.slice(2);
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
const [width, height] = size.split('x').map(Number);
const browser = await puppeteer.launch({
  executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
  headless: true,
  dumpio: !!process.env.DUMPIO,
  args: [...(process.env.DUMPIO ? ['--enable-logging=stderr', '--v=0'] : []), '--no-sandbox', '--use-gl=swiftshader', '--enable-unsafe-swiftshader', '--ignore-gpu-blocklist'],
});
let failed = false;
try {
  const page = await browser.newPage();
  await page.emulate({
    viewport: { width, height, deviceScaleFactor: Number(process.env.DPR || 3), isMobile: true, hasTouch: true, isLandscape: true },
    userAgent: 'Mozilla/5.0 (Linux; Android 14; Pixel 8) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/156.0 Mobile Safari/537.36',
  });
  if (process.env.CORES) {
    const session = await page.createCDPSession();
    await session.send('Emulation.setHardwareConcurrencyOverride', { hardwareConcurrency: Number(process.env.CORES) });
  }
  page.on('console', (m) => console.log(`[${m.type()}] ${m.text()}`));
  page.on('pageerror', (e) => { failed = true; console.log(`[pageerror] ${e.message}`); });
  page.on('response', (r) => { if (r.status() >= 400) console.log(`[http ${r.status()}] ${r.url()}`); });
  const start = Date.now();
  await page.goto(url, { waitUntil: 'load' });
  await page.waitForFunction(() => document.getElementById('loading').style.display === 'none', { timeout: 60000 });
  console.log(`started in ${Date.now() - start} ms; isolated: ${await page.evaluate(() => self.crossOriginIsolated)}`);
  await sleep(Number(seconds) * 1000);
  console.log(`canvas ${await page.evaluate(() => { const c = document.getElementById('canvas'); return `${c.width}x${c.height}`; })}`);
  for (const step of steps) {
    if (step.startsWith('wait:')) {
      await sleep(Number(step.slice(5)) * 1000);
      continue;
    }
    if (step === 'reload') {
      await page.reload({ waitUntil: 'load' });
      await sleep(5000);
      continue;
    }
    if (step.startsWith('drag:')) {
      const [x0, y0, x1, y1] = step.slice(5).split(',').map(Number);
      await page.touchscreen.touchStart(Math.round(x0 * width), Math.round(y0 * height));
      for (let i = 1; i <= 10; ++i) {
        await sleep(30);
        await page.touchscreen.touchMove(Math.round((x0 + (x1 - x0) * i / 10) * width), Math.round((y0 + (y1 - y0) * i / 10) * height));
      }
      await page.touchscreen.touchEnd();
      await sleep(2000);
      continue;
    }
    const [fx, fy] = step.replace(/^tap:/, '').split(',').map(Number);
    await page.touchscreen.tap(Math.round(fx * width), Math.round(fy * height));
    await sleep(2000);
  }
  const aborted = await page.evaluate(() => typeof ABORT !== 'undefined' && ABORT);
  if (aborted) failed = true;
  await page.screenshot({ path: out });
  console.log(`screenshot ${out}`);
} finally {
  await browser.close();
}
process.exit(failed ? 1 : 0);
