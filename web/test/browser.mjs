// The browser build played in Debian's chromium, headless, as a phone held in landscape
// with touch: a first launch to a dealt game and a few moves, by tap and by drag, drawn
// as the desktop's headless build draws the same session; the progress kept over a
// reload; a start with no network from the service worker. Any uncaught error or abort
// in the page fails it.
//   node browser.mjs SITE_DIR DESKTOP_BINARY WORK_DIR
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import path from 'node:path';
import puppeteer from 'puppeteer-core';
import { PNG } from './png.mjs';

const [site, desktop, work] = process.argv.slice(2).map((p) => path.resolve(p));
const SEED = 4;
const DATE = '2026-03-02';
const HEIGHT_UNITS = 1080;  // the canvas is 1080 units high, y up

// One session, in canvas units. `settle` is how long the desktop script waits after a
// step; the page waits until its canvas stops changing instead (and at least that long).
const phones = [
  { name: '16x9', width: 640, height: 360 },
  { name: '20x9', width: 800, height: 360 },
];
function session(unitsWide) {
  const dx = (unitsWide - 1920) / 2;  // the table's columns sit in the middle
  return [
    { tap: [1220 + dx, 240], settle: 1.5, what: 'the privacy answer' },
    { tap: [720 + dx, 205], settle: 4.0, what: "the first day's reward" },
    { tap: [990 + dx, 363], settle: 1.5, what: 'Play' },
    { tap: [690 + dx, 650], settle: 3.0, what: 'a single player deal' },
    { tap: [1447 + dx, 526], settle: 1.5, what: 'the ace to its foundation' },
    { drag: [960 + dx, 684, 798 + dx, 750], settle: 1.5, what: 'the three onto the four' },
  ];
}

const MIME = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm',
               '.data': 'application/octet-stream', '.webmanifest': 'application/manifest+json', '.png': 'image/png' };
function serve() {
  const server = http.createServer((req, res) => {
    const url = new URL(req.url, 'http://x');
    const file = path.join(site, decodeURIComponent(url.pathname === '/' ? '/index.html' : url.pathname));
    const headers = { 'Cross-Origin-Opener-Policy': 'same-origin', 'Cross-Origin-Embedder-Policy': 'require-corp',
                      'Cross-Origin-Resource-Policy': 'same-origin', 'Cache-Control': 'no-cache' };
    if (!file.startsWith(path.resolve(site)) || !fs.existsSync(file) || fs.statSync(file).isDirectory()) {
      res.writeHead(404, headers).end();
      return;
    }
    res.writeHead(200, { ...headers, 'Content-Type': MIME[path.extname(file)] || 'application/octet-stream' });
    fs.createReadStream(file).pipe(res);
  });
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve(server)));
}

function desktopShot(phone, dir) {
  const unitsWide = Math.round(HEIGHT_UNITS * phone.width / phone.height);
  const lines = ['wait 1.5'];  // the page too lets the first screen come up
  for (const s of session(unitsWide)) {
    lines.push(s.tap ? `tap ${s.tap.join(' ')}` : `drag ${s.drag.join(' ')}`, `wait ${s.settle}`);
  }
  lines.push('screenshot played', 'expect state SingleplayerGameplayState', 'quit');
  fs.rmSync(dir, { recursive: true, force: true });  // a first launch each time
  fs.mkdirSync(dir, { recursive: true });
  fs.writeFileSync(path.join(dir, 'session.script'), lines.join('\n') + '\n');
  execFileSync(desktop, ['--headless', '--width', String(unitsWide), '--height', String(HEIGHT_UNITS),
    '--seed', String(SEED), '--date', DATE, '--data-dir', path.join(dir, 'data'), '--screenshots', dir,
    '--script', path.join(dir, 'session.script')], { stdio: ['ignore', 'ignore', 'inherit'],
    env: { ...process.env, SDL_VIDEODRIVER: 'dummy', SDL_AUDIODRIVER: 'dummy' } });
  return PNG.read(path.join(dir, 'played.png'));
}

// Share of pixels whose channels differ by more than `level`: the clock in the bar and
// the rasterizers' edges differ, a card in another place does not hide in that.
function differingShare(a, b, level = 48) {
  if (a.width !== b.width || a.height !== b.height) return 1;
  let n = 0;
  for (let i = 0; i < a.data.length; i += 4) {
    if (Math.abs(a.data[i] - b.data[i]) > level || Math.abs(a.data[i + 1] - b.data[i + 1]) > level ||
        Math.abs(a.data[i + 2] - b.data[i + 2]) > level) ++n;
  }
  return n / (a.width * a.height);
}

async function canvasPixels(page) {
  // The page's own screenshot: a WebGL canvas keeps no pixels to read back after a frame.
  return PNG.decode(Buffer.from(await page.screenshot({ type: 'png' })));
}

// Waits until two canvas frames a quarter second apart are alike (animations done).
async function settle(page, atLeastSeconds) {
  await new Promise((r) => setTimeout(r, atLeastSeconds * 1000));
  let last = await canvasPixels(page);
  for (let i = 0; i < 40; ++i) {
    await new Promise((r) => setTimeout(r, 250));
    const now = await canvasPixels(page);
    if (differingShare(last, now, 8) < 0.002) return;
    last = now;
  }
}

async function started(page) {
  await page.waitForFunction(() => typeof Module !== 'undefined' && Module.calledRun &&
    document.getElementById('loading').style.display === 'none', { timeout: 90000 });
}

function fail(message) {
  console.error(`FAIL: ${message}`);
  process.exitCode = 1;
}

