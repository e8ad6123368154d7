// The browser build played in Debian's chromium, headless, as a phone held in landscape
// with touch, served by the development content server: a first launch to a dealt game
// and a few moves, by tap and by drag, drawn as the desktop's headless build draws the
// same session; sound that starts at the first tap; the SDK's configuration and content
// fetched from the server; every write in the browser's storage without waiting, kept
// over a reload made at once; a start with no network from the service worker and the
// SDK's backup. Then a browser that refuses the storage, the SDK's downloads from servers
// that refuse, send too much or never answer, "My cards" before and after the later package
// arrives, a later package that cannot be had, a browser that asks for Japanese, a phone held
// upright, and the manifest's icons. Any uncaught error or abort in the page fails it.
//   node browser.mjs SITE_DIR DESKTOP_BINARY WORK_DIR CONTENT_SERVER_BINARY
import { execFileSync, spawn } from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import path from 'node:path';
import puppeteer from 'puppeteer-core';
import { PNG } from './png.mjs';

const [site, desktop, work, contentServer] = process.argv.slice(2).map((p) => path.resolve(p));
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

// The development content server with the page beside the SDK's files; its log names
// every request and its status.
function serve() {
  const proc = spawn(contentServer, ['--site', site, '--port', '0'], { stdio: ['ignore', 'pipe', 'inherit'] });
  const log = [];
  return new Promise((resolve, reject) => {
    let buffered = '';
    proc.stdout.on('data', (chunk) => {
      buffered += chunk;
      const lines = buffered.split('\n');
      buffered = lines.pop();
      for (const line of lines) {
        log.push(line);
        const m = line.match(/^contentserver: serving .* on (http:\/\/127\.0\.0\.1:\d+)\/$/);
        if (m) resolve({ origin: m[1], log, close: () => new Promise((r) => { proc.once('exit', r); proc.kill('SIGTERM'); }) });
      }
    });
    proc.once('exit', (code) => reject(new Error(`the content server ended (${code}) before serving`)));
  });
}

// The application key names the SDK's folder on the server.
const APP_KEY = JSON.parse(fs.readFileSync(new URL('../../assets/velmor/velmor_settings.json', import.meta.url)))
  .application_key;

// From a first start to "My cards": the designs' tiles, most of them from the package
// the page fetches once the menu shows.
function cardsSession(unitsWide) {
  return [...session(unitsWide).slice(0, 2), { tap: [unitsWide / 2 - 420, 150], settle: 2.0, what: 'My cards' }];
}

