#!/usr/bin/env python3
"""The web version in a real browser: Debian's headless Chromium with a phone's and a tablet's screen and
touch, the bundle served on 127.0.0.1. Run after `cmake --build --preset web`:

    python3 tests/web/test_web.py [-v] [PhoneTest.test_offline_start ...]

Screenshots of the views go to docs/screenshots/web_*.png.
"""
import os
import shutil
import sys
import tempfile
import time
import unittest

sys.path.insert(0, os.path.dirname(__file__))
import webtest  # noqa: E402
from webtest import Browser, Server, PHONE, TABLET, hide_and_show, screenshot  # noqa: E402

SERVER = None


def setUpModule():
    global SERVER
    if not os.path.exists(os.path.join(webtest.BUNDLE, "bundle.json")):
        raise unittest.SkipTest(f"no web bundle in {webtest.BUNDLE}: cmake --preset web && cmake --build --preset web")
    SERVER = Server()


def tearDownModule():
    if SERVER:
        SERVER.stop()


def alert_shown(b):
    s = b.dump()["groups"]["priority"]["currentScreen"]
    return s and s["linkage"] == "screens.alert.ScreenAlert_" and s["state"] == "shown"


def popup(b):
    s = b.dump()["groups"]["popups"]["currentScreen"]
    return s["linkage"] if s and s["state"] == "shown" else None


class GameInBrowser(unittest.TestCase):
    device = PHONE

    def setUp(self):
        self.b = Browser(self.device)
        self.addCleanup(self.b.quit)
        self.b.open(SERVER.url)
        self.b.wait_for("the game to run", self.b.running)

    def tearDown(self):
        errors = self.b.console_errors()
        self.assertEqual(errors, [], "the page's console shows errors")

    def game(self):
        return self.b.dump()["game"]

    def start_playing(self):
        b = self.b
        b.wait_for("the welcome alert", lambda: alert_shown(b))
        b.tap("priority:buttonOK")
        b.wait_for("the alert to close", lambda: not alert_shown(b))

    def mine_first_rock(self):
        """Taps the rock until the first one breaks; returns the taps it took."""
        b = self.b
        for n in range(1, 40):
            before = self.game()["taps"]
            b.tap("screens:gameContent")
            b.wait_for("the tap to count", lambda: self.game()["taps"] > before, 10)
            if self.game()["rocksCount"] >= 1:
                return n
        self.fail("the first rock never broke")


# Counts, in the device-pixel screenshot, the pixels of the canvas's bottom-right quarter that differ from
# the page's own background: a picture drawn at the CSS size leaves that quarter empty on a 2x or 3x screen.
PAINTED_IN_CORNER = """
const [data, done] = [arguments[0], arguments[arguments.length - 1]];
const bytes = Uint8Array.from(atob(data), c => c.charCodeAt(0));
createImageBitmap(new Blob([bytes], {type: "image/png"})).then(img => {
  const c = new OffscreenCanvas(img.width, img.height), g = c.getContext("2d");
  g.drawImage(img, 0, 0);
  const x = img.width >> 1, y = img.height >> 1;
  const px = g.getImageData(x, y, img.width - x, img.height - y).data;
  const bg = getComputedStyle(document.body).backgroundColor.match(/\\d+/g).map(Number);
  const colours = new Set();
  let painted = 0;
  for (let i = 0; i < px.length; i += 4) {
    if (Math.abs(px[i] - bg[0]) + Math.abs(px[i + 1] - bg[1]) + Math.abs(px[i + 2] - bg[2]) > 12) painted++;
    colours.add((px[i] << 16) | (px[i + 1] << 8) | px[i + 2]);
  }
  done({width: img.width, height: img.height, share: painted / (px.length / 4), colours: colours.size});
}, err => done({error: String(err)}));
"""


