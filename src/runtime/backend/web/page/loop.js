// The program's loop in the page: each turn (step) runs the runtime's loop once and says how long it may
// wait. Short waits (something moves) go to the next animation frame; longer ones to a timer that runs
// the turn itself, since every animation frame asked for makes the browser produce a frame of the page:
// a still screen costs a timer now and then and nothing else. Input (wake) brings the next frame at once; a hidden
// page gets no frames and so stands still until it shows again, except for the turn run at once when it
// is hidden (now), which lets the game save.
var DelvoraLoop = {
  // The longest wait still served by the next frame rather than a timer (a frame at 60 Hz, and slack).
  FRAME_MS: 20,
  create: function (step, raf, timers) {
    var l = { frame: null, timer: null, inStep: false, woken: false, stopped: false, steps: 0 };
    function requestFrame() {
      if (l.frame !== null || l.stopped) return;
      l.frame = raf(function () {
        l.frame = null;
        turn();
      });
    }
    function schedule(wait) {
      if (l.stopped) return;
      if (wait <= DelvoraLoop.FRAME_MS) {
        requestFrame();
      } else if (l.timer === null && l.frame === null) {
        l.timer = timers.setTimeout(function () {
          l.timer = null;
          turn();
        }, wait);
      }
    }
    function turn() {
      if (l.stopped) return;
      if (l.timer !== null) {
        timers.clearTimeout(l.timer);
        l.timer = null;
      }
      l.inStep = true;
      l.woken = false;
      var wait;
      try {
        wait = step();
        l.steps++;
      } finally {
        l.inStep = false;
      }
      if (wait < 0) {
        l.stopped = true;
        return;
      }
      schedule(l.woken ? 0 : wait);
    }
    l.start = function () { turn(); };
    l.wake = function () {
      if (l.inStep) {
        l.woken = true;
        return;
      }
      if (l.timer !== null) {
        timers.clearTimeout(l.timer);
        l.timer = null;
      }
      requestFrame();
    };
    // One turn now, outside the frames (the page is being hidden).
    l.now = function () {
      if (!l.inStep) turn();
    };
    return l;
  },
};
if (typeof module === "object" && module.exports) module.exports = DelvoraLoop;
