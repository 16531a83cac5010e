// Browsers keep a page's audio suspended until the player touches it.
// Emscripten's OpenAL resumes its context on the first key, mouse button or
// touch start; iOS only lets a touch's end do it, so every pointer or touch
// release resumes whatever is still suspended, until sound is running.
(function () {
  function resumeAll() {
    if (typeof AL === 'undefined' || !AL.contexts) return;
    var running = true, any = false;
    for (var id in AL.contexts) {
      var c = AL.contexts[id];
      if (!c || !c.audioCtx) continue;
      any = true;
      if (c.audioCtx.state !== 'running') {
        running = false;
        try { c.audioCtx.resume(); } catch (e) {}
      }
    }
    if (running && any) {
      ['touchend', 'pointerup', 'keydown'].forEach(function (ev) { document.removeEventListener(ev, resumeAll, true); });
    }
  }
  if (typeof document !== 'undefined') {
    ['touchend', 'pointerup', 'keydown'].forEach(function (ev) { document.addEventListener(ev, resumeAll, true); });
  }
})();