class DrawsTheWholeCanvas:
    """The game's picture covers the whole canvas at the screen's pixel ratio, not its CSS size."""

    def test_the_stage_is_drawn_over_the_whole_canvas(self):
        b, ratio = self.b, self.device["ratio"]
        b.wait_for("the welcome alert", lambda: alert_shown(b))
        width, height = b.js("return [Module.canvas.width, Module.canvas.height]")
        self.assertEqual((width, height), (self.device["width"] * ratio, self.device["height"] * ratio))
        screen = b.dump()["screen"]
        drawn = (screen["stageWidth"] * screen["pixelDensity"], screen["stageHeight"] * screen["pixelDensity"])
        self.assertAlmostEqual(drawn[0], width, delta=1, msg=f"stage drawn {drawn} on a {width}x{height} canvas")
        self.assertAlmostEqual(drawn[1], height, delta=1, msg=f"stage drawn {drawn} on a {width}x{height} canvas")
        self.assert_painted_to_the_corner(width, height)
        # A browser short of memory drops a canvas's pixels and gives it back blank, then says so: the
        # picture comes back whole, though nothing in the game changed.
        b.js("var c = Module.canvas; c.getContext('2d').clearRect(0, 0, c.width, c.height);"
             "c.dispatchEvent(new Event('contextrestored'));")
        self.assert_painted_to_the_corner(width, height)

    def assert_painted_to_the_corner(self, width, height):
        shot = self.b.cdp("Page.captureScreenshot", {"format": "png"})["data"]
        corner = self.b.driver.execute_async_script(PAINTED_IN_CORNER, shot)
        self.assertNotIn("error", corner)
        self.assertEqual((corner["width"], corner["height"]), (width, height), "the screenshot is in device pixels")
        self.assertGreater(corner["share"], 0.5, f"the bottom-right quarter is mostly empty: {corner}")
        self.assertGreater(corner["colours"], 200, f"the bottom-right quarter is flat: {corner}")


