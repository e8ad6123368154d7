// The browser build's three figures, in Debian's chromium, headless, as a phone in
// landscape (640x360 at 3x, the browser test's first phone), on the loopback:
//   - the bytes a first start transfers: every reply's body as sent, split into those
//     asked for before the game's first frame (what the player waits for) and those
//     after it (the later packages fetched once the menu shows, the service worker's
//     copies), and what they are;
//   - the time from navigation to the game's first frame, with where it goes (the
//     downloads, the runtime's start: wasm compile and data unpacking, the game's boot);
//   - the frame times of the menu-to-win session (menu-to-win.script), from the page's
//     animation-frame timestamps: median, 99th percentile, maximum, and the longest
//     frames with the game's log lines around them.
// Each run starts a browser on a fresh profile (a cold cache, no stored data).
//   node webbench.mjs SITE_DIR [RUNS]
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import { createRequire } from 'node:module';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const here = path.dirname(fileURLToPath(import.meta.url));
const require = createRequire(path.join(here, '../../web/test/package.json'));
const puppeteer = require('puppeteer-core');

const site = path.resolve(process.argv[2] || 'build/web');
const runs = Number(process.argv[3] || 3);
const SCRIPT = fs.readFileSync(path.join(here, 'menu-to-win.script'), 'utf8');
const SCRIPT_PATH = '/bench/menu-to-win.script';

const MIME = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm',
               '.data': 'application/octet-stream', '.webmanifest': 'application/manifest+json', '.png': 'image/png' };

// Serves the site as a web server for phones would: the isolation headers, a file's precompressed
// .gz beside it when the browser takes gzip, revalidation by date. Counts what it sends.
function serve(sent) {
  const server = http.createServer((req, res) => {
    const url = new URL(req.url, 'http://x');
    const file = path.join(site, decodeURIComponent(url.pathname === '/' ? '/index.html' : url.pathname));
    const headers = { 'Cross-Origin-Opener-Policy': 'same-origin', 'Cross-Origin-Embedder-Policy': 'require-corp',
                      'Cross-Origin-Resource-Policy': 'same-origin', 'Cache-Control': 'no-cache' };
    if (!file.startsWith(site) || !fs.existsSync(file) || fs.statSync(file).isDirectory()) {
      res.writeHead(404, headers).end();
      return;
    }
    const modified = fs.statSync(file).mtime;
    modified.setMilliseconds(0);
    const since = req.headers['if-modified-since'];
    if (since && new Date(since) >= modified) {
      res.writeHead(304, headers).end();
      return;
    }
    let body = file;
    if (/\bgzip\b/.test(req.headers['accept-encoding'] || '') && fs.existsSync(file + '.gz')) {
      body = file + '.gz';
      headers['Content-Encoding'] = 'gzip';
    }
    const size = fs.statSync(body).size;
    sent.push({ name: path.basename(file), bytes: size, at: Date.now() });
    res.writeHead(200, { ...headers, 'Content-Type': MIME[path.extname(file)] || 'application/octet-stream',
                         'Content-Length': size, 'Last-Modified': modified.toUTCString() });
    fs.createReadStream(body).pipe(res);
  });
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve(server)));
}

// In the page before its own scripts: every animation frame's timestamp, the moments the
// runtime is ready (the game's main starts right after), and the session's script written where the game reads it.
function instrument(scriptText, scriptPath) {
  window.__bench = { frames: [], work: [], runtimeReady: 0, firstFrame: 0, firstFrameStart: 0 };
  const raf = window.requestAnimationFrame.bind(window);
  window.requestAnimationFrame = (cb) => raf((t) => {
    const f = window.__bench.frames, w = window.__bench.work;
    if (f[f.length - 1] !== t) {  // several callbacks share one frame
      f.push(t);
      w.push(0);
    }
    // The game draws its first frame in the first animation frame after main; it is on
    // the screen when the next one begins.
    const b = window.__bench;
    if (b.runtimeReady && !b.firstFrameStart) b.firstFrameStart = t;
    else if (b.firstFrameStart && !b.firstFrame && t > b.firstFrameStart) b.firstFrame = t;
    const begun = performance.now();
    cb(t);
    w[w.length - 1] += performance.now() - begun;
  });
  let module;
  Object.defineProperty(window, 'Module', {
    configurable: true,
    get() { return module; },
    set(m) {
      module = m;
      const ready = m.onRuntimeInitialized;
      m.onRuntimeInitialized = function () { window.__bench.runtimeReady = performance.now(); if (ready) ready(); };
      m.preRun = [].concat(m.preRun || [], () => {
        FS.mkdirTree(scriptPath.replace(/\/[^/]*$/, ''));
        FS.writeFile(scriptPath, scriptText);
      });
    },
  });
}

