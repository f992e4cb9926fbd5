// fetch.js under Node against a real HTTP server on 127.0.0.1, with Node's own fetch().
"use strict";
const test = require("node:test");
const assert = require("node:assert");
const http = require("node:http");
const path = require("node:path");
const DelvoraFetch = require(path.join(__dirname, "../../../src/runtime/backend/web/page/fetch.js"));

const timers = { setTimeout, clearTimeout };

function server(handler) {
  return new Promise((resolve) => {
    const s = http.createServer(handler);
    s.listen(0, "127.0.0.1", () => resolve({ s, url: `http://127.0.0.1:${s.address().port}` }));
  });
}

async function ended(f, id, ms = 3000) {
  const end = Date.now() + ms;
  while (Date.now() < end) {
    const r = f.result(id);
    if (r.done) return r;
    await new Promise((r2) => setTimeout(r2, 5));
  }
  throw new Error("the request never ended");
}

test("a batch goes out as one POST with its headers, and its status comes back", async () => {
  const seen = [];
  const { s, url } = await server((req, res) => {
    let body = "";
    req.on("data", (c) => { body += c; });
    req.on("end", () => {
      seen.push({ method: req.method, type: req.headers["content-type"], body });
      res.writeHead(204);
      res.end();
    });
  });
  try {
    const f = DelvoraFetch.create(fetch, AbortController, timers);
    const id = f.start(url + "/batch", "v=1&ec=a\nv=1&ec=b", { "Content-Type": "text/plain; charset=utf-8" }, 2000, false);
    assert.ok(id > 0);
    assert.deepStrictEqual(f.result(id).done, false, "not ended at once");
    const r = await ended(f, id);
    assert.deepStrictEqual([r.status, r.error], [204, null]);
    assert.deepStrictEqual(seen, [{ method: "POST", type: "text/plain; charset=utf-8", body: "v=1&ec=a\nv=1&ec=b" }]);
    f.forget(id);
    assert.strictEqual(f.pending(), 0);
  } finally {
    s.close();
  }
});

test("answers that are not a success, redirects, timeouts and refusals end the request as such", async (t) => {
  const { s, url } = await server((req, res) => {
    if (req.url === "/busy") { res.writeHead(503); res.end(); }
    else if (req.url === "/moved") { res.writeHead(302, { Location: "/elsewhere" }); res.end(); }
    else if (req.url === "/slow") { setTimeout(() => { res.writeHead(200); res.end(); }, 2000); }
    else { res.writeHead(200); res.end(); }
  });
  try {
    const f = DelvoraFetch.create(fetch, AbortController, timers);
    const cases = [
      ["HTTP 503 comes back as it is", url + "/busy", 2000, (r) => r.status === 503],
      ["a redirect is refused, never followed", url + "/moved", 2000, (r) => r.status === -1],
      ["a slow collector is given up at the timeout", url + "/slow", 100, (r) => r.status === -1 && /timed out/.test(r.error)],
      ["nothing listening: the request fails", "http://127.0.0.1:9/", 2000, (r) => r.status === -1],
    ];
    for (const [name, target, timeout, check] of cases) {
      await t.test(name, async () => {
        const r = await ended(f, f.start(target, "x", {}, timeout, false));
        assert.ok(check(r), JSON.stringify(r));
      });
    }
  } finally {
    s.closeAllConnections();
    s.close();
  }
});

test("without fetch() nothing starts, and unknown requests read as failed", () => {
  const f = DelvoraFetch.create(null, null, timers);
  assert.strictEqual(f.start("http://x/", "", {}, 0, false), 0);
  assert.deepStrictEqual(f.result(42), { done: true, status: -1, error: "unknown request" });
});