class PhoneTest(DrawsTheWholeCanvas, GameInBrowser):
    def test_canvas_fills_the_screen_at_the_pixel_ratio(self):
        b = self.b
        size = b.js("var c = Module.canvas, r = c.getBoundingClientRect();"
                    "return [c.width, c.height, r.width, r.height, innerWidth, innerHeight, devicePixelRatio]")
        w, h, cw, ch, iw, ih, ratio = size
        self.assertEqual(ratio, self.device["ratio"])
        self.assertEqual((cw, ch), (iw, ih), "the canvas fills the viewport")
        self.assertEqual((w, h), (iw * ratio, ih * ratio), "one canvas pixel per device pixel")
        # The page does not scroll, zoom or select over the game.
        style = b.js("var s = getComputedStyle(document.body); return [s.overflow, s.touchAction, s.userSelect]")
        self.assertEqual(style, ["hidden", "none", "none"])
        viewport = b.js("return document.querySelector('meta[name=viewport]').content")
        self.assertIn("user-scalable=no", viewport)

    def test_touch_plays_as_clicks_do(self):
        b = self.b
        self.assertTrue(alert_shown(b) or b.wait_for("the welcome alert", lambda: alert_shown(b)))
        screenshot(b, "phone_welcome")
        self.start_playing()
        g = self.game()
        self.assertEqual((g["taps"], g["coin"]), (0, 0))
        # One finger: one tap. Three fingers at once: still one tap (the extra fingers are ignored).
        b.tap("screens:gameContent")
        b.wait_for("the tap", lambda: self.game()["taps"] > 0, 10)
        one = self.game()["taps"]
        b.tap("screens:gameContent", fingers=3)
        b.wait_for("the second tap", lambda: self.game()["taps"] > one, 10)
        time.sleep(0.3)
        self.assertEqual(self.game()["taps"], 2 * one, "three fingers counted as one tap")
        self.mine_first_rock()
        g = self.game()
        self.assertEqual(g["rocksCount"], 1)
        self.assertEqual(g["coin"], 6, "the first rock gives 6 coins")
        screenshot(b, "phone_mining")

    def test_panels_open_and_close_by_touch(self):
        b = self.b
        self.start_playing()
        for button, linkage, shot in [("screens:buttonUpgrade", "Upgrade", "phone_upgrade"),
                                      ("screens:buttonDiamonds", "Diamond", "phone_free_stuff")]:
            with self.subTest(button=button):
                b.tap(button)
                opened = b.wait_for(f"{button} to open its panel", lambda: popup(b))
                self.assertIn(linkage, opened)
                time.sleep(0.8)  # the panel's slide
                screenshot(b, shot)
                b.tap("popups:buttonClose")
                b.wait_for("the panel to close", lambda: popup(b) is None)

    def test_links_open_in_a_new_tab(self):
        b = self.b
        self.start_playing()
        b.tap("screens:buttonDiamonds")
        b.wait_for("the free-stuff panel", lambda: popup(b))
        time.sleep(0.8)
        game_tab = b.driver.current_window_handle
        b.tap("popups:buttonFacebook")
        b.wait_for("a new tab", lambda: len(b.driver.window_handles) == 2, 10)
        links = b.dump()["platform"]["links"]
        self.assertEqual(len(links), 1)
        self.assertTrue(links[0].startswith("https://"), links)
        self.assertEqual(b.driver.current_window_handle, game_tab)

    def test_sound_toggle(self):
        b = self.b
        self.start_playing()
        self.assertTrue(self.game()["soundEnabled"])
        b.tap("screens:soundCheckBox")
        b.wait_for("the sound to go off", lambda: not self.game()["soundEnabled"], 10)
        self.assertEqual(b.dump()["sound"]["outputLevel"], 0)
        b.tap("screens:soundCheckBox")
        b.wait_for("the sound to come back", lambda: self.game()["soundEnabled"], 10)
        # The first tap started the browser's audio.
        self.assertEqual(b.js("return Module.SDL2.audioContext.state"), "running")
        # The music streams on: its length is known, so it plays past its first seconds instead of ending.
        def music():
            groups = b.dump()["sound"]["groups"]
            return next((g["current"] for g in groups if g["name"] == "music" and g["current"]), None)
        b.wait_for("the music to play on", lambda: (music() or {}).get("position", 0) > 3000, 20)
        self.assertTrue(music()["playing"])

    def test_progress_survives_a_reload(self):
        b = self.b
        self.start_playing()
        self.mine_first_rock()
        coins, level = self.game()["coin"], self.game()["maxLevelEnabled"]
        asked = b.dump()["storage"]["asked"]
        # A page sent to the background saves, and the save is in IndexedDB before it counts as done.
        hide_and_show(b)
        b.wait_for("the save to be stored", lambda: (lambda s: s["asked"] > asked and s["stored"] == s["asked"]
                                                     and not s["pending"])(b.dump()["storage"]), 20)
        b.driver.refresh()
        b.wait_for("the game after the reload", b.running)
        b.wait_for("the save to load", lambda: self.game()["coin"] == coins)
        self.assertEqual(self.game()["maxLevelEnabled"], level)
        self.assertEqual(self.game()["rocksCount"], 1)

    def test_a_second_visit_reads_the_art_from_storage(self):
        b = self.b
        b.wait_for("the welcome alert", lambda: alert_shown(b))
        first = b.wait_for("the new rasters handed to storage", lambda: (lambda d: d["rasterCache"] if (
            0 < d["rasterCache"]["written"] == d["rasterCache"]["handedToStorage"] and
            d["storage"]["stored"] == d["storage"]["asked"] and not d["storage"]["pending"]) else None)(b.dump()), 20)
        self.assertTrue(first["folder"].startswith("/libsdl/"), f"the cache folder is in IndexedDB: {first}")
        self.assertEqual(first["hits"], 0, "a fresh browser has no rasters")
        b.driver.refresh()
        b.wait_for("the game after the reload", b.running)
        b.wait_for("the welcome alert again", lambda: alert_shown(b))
        again = b.dump()["rasterCache"]
        self.assertGreater(again["hits"], 0, again)
        self.assertEqual((again["misses"], again["damaged"], again["written"]), (0, 0, 0),
                         f"the same screen drew art anew: {again}")

    def test_offline_start_from_the_cache(self):
        b = self.b
        b.wait_for("the offline copy", lambda: b.js("return !!navigator.serviceWorker.controller"), 30)
        b.wait_for("the cache to fill", lambda: b.js(
            "return caches.keys().then(k => Promise.all(k.map(n => caches.open(n).then(c => c.keys()))))"
            ".then(l => l.reduce((a, x) => a + x.length, 0))") >= 10, 30)
        b.cdp("Network.enable")
        b.cdp("Network.emulateNetworkConditions", {"offline": True, "latency": 0, "downloadThroughput": -1,
                                                   "uploadThroughput": -1})
        try:
            b.driver.refresh()
            b.wait_for("the game offline", b.running)
            b.wait_for("the welcome alert offline", lambda: alert_shown(b))
        finally:
            b.cdp("Network.emulateNetworkConditions", {"offline": False, "latency": 0, "downloadThroughput": -1,
                                                       "uploadThroughput": -1})

    def test_installable_as_an_app(self):
        b = self.b
        b.wait_for("the offline copy", lambda: b.js("return !!navigator.serviceWorker.controller"), 30)
        manifest = b.cdp("Page.getAppManifest")
        self.assertEqual(manifest.get("errors"), [], manifest.get("errors"))
        self.assertTrue(manifest["url"].endswith("/manifest.webmanifest"), manifest["url"])
        # What the browser needs to offer "Add to Home Screen": the manifest, its icons and the worker.
        self.assertEqual(b.cdp("Page.getInstallabilityErrors")["installabilityErrors"], [])

    def test_full_screen_is_asked_on_the_first_tap(self):
        b = self.b
        # requestFullscreen as each browser may answer it; the page's console must stay clean in every case.
        b.cdp("Page.addScriptToEvaluateOnNewDocument", {"source": """
            window.fullscreenAsks = [];
            const mode = localStorage.getItem("fullscreenMode");
            if (mode === "missing") delete Element.prototype.requestFullscreen;
            else Element.prototype.requestFullscreen = function (options) {
              fullscreenAsks.push(options ? options.navigationUI : null);
              if (mode === "throws") throw new TypeError("not allowed here");
              return mode === "granted" ? Promise.resolve()
                                        : Promise.reject(new TypeError("Permissions check failed"));
            };"""})
        # (answer, asks after the first tap, after the second): asked again until granted once.
        cases = [("granted", 1, 1), ("refused", 1, 2), ("throws", 1, 2), ("missing", 0, 0)]
        for answer, after_first, after_second in cases:
            with self.subTest(answer=answer):
                b.js("localStorage.setItem('fullscreenMode', arguments[0])", answer)
                b.driver.refresh()
                b.wait_for("the game", b.running)
                self.assertEqual(b.js("return fullscreenAsks"), [], "nothing asked before a tap")
                self.start_playing()
                time.sleep(0.2)
                self.assertEqual(b.js("return fullscreenAsks"), ["hide"] * after_first)
                taps = self.game()["taps"]
                b.tap("screens:gameContent")
                b.wait_for("play to go on", lambda: self.game()["taps"] > taps, 10)
                time.sleep(0.2)
                self.assertEqual(b.js("return fullscreenAsks"), ["hide"] * after_second)

    def test_portrait_shows_the_turn_sign(self):
        b = self.b
        shown = "return getComputedStyle(document.getElementById('turn')).display"
        self.assertEqual(b.js(shown), "none")
        b.emulate(landscape=False)
        b.wait_for("the turn sign", lambda: b.js(shown) == "flex", 10)
        time.sleep(0.5)
        screenshot(b, "phone_portrait")
        b.emulate(landscape=True)
        b.wait_for("the sign to go", lambda: b.js(shown) == "none", 10)
        # The game follows the rotation: still running, canvas back at the screen's size.
        width = self.device["width"] * self.device["ratio"]
        b.wait_for("the canvas back at the screen's width", lambda: b.js("return Module.canvas.width") == width, 10)
        self.assertTrue(b.dump()["groups"]["screens"]["currentScreen"])
        # A resized canvas loses its pixels: the whole picture is drawn again.
        time.sleep(0.5)
        self.assert_painted_to_the_corner(width, self.device["height"] * self.device["ratio"])