const quantile = (sorted, q) => sorted.length ? sorted[Math.min(sorted.length - 1, Math.floor(q * (sorted.length - 1)))] : 0;
const ms = (x) => x.toFixed(1);

const results = [];
for (let run = 0; run < runs; ++run) {
  // A browser of its own on an empty profile: a cold cache kept on disk as a phone's is
  // (a private context's cache lives in memory and drops the large data file).
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'klondike-webbench-'));
  const browser = await puppeteer.launch({
    executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
    headless: true,
    userDataDir: profile,
    args: ['--no-sandbox', '--use-gl=swiftshader', '--enable-unsafe-swiftshader', '--ignore-gpu-blocklist'],
  });
  try {
    const sent = [];
    const server = await serve(sent);
    const page = await browser.newPage();
    const logs = [];
    const errors = [];
    page.on('pageerror', (e) => errors.push(process.env.VERBOSE ? e.stack : e.message));
    page.on('console', (m) => logs.push({ at: Date.now(), text: m.text() }));
    await page.emulate({
      viewport: { width: 640, height: 360, deviceScaleFactor: 3, isMobile: true, hasTouch: true, isLandscape: true },
      userAgent: 'Mozilla/5.0 (Linux; Android 14; Pixel 8) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/156.0 Mobile Safari/537.36',
    });
    const cdp = await page.createCDPSession();
    await cdp.send('Emulation.setHardwareConcurrencyOverride', { hardwareConcurrency: 16 });
    await page.evaluateOnNewDocument(instrument, SCRIPT, SCRIPT_PATH);
    const url = `${'http://127.0.0.1:' + server.address().port}/?arg=--seed&arg=3&arg=--script&arg=${SCRIPT_PATH}`;
    await page.goto(url, { waitUntil: 'load' });
    const finished = () => logs.find((l) => /Script finished with status/.test(l.text));
    const deadline = Date.now() + 180000;
    while (!finished() && !errors.length && Date.now() < deadline) await new Promise((r) => setTimeout(r, 250));
    // The service worker copies the game's files once the page has loaded; let it finish.
    await page.evaluate(() => navigator.serviceWorker.ready).catch(() => {});
    await new Promise((r) => setTimeout(r, 1000));
    const b = await page.evaluate(() => ({
      ...window.__bench,
      resources: performance.getEntriesByType('resource').map((e) => ({ name: e.name.replace(/.*\//, ''), end: e.responseEnd })),
      nav: performance.getEntriesByType('navigation')[0].responseEnd,
      timeOrigin: performance.timeOrigin,
    }));
    // The later packages, mounted: when (ms from navigation) and whether each came.
    const mounted = logs.filter((l) => /^Mounted klondike-/.test(l.text)).map((l) => ({ text: l.text, at: l.at - b.timeOrigin }));
    const lateFailed = logs.filter((l) => /^Could not load klondike-/.test(l.text));
    const startedAt = logs.length ? logs[0].at : Date.now();
    const done = finished();
    await new Promise((r) => { server.close(r); server.closeAllConnections(); });
    if (errors.length || !done) for (const l of logs.slice(-25)) console.error(`  [page] ${l.text}`);
    if (errors.length) throw new Error(`the page failed: ${errors.join('; ')}`);
    if (!done) throw new Error('the session did not finish in three minutes');
    if (!/status 0/.test(done.text)) throw new Error(`the session failed: ${done.text}`);
    // Frame lengths from the first frame the game drew to the session's end.
    const stamps = b.frames.filter((t) => t >= b.firstFrameStart);
    const lengths = stamps.slice(1).map((t, i) => ({ at: stamps[i], len: t - stamps[i] }));
    // The main thread's own time in each of those frames (the game's frame, the page's callbacks).
    const work = b.work.slice(b.frames.length - stamps.length);
    results.push({ sent, b, lengths, work, logs, startedAt, mounted, lateFailed });
  } finally {
    await browser.close();
    fs.rmSync(profile, { recursive: true, force: true });
  }
}

const r0 = results[0];
const total = (s) => s.reduce((n, x) => n + x.bytes, 0);
// A reply asked for before the first frame is one the first start waits for.
const split = (r) => {
  const frame = r.b.timeOrigin + r.b.firstFrame;
  return { before: r.sent.filter((x) => x.at < frame), after: r.sent.filter((x) => x.at >= frame) };
};
const mb = (n) => (n / 1e6).toFixed(2);
console.log(`== bytes transferred for a first start (run 1 of ${runs})`);
for (const [label, list] of Object.entries(split(r0))) {
  console.log(`  ${label} the first frame:`);
  const byName = {};
  for (const x of list) byName[x.name] = (byName[x.name] || 0) + x.bytes;
  for (const [n, bytes] of Object.entries(byName).sort((a, b) => b[1] - a[1]))
    console.log(`  ${mb(bytes).padStart(8)} MB  ${n}${list.filter((x) => x.name === n).length > 1 ? ` (${list.filter((x) => x.name === n).length} replies)` : ''}`);
}
console.log(`  first start (before the first frame): ${mb(total(split(r0).before))} MB; runs: ${results.map((r) => mb(total(split(r).before))).join(', ')} MB`);
console.log(`  after it: ${mb(total(split(r0).after))} MB; everything: ${mb(total(r0.sent))} MB in ${r0.sent.length} replies`);
for (const [i, r] of results.entries()) {
  console.log(`  run ${i + 1}: ${r.mounted.map((m) => `${m.text} at ${ms(m.at)} ms`).join('; ') || 'no later package mounted'}` +
              (r.lateFailed.length ? `; ${r.lateFailed.map((l) => l.text).join('; ')}` : ''));
}

console.log('== navigation to the first frame (ms from navigation start)');
for (const [i, r] of results.entries()) {
  const end = (n) => Math.max(0, ...r.b.resources.filter((e) => e.name === n).map((e) => e.end));
  console.log(`  run ${i + 1}: page ${ms(r.b.nav)}, klondike.js ${ms(end('klondike.js'))}, klondike.wasm ${ms(end('klondike.wasm'))}, ` +
              `klondike.data ${ms(end('klondike.data'))}, runtime ready (wasm compiled, data unpacked) ${ms(r.b.runtimeReady)}, ` +
              `first frame begun ${ms(r.b.firstFrameStart)}, shown ${ms(r.b.firstFrame)}`);
}
for (const [i, r] of results.entries()) {
  // The game's own boot, step by step, and any wait the runtime saw on the main thread.
  const boot = r.logs.find((l) => /Booted in/.test(l.text));
  const blocked = r.logs.filter((l) => /Blocking on the main thread/.test(l.text)).length;
  console.log(`  run ${i + 1}: ${boot ? boot.text.replace(/^.*?Booted/, 'Booted') : 'no boot line'}; main-thread waits reported: ${blocked}`);
}
const firsts = results.map((r) => r.b.firstFrame).sort((a, b) => a - b);
console.log(`  first frame: median ${ms(quantile(firsts, 0.5))} ms, worst ${ms(firsts[firsts.length - 1])} ms`);

console.log('== frame times of the menu-to-win session (animation-frame timestamps)');
for (const [i, r] of results.entries()) {
  const sorted = r.lengths.map((f) => f.len).sort((a, b) => a - b);
  console.log(`  run ${i + 1}: ${sorted.length} frames, median ${ms(quantile(sorted, 0.5))} ms, p99 ${ms(quantile(sorted, 0.99))} ms, ` +
              `max ${ms(sorted[sorted.length - 1] || 0)} ms, over 33 ms: ${sorted.filter((x) => x > 33.4).length}`);
}
console.log('== the main thread\'s time in a frame (the game\'s frame and the page\'s other callbacks)');
for (const [i, r] of results.entries()) {
  const sorted = [...r.work].sort((a, b) => a - b);
  console.log(`  run ${i + 1}: median ${ms(quantile(sorted, 0.5))} ms, p99 ${ms(quantile(sorted, 0.99))} ms, max ${ms(sorted[sorted.length - 1] || 0)} ms`);
}
console.log('  longest frames of run 1 (ms after the first frame: length)');
for (const [k, f] of [...r0.lengths.entries()].sort((a, b) => b[1].len - a[1].len).slice(0, 8).sort((a, b) => a[1].at - b[1].at))
  console.log(`    ${ms(f.at - r0.b.firstFrameStart).padStart(8)}: ${ms(f.len)} (main thread ${ms(r0.work[k] || 0)})`);
if (process.env.VERBOSE) for (const l of r0.logs) console.log(`  [${l.at - r0.startedAt}] ${l.text}`);
