// JavaScript the game calls by name (declared in engine/app/web_window_runner.cpp).
mergeInto(LibraryManager.library, {
  // The page drops its loading indicator and notes when the game first drew.
  // The dependencies are runtime functions other code needs but does not
  // declare: SDL's audio calls dynCall, and emscripten's OpenAL resumes its
  // context through autoResumeAudioContext.
  fidget_web_first_frame__deps: ['$autoResumeAudioContext', '$dynCall'],
  fidget_web_first_frame: function () {
    if (Module['fidgetFirstFrame']) Module['fidgetFirstFrame']();
  },
  // The game could not start or stopped on an error: the page says so
  // instead of loading for ever.
  fidget_web_stopped: function (why) {
    if (Module['fidgetStopped']) Module['fidgetStopped'](UTF8ToString(why));
  },
});
