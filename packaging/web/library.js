// JavaScript the game links in the browser build. SDL's sound calls two of emscripten's
// helpers by name; depending on them here keeps them in the build.
mergeInto(LibraryManager.library, {
  bm_web_keep_sdl_helpers__deps: ["$autoResumeAudioContext", "$dynCall"],
  bm_web_keep_sdl_helpers: function () {},
});
