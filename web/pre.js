// Runs in the page before the game starts (linked in with --pre-js).
var KLONDIKE_DATA_DIR = '/data';
// The page's address may add command-line options for a test: ?arg=--seed&arg=4
// The SDK's server is the page's own: the content server serves both.
Module['arguments'] = Module['arguments'] || [
  '--data-dir', KLONDIKE_DATA_DIR, '--assets', '/assets', '--resources', '/res', '--resources', '/assets'].concat(
  typeof location === 'undefined' ? [] : ['--content-server', location.origin],
  typeof location === 'undefined' ? [] : new URLSearchParams(location.search).getAll('arg'));

// The player's data folder lives in memory and is kept in the browser's IndexedDB (in
// the layout Emscripten's IDBFS uses, so that data saved by earlier builds is read). It
// is read in before main. A finished write is copied back at the end of the task that
// made it, so no reload or close can come between; writes made while a copy runs go
// together in the next one. The page copies again when it is hidden or left.
var KlondikeKeeper = (function () {
  var STORE = 'FILE_DATA';
  var db = null;
  var refused = '';        // why the browser keeps nothing; the folder then lives in memory only
  var told = false;
  var kept = {};           // path -> {mode, size, mtime} as last handed to the browser
  var written = {};        // paths the game wrote since the last copy
  var scheduled = false, copying = 0, again = false;

  function refuse(why) {
    if (!refused) console.warn('The saved data is not kept by this browser (' + why + '): this session lives in memory');
    refused = refused || why;
    tellGame();
  }
  // A refusal that comes once the game runs is told to it; before that it asks.
  function tellGame() {
    if (told || !refused || !Module['calledRun'] || !Module['_KlondikeStorageRefused']) return;
    told = true;
    Module['_KlondikeStorageRefused']();
  }

  function open(done) {
    var idb = null, req;
    try { idb = self.indexedDB; } catch (e) {}
    if (!idb) return done('no IndexedDB');
    try { req = idb.open(KLONDIKE_DATA_DIR, 21); } catch (e) { return done(String(e)); }
    req.onupgradeneeded = function () {
      var store = req.result.objectStoreNames.contains(STORE) ? req.transaction.objectStore(STORE)
                                                                : req.result.createObjectStore(STORE);
      if (!store.indexNames.contains('timestamp')) store.createIndex('timestamp', 'timestamp', { unique: false });
    };
    req.onsuccess = function () { done(null, req.result); };
    req.onerror = function (e) { e.preventDefault(); done(String(req.error)); };
  }

  function readIn(done) {
    var tx, keys, values;
    try {
      tx = db.transaction([STORE], 'readonly');
      keys = tx.objectStore(STORE).getAllKeys();
      values = tx.objectStore(STORE).getAll();
    } catch (e) { return done(String(e)); }
    tx.onabort = function () { done(String(tx.error || 'reading was stopped')); };
    tx.oncomplete = function () {
      try {
        // Keys come sorted: a folder before what it holds.
        keys.result.forEach(function (path, i) {
          var entry = values.result[i];
          if (typeof path !== 'string' || path.indexOf(KLONDIKE_DATA_DIR + '/') !== 0 || !entry) return;
          if (FS.isDir(entry.mode)) FS.mkdirTree(path, entry.mode);
          else if (FS.isFile(entry.mode)) FS.writeFile(path, entry.contents, { canOwn: true });
          else return;
          FS.chmod(path, entry.mode);
          FS.utime(path, entry.timestamp, entry.timestamp);
        });
      } catch (e) { return done(String(e)); }
      kept = localSet();
      done(null);
    };
  }

  function localSet() {
    var out = {}, check = [KLONDIKE_DATA_DIR];
    while (check.length) {
      var dir = check.pop();
      FS.readdir(dir).forEach(function (name) {
        if (name === '.' || name === '..') return;
        var path = dir + '/' + name, st = FS.stat(path);
        out[path] = { mode: st.mode, size: st.size, mtime: st.mtime.getTime() };
        if (FS.isDir(st.mode)) check.push(path);
      });
    }
    return out;
  }

  // Hands the browser every change since the last copy, in one transaction.
  function copy() {
    if (!db || (typeof ABORT !== 'undefined' && ABORT)) return;  // a stopped game's files may be half written
    var now, tx, store;
    try {
      now = localSet();
      var puts = Object.keys(now).filter(function (p) {
        var a = now[p], b = kept[p];
        return written[p] || !b || b.mode !== a.mode || (!FS.isDir(a.mode) && (b.size !== a.size || b.mtime !== a.mtime));
      });
      var gone = Object.keys(kept).filter(function (p) { return !now[p]; });
      if (!puts.length && !gone.length) return;
      tx = db.transaction([STORE], 'readwrite', { durability: 'strict' });
      store = tx.objectStore(STORE);
      puts.sort().forEach(function (p) {
        var e = { timestamp: new Date(now[p].mtime), mode: now[p].mode };
        if (FS.isFile(now[p].mode)) e.contents = FS.readFile(p);
        store.put(e, p);
      });
      gone.sort().reverse().forEach(function (p) { store.delete(p); });
      if (tx.commit) tx.commit();
    } catch (e) {
      kept = {};
      return refuse(String(e));
    }
    written = {};
    kept = now;
    ++copying;
    tx.oncomplete = function () {
      --copying;
      if (again && !copying) { again = false; copy(); }
    };
    tx.onabort = function () {
      --copying;
      kept = {};  // the next copy hands over everything
      refuse(String(tx.error || 'the copy was stopped'));
      if (again && !copying) { again = false; copy(); }
    };
  }

  function schedule() {
    if (scheduled) return;
    scheduled = true;
    queueMicrotask(function () {
      scheduled = false;
      if (copying) again = true;
      else copy();
    });
  }

  return {
    start: function () {
      FS.mkdir(KLONDIKE_DATA_DIR);
      addRunDependency('klondike-data');
      open(function (err, opened) {
        if (err) {
          refuse(err);
          return removeRunDependency('klondike-data');
        }
        db = opened;
        readIn(function (err) {
          // What could not be read must not be overwritten with a fresh folder.
          if (err) { db = null; refuse(err); }
          removeRunDependency('klondike-data');
        });
      });
      document.addEventListener('visibilitychange', function () { if (document.hidden) copy(); });
      self.addEventListener('pagehide', copy);
    },
    // The game wrote this file and the write has finished.
    written: function (path) {
      written[path] = true;
      schedule();
    },
    refused: function () { return refused; },
  };
})();
Module['klondikeKeeper'] = KlondikeKeeper;
Module['preRun'] = [].concat(Module['preRun'] || [], KlondikeKeeper.start);

