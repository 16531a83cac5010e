// Runs inside the game's module before main(): the preferences folder is the
// browser's IndexedDB (emscripten's IDBFS), read in before the game starts.
Module['preRun'] = Module['preRun'] || [];
Module['preRun'].push(function () {
  FS.mkdir('/prefs');
  FS.mount(IDBFS, {}, '/prefs');
  addRunDependency('fidget-prefs');
  FS.syncfs(true, function (e) {
    if (e) err("fidgetbox: stored preferences could not be read (" + e + "); starting empty");
    removeRunDependency('fidget-prefs');
  });
});

// Copies the folder out to IndexedDB after a set. Only one copy runs at a time;
// a set that arrives meanwhile gets one more copy when it ends.
(function () {
  var running = false, again = false;
  function save() {
    if (running) { again = true; return; }
    running = true;
    FS.syncfs(false, function (e) {
      running = false;
      if (e) err('fidgetbox: preferences could not be stored (' + e + ')');
      if (again) { again = false; save(); }
      else if (Module['fidgetPrefsSaved']) Module['fidgetPrefsSaved']();
    });
  }
  Module['fidgetSavePrefs'] = save;
  Module['fidgetPrefsPending'] = function () { return running || again; };
})();