const browser = await puppeteer.launch({
  executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
  headless: true,
  args: ['--no-sandbox', '--use-gl=swiftshader', '--enable-unsafe-swiftshader', '--ignore-gpu-blocklist'],
});
try {
  for (const phone of phones) {
    const server = await serve();
    const origin = `http://127.0.0.1:${server.address().port}`;
    const context = await browser.createBrowserContext();
    const page = await context.newPage();
    const errors = [];
    page.on('pageerror', (e) => errors.push(`uncaught: ${e.message}`));
    page.on('console', (m) => {
      const t = m.text();
      if (/\babort|Aborted\(|RuntimeError|uncaught/i.test(t)) errors.push(`console: ${t}`);
      if (process.env.VERBOSE) console.log(`[${phone.name} ${m.type()}] ${t}`);
    });
    await page.emulate({
      viewport: { width: phone.width, height: phone.height, deviceScaleFactor: 3, isMobile: true, hasTouch: true, isLandscape: true },
      userAgent: 'Mozilla/5.0 (Linux; Android 14; Pixel 8) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/156.0 Mobile Safari/537.36',
    });
    // A phone with many cores: the page's thread pool must hold what the game starts.
    const cdp = await page.createCDPSession();
    await cdp.send('Emulation.setHardwareConcurrencyOverride', { hardwareConcurrency: 16 });
    const url = `${origin}/?arg=--seed&arg=${SEED}&arg=--date&arg=${DATE}`;
    await page.goto(url, { waitUntil: 'load' });
    await started(page);
    const unitsWide = HEIGHT_UNITS * phone.width / phone.height;
    const toCss = ([x, y]) => [Math.round(x / unitsWide * phone.width), Math.round((1 - y / HEIGHT_UNITS) * phone.height)];
    await settle(page, 1.5);
    for (const s of session(unitsWide)) {
      if (s.tap) {
        await page.touchscreen.tap(...toCss(s.tap));
      } else {
        const [x0, y0] = toCss(s.drag.slice(0, 2));
        const [x1, y1] = toCss(s.drag.slice(2));
        await page.touchscreen.touchStart(x0, y0);
        for (let i = 1; i <= 10; ++i) {
          await new Promise((r) => setTimeout(r, 30));
          await page.touchscreen.touchMove(Math.round(x0 + (x1 - x0) * i / 10), Math.round(y0 + (y1 - y0) * i / 10));
        }
        await page.touchscreen.touchEnd();
      }
      await settle(page, s.settle);
    }
    const dir = path.join(work, phone.name);
    const want = desktopShot(phone, path.join(dir, 'desktop'));
    const got = await canvasPixels(page);
    PNG.write(path.join(dir, 'browser.png'), got);
    const share = differingShare(want, got);
    console.log(`${phone.name}: ${(share * 100).toFixed(2)}% of the canvas differs from the desktop's`);
    if (share > 0.01) fail(`${phone.name}: the page draws another game than the desktop (see ${dir})`);

    // What the game wrote is in the browser's storage after a reload.
    const saved = async () => page.evaluate(() => {
      const out = {};
      const walk = (d) => { for (const n of FS.readdir(d)) { if (n === '.' || n === '..') continue;
        const p = d + '/' + n; if (FS.isDir(FS.stat(p).mode)) { walk(p); continue; }
        const bytes = FS.readFile(p); let text = '';
        for (let i = 0; i < bytes.length; i += 8192) text += String.fromCharCode.apply(null, bytes.subarray(i, i + 8192));
        out[p] = text; } };
      walk('/data');
      return out;
    });
    // The page copies the store back to the browser when hidden; a reload hides it.
    const before = await saved();
    await page.reload({ waitUntil: 'load' });
    await started(page);
    const after = await saved();
    const kept = (files, name) => {
      const dir = path.join(work, phone.name, name);
      fs.mkdirSync(dir, { recursive: true });
      for (const [f, text] of Object.entries(files)) fs.writeFileSync(path.join(dir, path.basename(f)), Buffer.from(text, 'latin1'));
      const rows = execFileSync('sqlite3', [path.join(dir, 'settings.db'), 'SELECT key, ivalue, tvalue FROM settings'], { encoding: 'utf8' });
      return Object.fromEntries(rows.trim().split('\n').map((r) => [r.split('|')[0], r]));
    };
    const was = kept(before, 'saved-before'), is = kept(after, 'saved-after');
    // The gold, the games played and the first win's flag, as the deal left them.
    for (const key of ['GOLD_KEY', 'SingleGames', 'first_singleplayer_game']) {
      if (!was[key]) fail(`${phone.name}: the game did not store ${key}`);
      else if (is[key] !== was[key]) fail(`${phone.name}: ${key} was "${was[key]}" before the reload, "${is[key]}" after`);
    }

    // No network: the service worker starts the game.
    await page.evaluate(() => navigator.serviceWorker.ready);
    // No server at all from here: only the service worker can start the game.
    await new Promise((r) => { server.close(r); server.closeAllConnections(); });
    await page.setOfflineMode(true);
    await page.reload({ waitUntil: 'load' });
    await started(page);
    await settle(page, 1.0);
    const offline = await canvasPixels(page);
    if (differingShare(offline, { ...offline, data: new Uint8Array(offline.data.length) }) < 0.2)
      fail(`${phone.name}: the offline start drew nothing`);
    if (await page.evaluate(() => typeof ABORT !== 'undefined' && ABORT)) errors.push('the runtime aborted');
    for (const e of errors) fail(`${phone.name}: ${e}`);
    if (!errors.length) console.log(`${phone.name}: played, kept its progress over a reload, started offline`);
    await context.close();
  }
} finally {
  await browser.close();
}