function desktopShot(phone, dir, contentServer, steps = session, state = 'SingleplayerGameplayState') {
  const unitsWide = Math.round(HEIGHT_UNITS * phone.width / phone.height);
  const lines = ['wait 1.5'];  // the page too lets the first screen come up
  for (const s of steps(unitsWide)) {
    lines.push(s.tap ? `tap ${s.tap.join(' ')}` : `drag ${s.drag.join(' ')}`, `wait ${s.settle}`);
  }
  lines.push('screenshot played', `expect state ${state}`, 'quit');
  fs.rmSync(dir, { recursive: true, force: true });  // a first launch each time
  fs.mkdirSync(dir, { recursive: true });
  fs.writeFileSync(path.join(dir, 'session.script'), lines.join('\n') + '\n');
  execFileSync(desktop, ['--headless', '--width', String(unitsWide), '--height', String(HEIGHT_UNITS),
    '--seed', String(SEED), '--date', DATE, '--content-server', contentServer, '--data-dir', path.join(dir, 'data'), '--screenshots', dir,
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

const PHONE_AGENT = 'Mozilla/5.0 (Linux; Android 14; Pixel 8) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/156.0 Mobile Safari/537.36';

// A page as a phone with many cores (the page's thread pool must hold what the game
// starts), its console kept; `errors` gathers what fails the test.
async function phonePage(context, name, viewport) {
  const page = await context.newPage();
  const errors = [], lines = [];
  page.on('pageerror', (e) => errors.push(`uncaught: ${e.message}`));
  page.on('console', (m) => {
    const t = m.text();
    lines.push(t);
    if (/\babort|Aborted\(|RuntimeError|uncaught/i.test(t)) errors.push(`console: ${t}`);
    if (process.env.VERBOSE) console.log(`[${name} ${m.type()}] ${t}`);
  });
  await page.emulate({ viewport: { deviceScaleFactor: 3, isMobile: true, hasTouch: true, isLandscape: true, ...viewport },
                       userAgent: PHONE_AGENT });
  const cdp = await page.createCDPSession();
  await cdp.send('Emulation.setHardwareConcurrencyOverride', { hardwareConcurrency: 16 });
  return { page, errors, lines };
}

// The player's data folder as the page holds it in memory: path -> bytes (latin1).
const dataFolder = (page) => page.evaluate(() => {
  const out = {};
  const walk = (d) => { for (const n of FS.readdir(d)) { if (n === '.' || n === '..') continue;
    const p = d + '/' + n; if (FS.isDir(FS.stat(p).mode)) { walk(p); continue; }
    const bytes = FS.readFile(p); let text = '';
    for (let i = 0; i < bytes.length; i += 8192) text += String.fromCharCode.apply(null, bytes.subarray(i, i + 8192));
    out[p] = text; } };
  walk('/data');
  return out;
});

// The settings file of a data folder, read by sqlite3: key -> "key|ivalue|tvalue".
function settingsRows(files, dir) {
  fs.mkdirSync(dir, { recursive: true });
  for (const [f, text] of Object.entries(files)) fs.writeFileSync(path.join(dir, path.basename(f)), Buffer.from(text, 'latin1'));
  if (!files['/data/settings.db']) return {};
  const rows = execFileSync('sqlite3', [path.join(dir, 'settings.db'), 'SELECT key, ivalue, tvalue FROM settings'], { encoding: 'utf8' });
  return Object.fromEntries(rows.trim().split('\n').map((r) => [r.split('|')[0], r]));
}

// What the browser's storage holds of a file, read in a transaction of its own: it comes
// after every copy the page has started.
const storedBytes = (page, file) => page.evaluate((file) => new Promise((resolve, reject) => {
  const open = indexedDB.open('/data');
  open.onerror = () => reject(String(open.error));
  open.onsuccess = () => {
    const get = open.result.transaction(['FILE_DATA']).objectStore('FILE_DATA').get(file);
    get.onsuccess = () => {
      open.result.close();
      resolve(get.result && get.result.contents ? Array.from(get.result.contents) : null);
    };
    get.onerror = () => reject(String(get.error));
  };
}), file);

const audioState = (page) => page.evaluate(() => {
  const ctx = Module.SDL2 && Module.SDL2.audioContext;
  return ctx ? ctx.state : 'no audio context';
});

// Touches the screen at canvas units (x, y up) of a phone.
function toCssOf(phone) {
  const unitsWide = HEIGHT_UNITS * phone.width / phone.height;
  return ([x, y]) => [Math.round(x / unitsWide * phone.width), Math.round((1 - y / HEIGHT_UNITS) * phone.height)];
}

const browser = await puppeteer.launch({
  executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
  headless: true,
  args: ['--no-sandbox', '--use-gl=swiftshader', '--enable-unsafe-swiftshader', '--ignore-gpu-blocklist'],
});
try {
  for (const phone of phones) {
    const server = await serve();
    const context = await browser.createBrowserContext();
    const { page, errors, lines } = await phonePage(context, phone.name, { width: phone.width, height: phone.height });
    // Headless chromium plays sound without a gesture; a phone's browser starts it only
    // inside one (a touch's end, not its start), and leaves an early request pending.
    // The gesture is the page's own input: the driver's navigation counts as an activation
    // for the browser, which would let a page that starts within seconds play at once.
    await page.evaluateOnNewDocument(() => {
      let gestureAt = -Infinity;
      for (const e of ['touchend', 'pointerup', 'click', 'keydown'])
        window.addEventListener(e, (ev) => { if (ev.isTrusted) gestureAt = performance.now(); }, true);
      const active = () => performance.now() - gestureAt < 5000;
      const Real = window.AudioContext;
      window.AudioContext = class extends Real {
        constructor(...args) {
          super(...args);
          if (!active()) super.suspend();
        }
        resume() { return active() ? super.resume() : new Promise(() => {}); }
      };
    });
    const url = `${server.origin}/?arg=--seed&arg=${SEED}&arg=--date&arg=${DATE}`;
    await page.goto(url, { waitUntil: 'load' });
    await started(page);
    const unitsWide = HEIGHT_UNITS * phone.width / phone.height;
    const toCss = toCssOf(phone);
    await settle(page, 1.5);
    // Sound waits for the first tap, and the game says nothing wrong while it waits.
    const before = await audioState(page);
    if (before !== 'suspended') fail(`${phone.name}: before any tap the sound is "${before}", not "suspended"`);
    if (errors.length) fail(`${phone.name}: errors before the first tap: ${errors.join('; ')}`);
    let first = true;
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
      if (first) {
        first = false;
        const running = await page.waitForFunction(() => Module.SDL2.audioContext.state === 'running', { timeout: 3000 })
          .then(() => true, () => false);
        console.log(`${phone.name}: sound ${before} before the first tap, ${await audioState(page)} after it`);
        if (!running) fail(`${phone.name}: the first tap did not start the sound`);
      }
      await settle(page, s.settle);
    }
    // The SDK asked the server that served the page, through the browser.
    const fetched = server.log.filter((l) => /^GET \/(?!(index\.html|klondike|sw\.js|manifest|\?))\S+ -> 200$/.test(l));
    console.log(`${phone.name}: the page's SDK fetched ${fetched.map((l) => l.split(' ')[1]).join(', ') || 'nothing'}`);
    if (!fetched.some((l) => l.startsWith(`GET /${APP_KEY}/config.json `))) fail(`${phone.name}: the SDK did not fetch its configuration from the page's server`);
    if (!lines.some((l) => l.includes('successfully initialized'))) fail(`${phone.name}: the SDK did not take the configuration it fetched`);

    const dir = path.join(work, phone.name);
    // The desktop takes the same configuration from the same server.
    const want = desktopShot(phone, path.join(dir, 'desktop'), server.origin);
    const got = await canvasPixels(page);
    PNG.write(path.join(dir, 'browser.png'), got);
    const share = differingShare(want, got);
    console.log(`${phone.name}: ${(share * 100).toFixed(2)}% of the canvas differs from the desktop's`);
    if (share > 0.01) fail(`${phone.name}: the page draws another game than the desktop (see ${dir})`);

    // Every write is in the browser's storage already: the page was never hidden.
    const inMemory = await dataFolder(page);
    const stored = await storedBytes(page, '/data/settings.db');
    const memoryBytes = Buffer.from(inMemory['/data/settings.db'] || '', 'latin1');
    if (!stored || Buffer.compare(Buffer.from(stored), memoryBytes) !== 0)
      fail(`${phone.name}: the browser's storage holds ${stored ? stored.length : 'no'} bytes of the settings, the game ${memoryBytes.length}`);
    // The tab hidden, as when the player turns to another app: the deal pauses.
    const hide = (hidden) => page.evaluate((hidden) => {
      for (const [key, value] of [['hidden', hidden], ['visibilityState', hidden ? 'hidden' : 'visible']])
        Object.defineProperty(document, key, { value, configurable: true });
      document.dispatchEvent(new Event('visibilitychange'));
    }, hidden);
    await hide(true);
    await new Promise((r) => setTimeout(r, 300));
    await hide(false);
    await settle(page, 1.0);
    const paused = await canvasPixels(page);
    PNG.write(path.join(dir, 'paused.png'), paused);
    const pausedShare = differingShare(got, paused);
    console.log(`${phone.name}: hidden and shown again, ${(pausedShare * 100).toFixed(0)}% of the canvas changed`);
    if (!lines.some((l) => l.includes('The window went to the background'))) fail(`${phone.name}: hiding the tab did not reach the game`);
    // Unpaused, only the clock would change (under 1 %); the popup changes 16-18 %.
    if (pausedShare < 0.05) fail(`${phone.name}: hiding the tab did not open the pause (see ${dir}/paused.png)`);

    // The gold, the games played and the first win's flag, as the deal left them, after a reload.
    await page.reload({ waitUntil: 'load' });
    await started(page);
    const was = settingsRows(inMemory, path.join(dir, 'saved-before'));
    const is = settingsRows(await dataFolder(page), path.join(dir, 'saved-after'));
    for (const key of ['GOLD_KEY', 'SingleGames', 'first_singleplayer_game', '_velmor_config_backup']) {
      if (!was[key]) fail(`${phone.name}: the game did not store ${key}`);
      else if (is[key] !== was[key]) fail(`${phone.name}: ${key} was "${was[key]}" before the reload, "${is[key]}" after`);
    }

    // No network: the service worker starts the game, and the SDK takes its backup.
    await page.evaluate(() => navigator.serviceWorker.ready);
    // No server at all from here: only the service worker can start the game.
    await server.close();
    await page.setOfflineMode(true);
    const linesBefore = lines.length;
    await page.reload({ waitUntil: 'load' });
    await started(page);
    await settle(page, 1.0);
    const offline = await canvasPixels(page);
    if (differingShare(offline, { ...offline, data: new Uint8Array(offline.data.length) }) < 0.2)
      fail(`${phone.name}: the offline start drew nothing`);
    const offlineLines = lines.slice(linesBefore);
    if (!offlineLines.some((l) => l.includes('trying to reach a backup')) || !offlineLines.some((l) => l.includes('successfully initialized')))
      fail(`${phone.name}: offline, the SDK did not start from its backup`);
    if (await page.evaluate(() => typeof ABORT !== 'undefined' && ABORT)) errors.push('the runtime aborted');
    for (const e of errors) fail(`${phone.name}: ${e}`);
    if (!errors.length) console.log(`${phone.name}: played, kept its progress over a reload, started offline`);
    await context.close();
  }

  const phone = phones[0];
  const toCss = toCssOf(phone);
  const landscape = { width: phone.width, height: phone.height };
  const server = await serve();
  try {
    // A write, and the page reloaded the moment the game has made it: the privacy answer.
    {
      const context = await browser.createBrowserContext();
      const { page, errors } = await phonePage(context, 'reload', landscape);
      await page.goto(`${server.origin}/?arg=--seed&arg=${SEED}&arg=--date&arg=${DATE}`, { waitUntil: 'load' });
      await started(page);
      await settle(page, 1.5);
      await page.evaluate(() => {
        const keeper = Module.klondikeKeeper, written = keeper.written;
        window.klondikeWrites = [];
        keeper.written = (file) => { window.klondikeWrites.push(file); written(file); };
      });
      await page.touchscreen.tap(...toCss(session(HEIGHT_UNITS * phone.width / phone.height)[0].tap));
      await page.waitForFunction(() => window.klondikeWrites.length > 0, { polling: 'raf', timeout: 5000 });
      await page.reload({ waitUntil: 'load' });
      await started(page);
      const rows = settingsRows(await dataFolder(page), path.join(work, 'reload'));
      if (!rows.PrivacyPolicyKey) fail('a write followed at once by a reload was lost (PrivacyPolicyKey)');
      else console.log(`reload: a write followed at once by a reload was kept (${rows.PrivacyPolicyKey})`);
      for (const e of errors) fail(`reload: ${e}`);
      await context.close();
    }

    // A browser that refuses the storage (no IndexedDB, as in some private modes): the game
    // plays from memory and the player is told once.
    {
      const context = await browser.createBrowserContext();
      const { page, errors, lines } = await phonePage(context, 'refused', landscape);
      await page.evaluateOnNewDocument(() => Object.defineProperty(window, 'indexedDB', { value: undefined, configurable: true }));
      await page.goto(`${server.origin}/?arg=--seed&arg=${SEED}&arg=--date&arg=${DATE}`, { waitUntil: 'load' });
      await started(page);
      // The notice rises and fades: seen while it is up.
      for (let i = 0; i < 50 && !lines.some((l) => l.includes('The player is told')); ++i) await new Promise((r) => setTimeout(r, 100));
      await new Promise((r) => setTimeout(r, 700));
      PNG.write(path.join(work, 'refused.png'), await canvasPixels(page));
      await settle(page, 0.5);
      await page.touchscreen.tap(...toCss(session(HEIGHT_UNITS * phone.width / phone.height)[0].tap));
      await settle(page, 1.5);
      const told = lines.filter((l) => l.includes('The player is told that progress is not saved')).length;
      const rows = settingsRows(await dataFolder(page), path.join(work, 'refused'));
      console.log(`refused: told the player ${told} time(s); the privacy answer in memory: ${rows.PrivacyPolicyKey || 'no'}`);
      if (told !== 1) fail(`refused: the player was told ${told} times that progress is not saved, not once`);
      if (!lines.some((l) => l.includes('the browser keeps no data for this page'))) fail('refused: the store did not log the refusal');
      if (!rows.PrivacyPolicyKey) fail('refused: the game did not play on from memory');
      for (const e of errors) fail(`refused: ${e}`);
      await context.close();
    }

    // The SDK's downloads through the browser against a server that refuses, sends too
    // much or never answers: each ends in its own error line within the client's time-out,
    // and the SDK starts from the configuration it kept (which stays as it was).
    {
      const TIMEOUT_S = 30;  // the game's download time-out
      const LIMIT = 32 << 20;  // the client's size limit
      const badServer = (handle) => new Promise((resolve) => {
        const sockets = new Set();
        const srv = http.createServer((req, res) => handle(req, res));
        srv.on('connection', (s) => { sockets.add(s); s.on('close', () => sockets.delete(s)); });
        srv.listen(0, '127.0.0.1', () => resolve({
          origin: `http://127.0.0.1:${srv.address().port}`,
          close: () => new Promise((r) => { for (const s of sockets) s.destroy(); srv.close(r); }),
        }));
      });
      // Cross-origin from the page: the browser shows the reply only with these.
      const open = { 'Access-Control-Allow-Origin': '*', 'Cross-Origin-Resource-Policy': 'cross-origin' };
      const stream = (res, bytes) => {
        const chunk = Buffer.alloc(1 << 20, 0x20);
        let left = bytes;
        const more = () => {
          while (left > 0 && !res.destroyed) {
            const n = Math.min(left, chunk.length);
            left -= n;
            if (!res.write(chunk.subarray(0, n))) return res.once('drain', more);
          }
          res.end();
        };
        more();
      };
      const cases = [
        { name: 'refuses', error: 'HTTP/1.1 503', handle: (req, res) => res.writeHead(503, open).end('busy') },
        { name: 'sends too much, its length given', error: `reply larger than ${LIMIT} bytes`,
          handle: (req, res) => { res.writeHead(200, { ...open, 'Content-Length': LIMIT + 1 }); stream(res, LIMIT + 1); } },
        { name: 'sends too much without a length', error: `reply larger than ${LIMIT} bytes`,
          handle: (req, res) => { res.writeHead(200, open); stream(res, LIMIT + (1 << 20)); } },
        { name: 'never answers', error: 'no reply (network error or time-out)', atLeast: TIMEOUT_S, handle: () => {} },
        { name: 'is not there', error: 'no reply (network error or time-out)', closed: true },
      ];
      const context = await browser.createBrowserContext();
      const { page, errors, lines } = await phonePage(context, 'downloads', landscape);
      const stamped = [];
      page.on('console', (m) => stamped.push({ at: Date.now(), text: m.text() }));
      const base = `${server.origin}/?arg=--seed&arg=${SEED}&arg=--date&arg=${DATE}`;
      // The SDK's start, from the network or not, after the line `from`.
      const sdkStarted = async (from) => {
        for (let i = 0; i < 4 * (TIMEOUT_S + 20); ++i) {
          if (lines.slice(from).some((l) => /successfully initialized|couldn't download any config/.test(l))) return true;
          await new Promise((r) => setTimeout(r, 250));
        }
        return false;
      };
      await page.goto(base, { waitUntil: 'load' });
      await started(page);
      if (!(await sdkStarted(0))) fail('downloads: the SDK did not start from the page\'s server');
      const kept = settingsRows(await dataFolder(page), path.join(work, 'downloads', 'first'))._velmor_config_backup;
      if (!kept) fail('downloads: the SDK kept no configuration from the page\'s server');
      for (const c of cases) {
        const bad = await badServer(c.handle);
        const origin = bad.origin;
        if (c.closed) await bad.close();  // its port now refuses the connection
        const from = lines.length, fromStamp = stamped.length;
        await page.goto(`${base}&arg=--content-server&arg=${encodeURIComponent(origin)}`, { waitUntil: 'load' });
        await started(page);
        const done = await sdkStarted(from);
        const seen = lines.slice(from);
        const asked = stamped.slice(fromStamp).find((l) => l.text.includes(`Downloading from: ${origin}/`));
        const failed = stamped.slice(fromStamp).find((l) => l.text.includes('error occurred while downloading'));
        const took = asked && failed ? (failed.at - asked.at) / 1000 : NaN;
        const what = failed ? failed.text.replace(/.*error occurred while downloading: /, '').replace(/\x1b\[[0-9;]*m/g, '') : 'no error line';
        console.log(`downloads: a server that ${c.name}: "${what}" after ${took.toFixed(1)} s`);
        if (!asked) fail(`downloads (${c.name}): the SDK did not ask ${origin}`);
        if (!failed || !failed.text.includes(c.error)) fail(`downloads (${c.name}): the error was "${what}", not "${c.error}"`);
        if (c.atLeast && !(took >= c.atLeast - 1 && took < c.atLeast + 10))
          fail(`downloads (${c.name}): it gave up after ${took.toFixed(1)} s, not at its ${c.atLeast} s time-out`);
        if (!done || !seen.some((l) => l.includes('trying to reach a backup')) || !seen.some((l) => l.includes('successfully initialized')))
          fail(`downloads (${c.name}): the SDK did not start from its backup`);
        const rows = settingsRows(await dataFolder(page), path.join(work, 'downloads', c.name.replace(/\W+/g, '-')));
        if (rows._velmor_config_backup !== kept) fail(`downloads (${c.name}): the kept configuration changed`);
        if (!c.closed) await bad.close();
      }
      for (const e of errors) fail(`downloads: ${e}`);
      await context.close();
    }

    // Held upright, the page asks to be turned; held in landscape it does not.
    {
      const context = await browser.createBrowserContext();
      const { page } = await phonePage(context, 'portrait', { width: phone.height, height: phone.width, isLandscape: false });
      await page.goto(`${server.origin}/`, { waitUntil: 'load' });
      const turn = () => page.evaluate(() => {
        const el = document.getElementById('turn');
        const r = el.getBoundingClientRect();
        return { display: getComputedStyle(el).display, covers: r.width >= innerWidth && r.height >= innerHeight, text: el.textContent };
      });
      const upright = await turn();
      PNG.write(path.join(work, 'portrait.png'), await canvasPixels(page));
      await page.emulate({ viewport: { ...landscape, deviceScaleFactor: 3, isMobile: true, hasTouch: true, isLandscape: true }, userAgent: PHONE_AGENT });
      const turned = await turn();
      console.log(`portrait: "${upright.text}" ${upright.display === 'flex' && upright.covers ? 'covers the page' : 'is not shown'} upright, ${turned.display} in landscape`);
      if (upright.display === 'none' || !upright.covers) fail('portrait: no notice asks to turn the phone');
      if (turned.display !== 'none') fail('portrait: the notice stays in landscape');
      await context.close();
    }

    // "My cards" while the later package is held back: its designs show as loading, the
    // default ones as they are; once it arrives the screen shows every design by itself,
    // as the desktop, which has every file, draws it.
    {
      const context = await browser.createBrowserContext();
      const { page, errors, lines } = await phonePage(context, 'cards', landscape);
      let release;
      const held = new Promise((r) => { release = r; });
      await page.setRequestInterception(true);
      page.on('request', (req) => {
        if (new URL(req.url()).pathname === '/klondike-more.data') held.then(() => req.continue());
        else req.continue();
      });
      await page.goto(`${server.origin}/?arg=--seed&arg=${SEED}&arg=--date&arg=${DATE}`, { waitUntil: 'load' });
      await started(page);
      await settle(page, 1.5);
      const unitsWide = HEIGHT_UNITS * phone.width / phone.height;
      for (const s of cardsSession(unitsWide)) {
        await page.touchscreen.tap(...toCss(s.tap));
        await settle(page, s.settle);
      }
      const dir = path.join(work, 'cards');
      const want = desktopShot(phone, path.join(dir, 'desktop'), server.origin, cardsSession, 'MenuState');
      const waiting = await canvasPixels(page);
      PNG.write(path.join(dir, 'waiting.png'), waiting);
      const waitingShare = differingShare(want, waiting);
      release();
      await page.waitForFunction(() => Module.klondikeLate.state('klondike-more.data') !== 'loading', { timeout: 30000 });
      await settle(page, 1.5);
      const got = await canvasPixels(page);
      PNG.write(path.join(dir, 'arrived.png'), got);
      const share = differingShare(want, got);
      console.log(`cards: ${(waitingShare * 100).toFixed(1)}% of the canvas differs from the desktop's while the designs are on their way, ` +
                  `${(share * 100).toFixed(2)}% once they are in`);
      if (!lines.some((l) => /^Mounted klondike-more\.data/.test(l))) fail('cards: the later package was not mounted');
      if (waitingShare < 0.02) fail(`cards: the designs still on their way look as if they were there (see ${dir})`);
      if (share > 0.01) fail(`cards: once the designs are in, "My cards" does not show them all (see ${dir})`);
      for (const e of errors) fail(`cards: ${e}`);
      await context.close();
    }

    // The later package cannot be had: the game goes on with the first one, and says so.
    {
      const context = await browser.createBrowserContext();
      const { page, errors, lines } = await phonePage(context, 'nolater', landscape);
      await page.setRequestInterception(true);
      page.on('request', (req) => {
        if (new URL(req.url()).pathname === '/klondike-more.data') req.abort('failed');
        else req.continue();
      });
      await page.goto(`${server.origin}/?arg=--seed&arg=${SEED}&arg=--date&arg=${DATE}`, { waitUntil: 'load' });
      await started(page);
      await page.waitForFunction(() => Module.klondikeLate.state('klondike-more.data') === 'failed', { timeout: 30000 });
      await settle(page, 0.5);
      const unitsWide = HEIGHT_UNITS * phone.width / phone.height;
      for (const s of cardsSession(unitsWide)) {
        await page.touchscreen.tap(...toCss(s.tap));
        await settle(page, s.settle);
      }
      const shown = await page.evaluate(() => typeof ABORT !== 'undefined' && ABORT);
      const said = lines.find((l) => l.startsWith('Could not load klondike-more.data'));
      console.log(`nolater: ${said || 'no line about the missing package'}`);
      if (!said) fail('nolater: a package that could not be had went unsaid');
      if (shown) fail('nolater: the runtime aborted');
      for (const e of errors) fail(`nolater: ${e}`);
      await context.close();
    }

    // A browser that asks for Japanese: the game starts in it, so the CJK font comes
    // before the start rather than with the later packages.
    {
      const context = await browser.createBrowserContext();
      const { page, errors, lines } = await phonePage(context, 'japanese', landscape);
      await page.evaluateOnNewDocument(() => {
        Object.defineProperty(navigator, 'languages', { get: () => ['ja-JP', 'en'] });
        Object.defineProperty(navigator, 'language', { get: () => 'ja-JP' });
        const watch = setInterval(() => {
          if (window.Module && Module.calledRun) { console.log('The game started'); clearInterval(watch); }
        }, 1);
      });
      await page.goto(`${server.origin}/?arg=--seed&arg=${SEED}&arg=--date&arg=${DATE}`, { waitUntil: 'load' });
      await started(page);
      const at = (re) => lines.findIndex((l) => re.test(l));
      // The console's messages come after the page has moved on.
      for (let i = 0; i < 50 && at(/^The game started$/) < 0; ++i) await new Promise((r) => setTimeout(r, 100));
      const font = at(/^Mounted klondike-cjk\.data/), start = at(/^The game started$/), japanese = at(/Localization: language Japanese/);
      console.log(`japanese: the CJK font ${font < 0 ? 'not mounted' : font < start ? 'mounted before the start' : 'mounted after the start'}; ` +
                  `the game ${japanese >= 0 ? 'speaks' : 'does not speak'} Japanese`);
      if (start < 0) fail('japanese: the page did not say when the game started');
      else if (font < 0 || font > start) fail('japanese: the CJK font was not there when the game started in Japanese');
      if (japanese < 0) fail('japanese: the game did not start in the browser\'s language');
      for (const e of errors) fail(`japanese: ${e}`);
      await context.close();
    }

    // The manifest parses, asks for a full-screen landscape app, and its icons load at their sizes.
    {
      const context = await browser.createBrowserContext();
      const page = await context.newPage();
      await page.goto(`${server.origin}/manifest.webmanifest`);
      const result = await page.evaluate(async () => {
        const manifest = JSON.parse(await (await fetch('manifest.webmanifest')).text());
        const icons = [];
        for (const icon of manifest.icons || []) {
          const img = new Image();
          img.src = icon.src;
          const ok = await img.decode().then(() => true, () => false);
          icons.push({ src: icon.src, sizes: icon.sizes, loaded: ok ? `${img.naturalWidth}x${img.naturalHeight}` : 'failed' });
        }
        return { display: manifest.display, orientation: manifest.orientation, icons };
      });
      console.log(`manifest: ${result.display}, ${result.orientation}, icons ${result.icons.map((i) => `${i.src} ${i.loaded}`).join(', ')}`);
      if (result.display !== 'fullscreen' || result.orientation !== 'landscape') fail('manifest: not a full-screen landscape app');
      for (const want of ['192x192', '512x512']) {
        const icon = result.icons.find((i) => i.sizes === want);
        if (!icon) fail(`manifest: no ${want} icon`);
        else if (icon.loaded !== want) fail(`manifest: the ${want} icon ${icon.src} loads as ${icon.loaded}`);
      }
      const page2 = await context.newPage();
      await page2.goto(`${server.origin}/`, { waitUntil: 'load' });
      const links = await page2.evaluate(() => [...document.querySelectorAll('link[rel="icon"], link[rel="apple-touch-icon"]')]
        .map((l) => [l.rel, new URL(l.href).pathname]));
      if (!links.some(([rel]) => rel === 'icon') || !links.some(([rel]) => rel === 'apple-touch-icon')) fail('the page names no icon');
      await context.close();
    }
  } finally {
    await server.close();
  }
} finally {
  await browser.close();
}
