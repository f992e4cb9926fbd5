// loop.js under Node with hand-driven animation frames and timers.
"use strict";
const test = require("node:test");
const assert = require("node:assert");
const path = require("node:path");
const DelvoraLoop = require(path.join(__dirname, "../../../src/runtime/backend/web/page/loop.js"));

function clock() {
  const c = { frames: [], timers: new Map(), next: 1 };
  c.raf = (f) => { c.frames.push(f); return c.frames.length; };
  c.timersApi = {
    setTimeout: (f, ms) => { const id = c.next++; c.timers.set(id, { f, ms }); return id; },
    clearTimeout: (id) => c.timers.delete(id),
  };
  c.frame = () => { const fs = c.frames; c.frames = []; fs.forEach((f) => f()); };
  c.fire = () => { const ts = [...c.timers.entries()]; c.timers.clear(); ts.forEach(([, t]) => t.f()); };
  return c;
}

test("short waits ride the animation frames, long ones a timer; a still game asks for no frames", () => {
  const c = clock();
  const waits = [0, 16, 1000, 1000];
  let steps = 0;
  const l = DelvoraLoop.create(() => { steps++; return waits.shift() ?? 1000; }, c.raf, c.timersApi);
  l.start();
  assert.deepStrictEqual([steps, c.frames.length, c.timers.size], [1, 1, 0]);
  c.frame();
  assert.deepStrictEqual([steps, c.frames.length, c.timers.size], [2, 1, 0], "16 ms: the next frame");
  c.frame();
  assert.deepStrictEqual([steps, c.frames.length, c.timers.size], [3, 0, 1], "a second: a timer, no frames");
  assert.strictEqual([...c.timers.values()][0].ms, 1000);
  c.fire();
  assert.deepStrictEqual([steps, c.frames.length], [4, 0], "the timer runs the turn itself, no frame asked for");
  assert.strictEqual(c.timers.size, 1);
});

test("input wakes a sleeping loop at once, and only one frame is asked for however many events come", () => {
  const c = clock();
  let steps = 0;
  const l = DelvoraLoop.create(() => { steps++; return 1000; }, c.raf, c.timersApi);
  l.start();
  assert.strictEqual(c.timers.size, 1);
  l.wake();
  l.wake();
  l.wake();
  assert.deepStrictEqual([c.timers.size, c.frames.length], [0, 1], "the timer is dropped for one frame");
  c.frame();
  assert.strictEqual(steps, 2);
});

test("an event during a turn brings the next frame; now() runs a turn outside the frames; -1 stops", () => {
  const c = clock();
  let l;
  const results = [1000, 1000, -1];
  let steps = 0;
  l = DelvoraLoop.create(() => { steps++; if (steps === 1) l.wake(); return results.shift(); }, c.raf, c.timersApi);
  l.start();
  assert.deepStrictEqual([c.frames.length, c.timers.size], [1, 0], "woken during the turn: a frame, not the timer");
  c.frame();
  assert.strictEqual(c.timers.size, 1);
  l.now();
  assert.strictEqual(steps, 3);
  assert.deepStrictEqual([c.frames.length, c.timers.size, l.stopped], [0, 0, true], "stopped: nothing is scheduled");
  l.wake();
  assert.strictEqual(c.frames.length, 0);
});
