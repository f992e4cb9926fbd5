// Runs inside delvora.js before the program: storage, the fetch sender, the loop and the test hook.
// The page (page.js) has already set Module up with the bundle's files and the arguments.
Module.preRun = Module.preRun || [];
// The page's own lines go to the game's log (and with it to the browser's console), those from before the
// program runs as soon as it does.
var delvoraEarlyLog = [];
function delvoraLog(text) {
  if (delvoraEarlyLog === null) {
    var size = lengthBytesUTF8(text) + 1;
    var p = _malloc(size);
    stringToUTF8(text, p, size);
    Module._delvora_log(p);
    _free(p);
  } else {
    delvoraEarlyLog.push(text);
  }
}
Module.delvoraLogReady = function () {
  var early = delvoraEarlyLog;
  delvoraEarlyLog = null;
  early.forEach(delvoraLog);
};
Module.preRun.push(function () {
  var log = delvoraLog;
  // The cache folder (the art's rasters from earlier visits among it) lives in IndexedDB beside the
  // save, so a second visit reads those pixels instead of drawing the art again; the browser's own home
  // folder here is memory that goes with the page.
  ENV["XDG_CACHE_HOME"] = "/libsdl/cache";
  Module.delvoraStorage = DelvoraStorage.create(FS, IDBFS, log);
  Module.delvoraFetch = DelvoraFetch.create(
    typeof fetch === "function" ? fetch.bind(globalThis) : null,
    typeof AbortController === "function" ? AbortController : null,
    { setTimeout: setTimeout.bind(globalThis), clearTimeout: clearTimeout.bind(globalThis) });
  Module.delvoraLoop = DelvoraLoop.create(
    function () { return Module._delvora_step(); },
    requestAnimationFrame.bind(globalThis),
    { setTimeout: setTimeout.bind(globalThis), clearTimeout: clearTimeout.bind(globalThis) });
  addRunDependency("delvora-storage");
  Module.delvoraStorage.mount(function () {
    performance.mark("delvora-storage-loaded");
    removeRunDependency("delvora-storage");
  });
  var hidden = function () {
    if (!Module.calledRun) return;
    Module._delvora_page_hidden();
    Module.delvoraLoop.now();
  };
  document.addEventListener("visibilitychange", function () {
    if (document.hidden) {
      hidden();
    } else if (Module.calledRun) {
      Module._delvora_page_shown();
      Module.delvoraLoop.wake();
    }
  });
  window.addEventListener("pagehide", hidden);
});
// The headless driver's dump of the running game, as an object.
Module.delvoraDump = function () {
  return JSON.parse(UTF8ToString(Module._delvora_dump()));
};
// Where the object a driver path names is, in CSS pixels of the page: {x, y} or {error}.
Module.delvoraLocate = function (path) {
  var size = lengthBytesUTF8(path) + 1;
  var p = _malloc(size);
  stringToUTF8(path, p, size);
  var r = JSON.parse(UTF8ToString(Module._delvora_locate(p)));
  _free(p);
  if (r.error) return r;
  var canvas = Module.canvas;
  var box = canvas.getBoundingClientRect();
  // The stage fills the canvas with one scale, centred (WindowBackend's fit), in canvas pixels.
  var s = Math.min(canvas.width / r.stageWidth, canvas.height / r.stageHeight);
  var ox = Math.floor((canvas.width - r.stageWidth * s) / 2);
  var oy = Math.floor((canvas.height - r.stageHeight * s) / 2);
  return { x: box.left + (ox + r.x * s) * box.width / canvas.width,
           y: box.top + (oy + r.y * s) * box.height / canvas.height };
};
