// storage.js under Node: a fake FS whose syncfs the test completes by hand, in any order it likes.
"use strict";
const test = require("node:test");
const assert = require("node:assert");
const path = require("node:path");
const DelvoraStorage = require(path.join(__dirname, "../../../src/runtime/backend/web/page/storage.js"));

function fakeFS({ mountThrows = false } = {}) {
  const fs = { syncs: [], mounted: null, dirs: [] };
  fs.mkdir = (p) => fs.dirs.push(p);
  fs.mount = (type, opts, where) => {
    if (mountThrows) throw new Error("no IndexedDB");
    fs.mounted = where;
  };
  fs.syncfs = (populate, cb) => fs.syncs.push({ populate, cb });
  return fs;
}

function mounted(fs, log, loadError = null) {
  const s = DelvoraStorage.create(fs, {}, log);
  let started = false;
  s.mount(() => { started = true; });
  assert.strictEqual(fs.syncs.length, 1);
  assert.strictEqual(fs.syncs[0].populate, true, "the first sync loads from IndexedDB");
  assert.strictEqual(started, false, "the program waits for the load");
  fs.syncs.shift().cb(loadError);
  assert.strictEqual(started, true);
  return s;
}

test("writes never overlap; one asked for during a write follows it with everything up to then", () => {
  const fs = fakeFS();
  const s = mounted(fs, () => {});
  assert.strictEqual(fs.mounted, "/libsdl");
  s.persist();
  s.persist();
  s.persist();
  assert.strictEqual(fs.syncs.length, 1, "one write-back at a time");
  assert.deepStrictEqual(s.state().pending, true);
  fs.syncs.shift().cb(null);
  assert.strictEqual(s.state().stored, 1, "the first write covered the first save only");
  assert.strictEqual(fs.syncs.length, 1, "the later saves follow in one write");
  let done = null;
  s.whenStored((ok) => { done = ok; });
  assert.strictEqual(done, null, "not stored while a write runs");
  fs.syncs.shift().cb(null);
  assert.deepStrictEqual([s.state().stored, s.state().asked, s.state().pending], [3, 3, false]);
  assert.strictEqual(done, true);
  assert.strictEqual(fs.syncs.length, 0);
});

test("a refused write is said once, play goes on, and a later write can still succeed", () => {
  const fs = fakeFS();
  const lines = [];
  const s = mounted(fs, (l) => lines.push(l));
  s.persist();
  fs.syncs.shift().cb(new Error("QuotaExceededError"));
  s.persist();
  fs.syncs.shift().cb(new Error("QuotaExceededError"));
  assert.strictEqual(lines.length, 1, "said once");
  assert.match(lines[0], /progress cannot be kept.*QuotaExceededError/);
  assert.deepStrictEqual([s.state().failed, s.state().stored], [2, 0]);
  let ok = null;
  s.whenStored((v) => { ok = v; });
  assert.strictEqual(ok, false, "what was asked is not all stored");
  s.persist();
  fs.syncs.shift().cb(null);
  assert.strictEqual(s.state().stored, 3);
});

for (const [name, fsOptions, loadError] of [
  ["IndexedDB cannot be mounted", { mountThrows: true }, null],
  ["IndexedDB refuses the load", {}, new Error("SecurityError")],
]) {
  test(`${name}: the program starts, nothing is written, it is said once`, () => {
    const fs = fakeFS(fsOptions);
    const lines = [];
    const s = DelvoraStorage.create(fs, {}, (l) => lines.push(l));
    let started = false;
    s.mount(() => { started = true; });
    if (fs.syncs.length) fs.syncs.shift().cb(loadError);
    assert.strictEqual(started, true);
    assert.strictEqual(s.state().available, false);
    s.persist();
    assert.strictEqual(fs.syncs.length, 0, "nothing goes to a storage that refused the load");
    assert.strictEqual(lines.length, 1);
  });
}
