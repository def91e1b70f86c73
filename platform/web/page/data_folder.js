// The game's data folder (/data: settings, device identifier) lives in the browser's IndexedDB. It is read in
// before main() runs; the game asks for a save after each frame that wrote a setting, and a write is durable
// once the save has finished. Saves never overlap: one asked for during another runs after it.
//
// When the store fails the game plays on from memory. A failed save drops the database connection and tries
// again at once: storage cleared under the page closes the connection for good, and a new one writes
// everything back. When that fails too (storage blocked, or full), the failure is told once: one line in the
// console, Module.orchardStorageFailed (why), and the window event "orchardstoragefailed"; the saves asked
// for meanwhile wait for a quiet try every few seconds. Data that could not be read is never saved over.
var orchardStorage = {
  retryMs: 5000,
  unread: false,
  failed: function (doing, error) {
    if (Module['orchardStorageFailed']) return;
    Module['orchardStorageFailed'] = String(error);
    console.error('orchard-rush: ' + doing + ' failed (' + error + '); progress is kept in memory only' +
                  (orchardStorage.unread ? '' : ', and saving is tried again every ' + orchardStorage.retryMs / 1000 + ' s'));
    window.dispatchEvent(new CustomEvent('orchardstoragefailed', {detail: String(error)}));
  }
};

Module['preRun'] = (Module['preRun'] || []).concat([function () {
  // The build packs the first frame's cut-down UI font here (cmake/web/game_page.cmake); the page writes the
  // names font beside it after the first frame (index.html), and the game takes it from then on.
  ENV['ORCHARD_FONT'] = '/fonts/orchard-ui.ttf';
  ENV['ORCHARD_FONT_LATER'] = '/fonts/orchard-names.ttf';
  // The sounds come in a package of their own after the first frame (index.html); a clip plays from then on.
  ENV['ORCHARD_SOUNDS_LATER'] = 'sounds/';
  FS.mkdir('/data');
  FS.mount(IDBFS, {}, '/data');
  addRunDependency('orchard-data');
  FS.syncfs(true, function (error) {
    if (error) {
      orchardStorage.unread = true;
      orchardStorage.failed('reading the saved data', error);
    }
    removeRunDependency('orchard-data');
  });
}]);

(function () {
  var saving = false;
  var again = false;
  var waiting = null;  // the timer of the next try after a failure
  var failuresInARow = 0;
  function forgetConnection() {
    var db = IDBFS.dbs['/data'];
    delete IDBFS.dbs['/data'];
    try { if (db) db.close(); } catch (error) { /* closed already */ }
  }
  function failed(error) {
    failuresInARow += 1;
    forgetConnection();
    if (failuresInARow === 1) { save(); return; }
    orchardStorage.failed('saving the data', error);
    waiting = setTimeout(function () { waiting = null; save(); }, orchardStorage.retryMs);
  }
  function save() {
    if (orchardStorage.unread) return;
    if (saving || waiting) { again = true; return; }
    saving = true;
    again = false;
    FS.syncfs(false, function (error) {
      saving = false;
      if (error) { failed(error); return; }
      if (failuresInARow > 0) {
        console.info('orchard-rush: saving the data works again' +
                     (Module['orchardStorageFailed'] ? ' (after ' + Module['orchardStorageFailed'] + ')' : ''));
      }
      failuresInARow = 0;
      Module['orchardStorageFailed'] = null;
      Module['orchardSaves'] = (Module['orchardSaves'] || 0) + 1;
      if (again) save();
    });
  }
  Module['orchardSaveData'] = save;
})();

// Browsers hold sound until a gesture: the first tap or key wakes the audio contexts OpenAL made.
(function () {
  function wake() {
    if (typeof AL === 'undefined' || !AL.contexts) return;
    for (var id in AL.contexts) {
      var context = AL.contexts[id];
      if (context && context.audioCtx && context.audioCtx.state === 'suspended') context.audioCtx.resume();
    }
  }
  ['pointerdown', 'touchstart', 'keydown'].forEach(function (name) {
    window.addEventListener(name, wake, {capture: true});
  });
})();
