#!/usr/bin/env python3
"""Benchmarks of the web version in the browser tests' headless Chromium (tests/web/webtest.py):

  start  time from the page's navigation to the first frame that shows the game screen, against a bare
         SDL2 WebAssembly page that presents one frame (build/web/bench/bare.html), in alternating runs;
         the ratio of medians. Each run is two visits in one fresh browser profile: the first (cold: no
         HTTP cache, no service worker, no IndexedDB) and the second (warm: what a player sees from the
         second start on, the bundle from the offline cache and the art's rasters from IndexedDB). The
         target is on the warm start; the cold one is printed too.
  idle   CPU of the browser (all its processes) and of the page's main thread while the game screen
         stands still, over --seconds (60 by default): with no video ever ready (the stand-in networks get
         no fill, as tools/bench_idle_cpu.py measures the desktop), then with one ready (its button moves)

    python3 tools/web/bench_web.py [--runs 5] [--seconds 60] [--only start|idle]

Targets: start ratio at most 3x, idle under 5 % of a core.
"""
import argparse
import os
import shutil
import statistics
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tests", "web"))
import webtest  # noqa: E402

# Polls each animation frame until the game screen's mining area is on the stage, then notes the time of
# the next frame (the one that shows it).
PROBE = """
(function () {
  function look() {
    if (window.Module && Module.calledRun && Module._delvora_locate) {
      var r = Module.delvoraLocate("screens:gameContent");
      if (!r.error) { requestAnimationFrame(function () { window.gameFrameAt = performance.now(); }); return; }
    }
    requestAnimationFrame(look);
  }
  requestAnimationFrame(look);
})();
"""


def visit(server, path, probe, mark, profile, settle=None):
    """One visit in a browser on `profile`: the time of `mark`, the page's phase marks; `settle(browser)`
    runs before the browser closes (what the page keeps for the next visit)."""
    b = webtest.Browser(webtest.PHONE, profile=profile)
    try:
        if probe:
            b.cdp("Page.addScriptToEvaluateOnNewDocument", {"source": PROBE})
        b.open(server.url + path)
        at = b.wait_for(mark, lambda: b.js(f"return window.{mark} || 0"), 90)
        phases = b.js("var m = {}; performance.getEntriesByType('mark').forEach(function (e) { m[e.name] = e.startTime; });"
                      "return m;")
        if settle:
            settle(b)
        return at, phases
    finally:
        b.driver.quit()


def game_kept(b):
    """The game's first visit has its offline copy and has written its rasters back to IndexedDB."""
    b.wait_for("the offline copy", lambda: b.js("return !!navigator.serviceWorker.controller"), 30)
    b.wait_for("the rasters in IndexedDB", lambda: (lambda d: 0 < d["rasterCache"].get("written", 0) == d["rasterCache"]["handedToStorage"] and
                                                    d["storage"]["stored"] == d["storage"]["asked"] > 0 and
                                                    not d["storage"]["pending"])(b.dump()), 30)


def two_visits(server, path, probe, mark, settle=None):
    """A cold and a warm visit in one fresh profile: their times and the page's phase marks."""
    profile = tempfile.mkdtemp(prefix="delvora-bench-")
    try:
        cold = visit(server, path, probe, mark, profile, settle)
        warm = visit(server, path, probe, mark, profile)
        return cold, warm
    finally:
        shutil.rmtree(profile, ignore_errors=True)


def proc_cpu_seconds(pids):
    tick = os.sysconf("SC_CLK_TCK")
    total = 0.0
    for pid in pids:
        try:
            with open(f"/proc/{pid}/stat") as f:
                fields = f.read().rsplit(")", 1)[1].split()
            total += (int(fields[11]) + int(fields[12])) / tick
        except OSError:
            pass
    return total


def browser_pids(root):
    """The browser and every process below it."""
    children = {}
    for entry in os.listdir("/proc"):
        if entry.isdigit():
            try:
                with open(f"/proc/{entry}/stat") as f:
                    ppid = int(f.read().rsplit(")", 1)[1].split()[1])
                children.setdefault(ppid, []).append(int(entry))
            except OSError:
                pass
    out, todo = [], [root]
    while todo:
        p = todo.pop()
        out.append(p)
        todo.extend(children.get(p, []))
    return out


