// The game's data folder (/data: settings, device identifier) lives in the browser's IndexedDB. It is read in
// before main() runs; the game asks for a save after each frame that wrote a setting, and a write is durable
// once the save has finished. Saves never overlap: one asked for during another runs after it, and a failed
// one is logged and tried again a second later.
Module['preRun'] = (Module['preRun'] || []).concat([function () {
  // The build packs the first frame's cut-down UI font here (cmake/web/game_page.cmake); the page writes the
  // names font beside it after the first frame (index.html), and the game takes it from then on.
  ENV['ORCHARD_FONT'] = '/fonts/orchard-ui.ttf';
  ENV['ORCHARD_FONT_LATER'] = '/fonts/orchard-names.ttf';
  FS.mkdir('/data');
  FS.mount(IDBFS, {}, '/data');
  addRunDependency('orchard-data');
  FS.syncfs(true, function (error) {
    if (error) console.error('orchard-rush: the saved data cannot be read: ' + error);
    removeRunDependency('orchard-data');
  });
}]);

(function () {
  var saving = false;
  var again = false;
  function save() {
    if (saving) { again = true; return; }
    saving = true;
    FS.syncfs(false, function (error) {
      saving = false;
      if (error) {
        console.error('orchard-rush: saving the data failed, trying again: ' + error);
        setTimeout(save, 1000);
      } else {
        Module['orchardSaves'] = (Module['orchardSaves'] || 0) + 1;
      }
      if (again) { again = false; save(); }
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