class TabletTest(DrawsTheWholeCanvas, GameInBrowser):
    device = TABLET

    def test_play_on_a_tablet(self):
        b = self.b
        b.wait_for("the welcome alert", lambda: alert_shown(b))
        screenshot(b, "tablet_welcome")
        self.start_playing()
        self.mine_first_rock()
        self.assertEqual(self.game()["coin"], 6)
        b.tap("screens:buttonUpgrade")
        b.wait_for("the upgrade panel", lambda: popup(b))
        time.sleep(0.8)
        screenshot(b, "tablet_upgrade")
        b.tap("popups:buttonClose")
        b.wait_for("the panel to close", lambda: popup(b) is None)


def copy_bundle(test, change):
    """A copy of the bundle, changed by `change(folder)`, served on a port of its own."""
    folder = tempfile.mkdtemp(prefix="delvora-bundle-")
    test.addCleanup(shutil.rmtree, folder, True)
    for name in os.listdir(webtest.BUNDLE):
        src = os.path.join(webtest.BUNDLE, name)
        if name in ("fonts", "bench"):
            shutil.copytree(src, os.path.join(folder, name))
        elif os.path.isfile(src) and not name.endswith((".a", ".ninja", ".txt", ".cmake")):
            shutil.copy(src, folder)
    change(folder)
    server = Server(folder)
    test.addCleanup(server.stop)
    return server, folder