# Every stand-in network answers with no ad, as on a device that gets no fill (as tools/bench_idle_cpu.py).
NO_FILL = "admob=failing,chartboost=failing,amazon=failing"


def idle(server, seconds, ads):
    b = webtest.Browser(webtest.PHONE)
    try:
        if ads:
            b.cdp("Page.addScriptToEvaluateOnNewDocument",
                  {"source": f"window.delvoraExtraArguments = ['--ads', {ads!r}];"})
        b.open(server.url)
        b.wait_for("the game", b.running)
        b.wait_for("the welcome alert", lambda: b.dump()["groups"]["priority"]["currentScreen"])
        b.tap("priority:buttonOK")
        time.sleep(3)  # the alert's close and the first timers
        b.cdp("Performance.enable", {"timeDomain": "timeTicks"})
        pids = browser_pids(b.driver.service.process.pid)
        metric = lambda: {m["name"]: m["value"] for m in b.cdp("Performance.getMetrics")["metrics"]}
        m0, c0, t0 = metric(), proc_cpu_seconds(pids), time.time()
        time.sleep(seconds)
        m1, c1, t1 = metric(), proc_cpu_seconds(browser_pids(b.driver.service.process.pid)), time.time()
        wall = t1 - t0
        page = (m1["TaskDuration"] - m0["TaskDuration"]) / wall
        everything = (c1 - c0) / wall
        steps = b.js("return Module.delvoraLoop.steps")
        return page, everything, wall, steps
    finally:
        b.quit()


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--runs", type=int, default=5)
    ap.add_argument("--seconds", type=float, default=60)
    ap.add_argument("--only", choices=["start", "idle"])
    args = ap.parse_args()
    server = webtest.Server()
    try:
        if args.only in (None, "start"):
            kinds = ("game", "bare", "files", "storage", "ready")
            times = {(what, start): [] for what in kinds for start in ("cold", "warm")}
            for i in range(args.runs):
                bare = two_visits(server, "bench/bare.html", False, "bareFrameAt")
                game = two_visits(server, "", True, "gameFrameAt", game_kept)
                for start, (b, (at, phases)) in zip(("cold", "warm"), zip(bare, game)):
                    times["bare", start].append(b[0])
                    times["game", start].append(at)
                    times["files", start].append(phases.get("delvora-files-checked", 0))
                    times["storage", start].append(phases.get("delvora-storage-loaded", 0))
                    times["ready", start].append(phases.get("delvora-program-ready", 0))
                    print(f"run {i + 1}, {start}: bare {b[0]:.0f} ms, game {at:.0f} ms (files fetched and checked "
                          f"{times['files', start][-1]:.0f} ms, IndexedDB read {times['storage', start][-1]:.0f} ms, "
                          f"program compiled and started {times['ready', start][-1]:.0f} ms)", flush=True)
            for start in ("warm", "cold"):
                med = {what: statistics.median(times[what, start]) for what in kinds}
                target = " (target <= 3x)" if start == "warm" else ""
                print(f"start, {start}: game screen's first frame {med['game']:.0f} ms, bare SDL2 frame "
                      f"{med['bare']:.0f} ms (medians of {args.runs}); ratio {med['game'] / med['bare']:.2f}x{target}; "
                      f"of the game's: files {med['files']:.0f} ms, IndexedDB read {med['storage']:.0f} ms, "
                      f"program ready {med['ready']:.0f} ms")
        if args.only in (None, "idle"):
            for what, ads in [("no video ever ready", NO_FILL), ("a rewarded video ready", "")]:
                page, everything, wall, steps = idle(server, args.seconds, ads)
                print(f"idle, {what}: {wall:.0f} s on the still game screen: page main thread "
                      f"{100 * page:.2f} % of a core, the whole browser {100 * everything:.2f} % (target < 5 %); "
                      f"{steps} loop turns in all", flush=True)
    finally:
        server.stop()


if __name__ == "__main__":
    main()
