// The page around the game: loads and checks the bundle, starts the program, and does what a phone game
// in a browser needs (offline cache, first-tap audio and full screen, no scrolling or zooming, the turn
// sign in portrait, a clear message when something is missing or damaged).
(function () {
  "use strict";
  var body = document.body;
  var canvas = document.getElementById("canvas");
  var bar = document.querySelector("#loading .bar div");
  var failed = false;

  function fail(text, detail) {
    if (failed) return;
    failed = true;
    document.getElementById("failure-text").textContent = text;
    document.getElementById("failure-detail").textContent = detail || "";
    body.className = "failed";
  }
  window.delvoraFail = fail;

  // The cache of the service worker makes the game start with the network off after the first visit.
  if ("serviceWorker" in navigator && window.isSecureContext) {
    navigator.serviceWorker.register("sw.js").catch(function (err) {
      console.warn("Delvora: no offline copy (" + err + ")");
    });
  }

  // Links the game opens (SDL opens them with window.open in a new tab) get no handle back on the game's
  // page, and the page they open learns nothing of where they came from.
  var openWindow = window.open.bind(window);
  window.open = function (url, target) {
    return openWindow(url, target || "_blank", "noopener,noreferrer");
  };

  // Nothing of the page scrolls, zooms or selects over the game; a long press opens no menu.
  var stop = function (e) { e.preventDefault(); };
  document.addEventListener("contextmenu", stop);
  document.addEventListener("gesturestart", stop);
  document.addEventListener("dblclick", stop);
  document.addEventListener("selectstart", stop);
  document.addEventListener("touchmove", function (e) { if (e.target === canvas || e.touches.length > 1) e.preventDefault(); },
                            { passive: false });

  // A touch the browser has already made uncancelable (it may be scrolling, it says) cannot be cancelled:
  // the game's own handler is kept from asking, which the browser would report as an error.
  ["touchstart", "touchmove", "touchend"].forEach(function (type) {
    canvas.addEventListener(type, function (e) { if (!e.cancelable) e.preventDefault = function () {}; },
                            { capture: true, passive: true });
  });

  // Audio may only start after a gesture: the first tap starts (or resumes) it; the tap's own sound is
  // mixed while the output waits and plays when it starts. Full screen too, where the browser allows.
  // Full screen is asked for until the browser grants it once: a player who then leaves it stays out.
  var audioStarted = false, fullscreenGranted = false, fullscreenAsking = false;
  function firstGesture(e, type) {
    var sdl = window.Module && Module.SDL2;
    var ctx = sdl && sdl.audioContext;
    if (ctx && ctx.state === "suspended" && !document.hidden) ctx.resume();
    if (ctx && ctx.state !== "closed") audioStarted = true;
    // A touch activates the page when it lifts, so that is when full screen may be granted.
    if (e && e.pointerType === "touch" && type === "pointerup" && !fullscreenGranted && !fullscreenAsking && !document.fullscreenElement &&
        document.documentElement.requestFullscreen &&
        !window.matchMedia("(display-mode: fullscreen), (display-mode: standalone)").matches) {
      fullscreenAsking = true;
      var asked;
      try {
        asked = Promise.resolve(document.documentElement.requestFullscreen({ navigationUI: "hide" }));
      } catch (err) {
        asked = Promise.reject(err);
      }
      asked.then(function () {
        fullscreenGranted = true;
        if (screen.orientation && screen.orientation.lock) return screen.orientation.lock("landscape");
      }).catch(function () { /* the browser said no: the page plays as it is */ }).then(function () {
        fullscreenAsking = false;
      });
    }
  }
  ["pointerdown", "pointerup", "touchend", "mousedown", "keydown"].forEach(function (type) {
    window.addEventListener(type, function (e) { if (!audioStarted || (e.pointerType === "touch" && type === "pointerup")) firstGesture(e, type); },
                            true);
  });
  // A hidden page is silent; shown again, it plays on.
  document.addEventListener("visibilitychange", function () {
    var ctx = window.Module && Module.SDL2 && Module.SDL2.audioContext;
    if (!ctx) return;
    if (document.hidden) ctx.suspend();
    else if (audioStarted) ctx.resume();
  });

  function hex(buffer) {
    return Array.prototype.map.call(new Uint8Array(buffer), function (b) { return ("0" + b.toString(16)).slice(-2); }).join("");
  }
  // One file of the bundle, checked against the bundle's list (size, and SHA-256 where the page may hash).
  function load(name, info, asText) {
    return fetch(name, { cache: "no-cache" }).then(function (r) {
      if (!r.ok) throw new Error("A file of the game is missing: " + name + " (HTTP " + r.status + ")");
      return r.arrayBuffer();
    }, function () {
      throw new Error("A file of the game could not be fetched: " + name + ". Check your connection and try again.");
    }).then(function (data) {
      if (info && data.byteLength !== info.size)
        throw new Error("A file of the game is damaged: " + name + " has " + data.byteLength + " bytes, not " + info.size + ".");
      var check = info && window.crypto && crypto.subtle ? crypto.subtle.digest("SHA-256", data).then(function (d) {
        if (hex(d) !== info.sha256) throw new Error("A file of the game is damaged: " + name + " does not match this version.");
      }) : Promise.resolve();
      return check.then(function () { return asText ? new TextDecoder().decode(data) : data; });
    });
  }

  // The stage is the screen in landscape, in device pixels, as on a phone; the device kind from the agent.
  function argumentsFor() {
    var ratio = window.devicePixelRatio || 1;
    var w = Math.round(window.innerWidth * ratio), h = Math.round(window.innerHeight * ratio);
    var args = ["--screen", Math.max(w, h) + "x" + Math.min(w, h)];
    var agent = navigator.userAgent || "";
    if (/Android/i.test(agent)) args.push("--device", "android");
    else if (/iPhone|iPad|iPod/i.test(agent) || (/Macintosh/.test(agent) && navigator.maxTouchPoints > 1)) args.push("--device", "ios");
    // Tools that drive the page (the benchmarks) may add flags from a script of their own; the address
    // never does.
    if (Array.isArray(window.delvoraExtraArguments)) args = args.concat(window.delvoraExtraArguments.map(String));
    return args;
  }

  var consoleLines = [];
  window.delvoraConsole = consoleLines;
  fetch("bundle.json", { cache: "no-cache" }).then(function (r) {
    if (!r.ok) throw new Error("A file of the game is missing: bundle.json (HTTP " + r.status + ")");
    return r.json();
  }, function () {
    throw new Error("The game could not be fetched. Check your connection and try again.");
  }).then(function (bundle) {
    var files = bundle.files;
    var total = 0, done = 0;
    Object.keys(files).forEach(function (k) { total += files[k].size; });
    var step = function (name) { return function (x) { done += files[name].size; bar.style.width = Math.round(100 * done / total) + "%"; return x; }; };
    var fonts = bundle.fonts || [];
    return Promise.all([
      load(bundle.wasm, files[bundle.wasm]).then(step(bundle.wasm)),
      load(bundle.data, files[bundle.data]).then(step(bundle.data)),
      load(bundle.js, files[bundle.js], true).then(step(bundle.js)),
      Promise.all(fonts.map(function (f) { return load(f, files[f]).then(step(f)); })),
    ]).then(function (parts) {
      performance.mark("delvora-files-checked");
      window.Module = {
        canvas: canvas,
        arguments: argumentsFor(),
        wasmBinary: parts[0],
        getPreloadedPackage: function (name) { return name.indexOf(bundle.data) >= 0 ? parts[1] : null; },
        locateFile: function (path) { return path; },
        print: function (t) { consoleLines.push(t); console.log(t); },
        printErr: function (t) { consoleLines.push(t); console.warn(t); },
        preRun: [function () {
          // The fonts go where the program looks for them (/fonts), from the files the page uses too.
          FS.mkdir("/fonts");
          fonts.forEach(function (f, i) { FS.writeFile("/" + f, new Uint8Array(parts[3][i])); });
        }],
        onRuntimeInitialized: function () {
          performance.mark("delvora-program-ready");
          body.className = "playing";
        },
        onAbort: function (what) { fail("The game stopped with an error.", String(what || "")); },
        quit: function (status, error) {
          if (status !== 0) fail("The game stopped with an error.", error ? String(error.stack || error) : "exit code " + status);
          if (error) throw error;
        },
      };
      var script = document.createElement("script");
      script.text = parts[2];
      document.body.appendChild(script);
    });
  }).catch(function (err) {
    fail(err.message || String(err));
  });
})();