class AnalyticsTest(unittest.TestCase):
    def test_hits_go_out_with_fetch(self):
        import http.server
        import threading
        bodies = []

        class Collector(http.server.BaseHTTPRequestHandler):
            def do_OPTIONS(self):
                self.send_response(204)
                self.send_header("Access-Control-Allow-Origin", "*")
                self.send_header("Access-Control-Allow-Headers", "Content-Type")
                self.end_headers()

            def do_POST(self):
                bodies.append(self.rfile.read(int(self.headers["Content-Length"])).decode())
                self.send_response(204)
                self.send_header("Access-Control-Allow-Origin", "*")
                self.end_headers()

            def log_message(self, *args):
                pass

        collector = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Collector)
        threading.Thread(target=collector.serve_forever, daemon=True).start()
        self.addCleanup(collector.server_close)
        self.addCleanup(collector.shutdown)
        url = f"http://127.0.0.1:{collector.server_address[1]}/batch"
        b = Browser(PHONE)
        self.addCleanup(b.quit)
        b.cdp("Page.addScriptToEvaluateOnNewDocument",
              {"source": f"window.delvoraExtraArguments = ['--analytics-url', {url!r}];"})
        b.open(SERVER.url)
        b.wait_for("the game", b.running)
        b.wait_for("the welcome alert", lambda: alert_shown(b))
        b.tap("priority:buttonOK")
        b.wait_for("the alert to close", lambda: not alert_shown(b))
        for _ in range(12):  # a rock or two broken in quick succession: hits in a stream
            b.tap("screens:gameContent")
        b.wait_for("hits to be sent", lambda: (lambda a: a["sent"] > 1 and a["queued"] == 0 and a["inFlight"] == 0)(
            b.dump()["platform"]["analytics"]), 20)
        state = b.dump()["platform"]["analytics"]
        self.assertEqual(state["dropped"], 0)
        lines = [line for body in bodies for line in body.split("\n")]
        self.assertEqual(len(lines), state["sent"], "one hit a line, every hit sent once")
        self.assertEqual(len(bodies), state["requests"])
        self.assertTrue(all("ec=" in line for line in lines), lines[:3])


class UpdateTest(unittest.TestCase):
    def test_a_new_build_replaces_the_offline_copy(self):
        server, folder = copy_bundle(self, lambda folder: None)
        b = Browser(PHONE)
        self.addCleanup(b.quit)
        caches = "return caches.keys()"
        b.open(server.url)
        b.wait_for("the game", b.running)
        b.wait_for("the offline copy", lambda: b.js("return !!navigator.serviceWorker.controller"), 30)
        old = b.wait_for("its cache", lambda: b.js(caches), 30)
        self.assertEqual(len(old), 1)
        # A new build: another page and another cache name (the build names it after its files).
        with open(os.path.join(folder, "sw.js")) as f:
            worker = f.read()
        with open(os.path.join(folder, "sw.js"), "w") as f:
            f.write(worker.replace(old[0], old[0] + "-next"))
        b.driver.refresh()
        b.wait_for("the new cache alone", lambda: b.js(caches) == [old[0] + "-next"], 30)
        b.driver.refresh()
        b.wait_for("the game from the new copy", b.running)