// Browsers start sound only inside a gesture, and on a phone a touch that begins is not
// one (its end is). Each gesture tries until the sound runs.
(function () {
  var events = ['pointerup', 'touchend', 'mousedown', 'keydown', 'click'];
  function resume() {
    var ctx = Module['SDL2'] && Module['SDL2'].audioContext;
    if (!ctx) return;
    if (ctx.state === 'running') {
      events.forEach(function (e) { self.removeEventListener(e, resume, true); });
      return;
    }
    ctx.resume().catch(function () {});
  }
  if (typeof document !== 'undefined')  // not in the page's worker threads
    events.forEach(function (e) { self.addEventListener(e, resume, true); });
})();

// The packages the first start does without (web/packages.py): the other designs, the
// music, the trophy pictures, the CJK font. They are fetched once the first screen shows
// and mounted into the same folders in one go, between two frames; the game is then told
// (the music starts, the "My cards" tiles look for their files by themselves). A page
// the service worker serves has them at hand: they are mounted before the start, as a
// phone app's own files are. The CJK font comes before the start too where the browser
// asks for Chinese, Japanese or Korean: the game starts in the browser's language. A
// package that cannot be had leaves the game as it is, with what the first one holds.
var KlondikeLate = (function () {
  var MORE = 'klondike-more.data', CJK = 'klondike-cjk.data';
  var state = {};  // name -> 'loading', 'mounted' or 'failed'
  var settled = [];

  function cjkBrowser() {
    var lang = (self.navigator && ((navigator.languages && navigator.languages[0]) || navigator.language)) || '';
    return /^(zh|ja|ko)\b/i.test(lang);
  }

  // Checks the whole package before the first file is written: all of it or nothing.
  function mount(name, buffer) {
    var bytes = new Uint8Array(buffer);
    if (bytes.length < 8 || String.fromCharCode(bytes[0], bytes[1], bytes[2], bytes[3]) !== 'KLPK')
      throw new Error('not a package');
    var length = new DataView(buffer).getUint32(4, true);
    var files = JSON.parse(new TextDecoder().decode(bytes.subarray(8, 8 + length))).files;
    var at = 8 + length, total = at;
    files.forEach(function (f) {
      if (typeof f[0] !== 'string' || f[0].charAt(0) !== '/' || !(f[1] >= 0)) throw new Error('a bad entry');
      total += f[1];
    });
    if (total !== bytes.length) throw new Error(bytes.length + ' bytes where the index names ' + total);
    files.forEach(function (f) {
      FS.mkdirTree(f[0].replace(/\/[^\/]*$/, ''));
      FS.writeFile(f[0], bytes.subarray(at, at + f[1]), { canOwn: true });
      at += f[1];
    });
    state[name] = 'mounted';
    console.log('Mounted ' + name + ': ' + files.length + ' files');
    if (Module['calledRun'] && Module['_KlondikeContentArrived']) Module['_KlondikeContentArrived']();
  }

  function failed(name, why) {
    state[name] = 'failed';
    console.warn('Could not load ' + name + ' (' + why + '): the game goes on with the files it has');
  }

  function load(name) {
    state[name] = 'loading';
    return fetch(name)
      .then(function (r) {
        if (!r.ok) throw new Error('HTTP ' + r.status);
        return r.arrayBuffer();
      })
      .then(function (buffer) { mount(name, buffer); })
      .catch(function (e) { failed(name, String(e && e.message || e)); });
  }

  // The service worker's copy, where it serves the page.
  function cached(name) {
    if (!self.caches || !navigator.serviceWorker || !navigator.serviceWorker.controller) return Promise.resolve(null);
    return caches.match(name).catch(function () { return null; });
  }

  // Once the page has everything it will get, the service worker may copy it: its copies
  // come from the browser's cache then, never in the way of a first start.
  function keep() {
    if (!('serviceWorker' in navigator)) return;
    navigator.serviceWorker.register('sw.js').catch(function (e) {
      console.warn('The service worker was not registered (' + e + '): the game will need the network next time');
    });
  }

  function afterFirstScreen(names) {
    var frames = 0;
    (function wait() {
      if (!Module['calledRun'] || ++frames < 3) return requestAnimationFrame(wait);
      Promise.all(names.map(load)).then(keep);
    })();
  }

  return {
    start: function () {
      if (typeof fetch === 'undefined') return;
      addRunDependency('klondike-late');
      var later = [];
      Promise.all([CJK, MORE].map(function (name) {
        return cached(name).then(function (response) {
          if (response) {
            state[name] = 'loading';
            return response.arrayBuffer()
              .then(function (buffer) { mount(name, buffer); })
              .catch(function (e) { later.push(name); console.warn('The stored ' + name + ' is unusable (' + e + ')'); });
          }
          if (name === CJK && cjkBrowser()) return load(name);
          later.push(name);
        });
      })).then(function () {
        removeRunDependency('klondike-late');
        if (later.length) afterFirstScreen(later);
        else keep();
      });
    },
    state: function (name) { return state[name]; },
  };
})();
Module['klondikeLate'] = KlondikeLate;
if (typeof document !== 'undefined')  // not in the page's worker threads
  Module['preRun'] = [].concat(Module['preRun'] || [], KlondikeLate.start);
