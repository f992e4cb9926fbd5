// The player's files in the browser's IndexedDB: emscripten's IDBFS mounted on /libsdl (where SDL puts
// the preference folder), loaded before the program starts and written back after every replaced file.
// A write-back is one IndexedDB transaction, so storage holds the folder as it was before the write or
// after it, never between. Write-backs never overlap: one asked for while another runs follows it.
// Where IndexedDB is refused (private mode, quota full) the game plays on in memory and says once in
// the log that progress cannot be kept; what storage already holds is left as it is.
var DelvoraStorage = {
  create: function (FS, IDBFS, log) {
    var s = {
      root: "/libsdl",
      available: false,
      loaded: false,
      asked: 0,      // write-backs asked for
      stored: 0,     // write-backs IndexedDB has committed (the last asked for included when equal)
      failed: 0,
      running: false,
      again: false,
      warned: false,
      lastError: null,
      waiters: [],
    };
    function warn(err) {
      s.lastError = String((err && (err.message || err.name)) || err);
      if (!s.warned) log("Storage: progress cannot be kept in this browser (" + s.lastError + ")");
      s.warned = true;
    }
    function settle() {
      if (s.running || s.again) return;
      var ws = s.waiters;
      s.waiters = [];
      ws.forEach(function (w) { w(s.stored === s.asked); });
    }
    function run() {
      s.running = true;
      var target = s.asked;
      FS.syncfs(false, function (err) {
        s.running = false;
        if (err) {
          s.failed++;
          warn(err);
        } else {
          s.stored = target;
        }
        if (s.again) {
          s.again = false;
          run();
        } else {
          settle();
        }
      });
    }
    // Mounts and loads the folder; `done` runs when the program may start (also when storage failed).
    s.mount = function (done) {
      try {
        FS.mkdir(s.root);
      } catch (e) { /* already there */ }
      try {
        FS.mount(IDBFS, {}, s.root);
      } catch (e) {
        warn(e);
        done();
        return;
      }
      FS.syncfs(true, function (err) {
        if (err) warn(err);
        else s.available = true;
        s.loaded = true;
        done();
      });
    };
    // Writes the folder back; a write asked for while one runs follows it (with everything up to then).
    s.persist = function () {
      if (!s.available) return;
      s.asked++;
      if (s.running) s.again = true;
      else run();
    };
    // Runs `callback(ok)` once every write asked for so far has ended (ok: all of them are stored).
    s.whenStored = function (callback) {
      if (!s.running && !s.again) callback(s.stored === s.asked);
      else s.waiters.push(callback);
    };
    s.state = function () {
      return { available: s.available, loaded: s.loaded, asked: s.asked, stored: s.stored, failed: s.failed,
               pending: s.running || s.again, error: s.lastError };
    };
    return s;
  },
};
if (typeof module === "object" && module.exports) module.exports = DelvoraStorage;