class FaultTest(unittest.TestCase):
    """Bundle files missing or damaged, and storage refused."""

    def damaged_bundle(self, change):
        return copy_bundle(self, change)[0]

    def test_missing_or_damaged_files_say_so(self):
        def remove(name):
            return lambda folder: os.remove(os.path.join(folder, name))

        def truncate(name):
            def cut(folder):
                path = os.path.join(folder, name)
                with open(path, "r+b") as f:
                    f.truncate(os.path.getsize(path) // 2)
            return cut

        cases = [("delvora.wasm missing", remove("delvora.wasm"), "missing: delvora.wasm"),
                 ("delvora.data truncated", truncate("delvora.data"), "damaged: delvora.data"),
                 ("delvora.js missing", remove("delvora.js"), "missing: delvora.js"),
                 ("bundle.json missing", remove("bundle.json"), "missing: bundle.json")]
        for what, change, message in cases:
            with self.subTest(what):
                server = self.damaged_bundle(change)
                b = Browser(PHONE)
                try:
                    b.open(server.url)
                    b.wait_for("the failure message", lambda: b.js("return document.body.className") == "failed", 30)
                    text = b.js("return document.getElementById('failure').innerText")
                    self.assertIn(message, text)
                    self.assertTrue(b.js("return getComputedStyle(document.getElementById('failure')).display")
                                    == "flex")
                    if what == "delvora.data truncated":
                        screenshot(b, "phone_damaged")
                finally:
                    b.quit()

    def test_storage_refused_plays_on_and_keeps_the_old_save(self):
        b = Browser(PHONE)
        try:
            b.open(SERVER.url)
            b.wait_for("the game", b.running)
            b.wait_for("the welcome alert", lambda: alert_shown(b))
            b.tap("priority:buttonOK")
            b.wait_for("the alert to close", lambda: not alert_shown(b))
            for _ in range(3):
                b.tap("screens:gameContent")
                time.sleep(0.2)
            hide_and_show(b)
            b.wait_for("the save", lambda: (lambda s: s["stored"] == s["asked"] and s["asked"] > 1
                                            and not s["pending"])(b.dump()["storage"]), 20)
            kept = b.dump()["game"]["taps"]
            self.assertGreater(kept, 0)
            # Storage full from now on: every write to IndexedDB fails.
            b.cdp("Page.addScriptToEvaluateOnNewDocument", {"source":
                  "IDBObjectStore.prototype.put = function () {"
                  " throw new DOMException('the quota is used up', 'QuotaExceededError'); };"})
            b.driver.refresh()
            b.wait_for("the game with storage full", b.running)
            b.wait_for("the old save", lambda: b.dump()["game"]["taps"] == kept)
            # A loaded game greets the player back; on a loaded machine its alert can come a moment after
            # the game, and taps before it would land on its veil.
            try:
                b.wait_for("the welcome-back alert", lambda: alert_shown(b), 5)
            except AssertionError:
                pass
            if alert_shown(b):
                b.tap("priority:buttonOK")
                b.wait_for("the alert to close", lambda: not alert_shown(b))
            for _ in range(3):
                b.tap("screens:gameContent")
                time.sleep(0.2)
            b.wait_for("play to go on", lambda: b.dump()["game"]["taps"] > kept, 10)
            hide_and_show(b)
            b.wait_for("the failed write", lambda: b.dump()["storage"]["failed"] > 0, 20)
            lines = [c for c in b.dump()["console"] if "progress cannot be kept" in c]
            self.assertEqual(len(lines), 1, "said once in the log")
            b.tap("screens:gameContent")
            # A fresh page with working storage finds the old save intact.
            b.driver.quit()
            fresh = Browser(PHONE, profile=b.profile)
            try:
                fresh.open(SERVER.url)
                fresh.wait_for("the game", fresh.running)
                fresh.wait_for("the old save", lambda: fresh.dump()["game"]["taps"] == kept)
            finally:
                fresh.driver.quit()
        finally:
            try:
                b.driver.quit()
            except Exception:
                pass
            shutil.rmtree(b.profile, ignore_errors=True)


if __name__ == "__main__":
    unittest.main()
