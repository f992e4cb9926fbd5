// JavaScript the program links: what SDL's inline JavaScript calls (emscripten's own SDL port would bring
// these in; our SDL is built from Debian's sources, so the program names them here).
mergeInto(LibraryManager.library, {
  delvora_link_sdl_helpers__deps: ["$autoResumeAudioContext", "$dynCall"],
  delvora_link_sdl_helpers: function () {},
});
