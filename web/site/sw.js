// Keeps the game's files so that it starts with no network. The build writes this
// version from the files' contents: a changed game is a changed worker, which the browser
// installs beside the old one; it takes over at once and the next start runs the new files.
const VERSION = 'dev';
const CACHE = 'klondike-' + VERSION;
const FILES = ['./', 'index.html', 'klondike.js', 'klondike.wasm', 'klondike.data', 'klondike.worker.js',
               'klondike-more.data', 'klondike-cjk.data', 'manifest.webmanifest', 'klondike-192.png', 'klondike-512.png'];

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(CACHE).then((c) => c.addAll(FILES)).then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
    .then((keys) => Promise.all(keys.filter((k) => k.startsWith('klondike-') && k !== CACHE).map((k) => caches.delete(k))))
    .then(() => self.clients.claim()));
});

// The page's own files come from the cache (the query of a test's options aside);
// anything else (the content server) goes to the network as it would without us.
self.addEventListener('fetch', (event) => {
  const url = new URL(event.request.url);
  if (event.request.method !== 'GET' || url.origin !== self.location.origin) return;
  event.respondWith(caches.open(CACHE).then((c) => c.match(event.request, { ignoreSearch: true })
    .then((hit) => hit || fetch(event.request))));
});
