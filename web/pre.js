// Runs in the page before the game starts (linked in with --pre-js).
// The player's data folder lives in the browser's IndexedDB: it is read in before main,
// and what the game writes is copied back every second and when the tab is hidden or
// closed.
var KLONDIKE_DATA_DIR = '/data';
// The page's address may add command-line options for a test: ?arg=--seed&arg=4
Module['arguments'] = Module['arguments'] || [
  '--data-dir', KLONDIKE_DATA_DIR, '--assets', '/assets', '--resources', '/res', '--resources', '/assets'].concat(
  typeof location === 'undefined' ? [] : new URLSearchParams(location.search).getAll('arg'));
Module['preRun'] = [].concat(Module['preRun'] || [], function () {
  FS.mkdir(KLONDIKE_DATA_DIR);
  FS.mount(IDBFS, {}, KLONDIKE_DATA_DIR);
  addRunDependency('klondike-data');
  FS.syncfs(true, function (err) {
    if (err) console.warn('The saved data could not be read: ' + err);
    removeRunDependency('klondike-data');
  });
  var syncing = false, again = false;
  function save() {
    if (syncing) { again = true; return; }
    syncing = true;
    FS.syncfs(false, function (err) {
      syncing = false;
      if (err) console.warn('The data could not be saved: ' + err);
      if (again) { again = false; save(); }
    });
  }
  setInterval(save, 1000);
  document.addEventListener('visibilitychange', function () { if (document.hidden) save(); });
  window.addEventListener('pagehide', save);
});
