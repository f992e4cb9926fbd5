"""The browser tests' harness: the bundle served on 127.0.0.1, Debian's headless Chromium driven by
selenium with a phone's or a tablet's screen and touch, real touch events through the DevTools protocol,
and the page's test hook (Module.delvoraDump, Module.delvoraLocate)."""
import json
import os
import shutil
import socket
import subprocess
import sys
import tempfile
import threading
import time

from selenium import webdriver
from selenium.webdriver.chrome.service import Service

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
BUNDLE = os.environ.get("DELVORA_WEB_BUNDLE", os.path.join(ROOT, "build", "web"))

# Screens in CSS pixels, landscape, with their pixel ratios and agents.
PHONE = {"name": "phone", "width": 844, "height": 390, "ratio": 3, "mobile": True,
         "agent": "Mozilla/5.0 (Linux; Android 14; Pixel 8) AppleWebKit/537.36 (KHTML, like Gecko) "
                  "Chrome/124.0 Mobile Safari/537.36"}
TABLET = {"name": "tablet", "width": 1024, "height": 768, "ratio": 2, "mobile": True,
          "agent": "Mozilla/5.0 (Linux; Android 14; Tab S9) AppleWebKit/537.36 (KHTML, like Gecko) "
                   "Chrome/124.0 Safari/537.36"}


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


class Server:
    """tools/web/serve.py on a free port, in a process of its own; `bundle` may be a damaged copy."""

    def __init__(self, bundle=BUNDLE):
        self.port = free_port()
        self.proc = subprocess.Popen(
            [sys.executable, os.path.join(ROOT, "tools", "web", "serve.py"), "--dir", bundle, "--port",
             str(self.port), "--quiet"], stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
        said = ""
        while "serving" not in said:
            line = self.proc.stdout.readline()
            if not line:
                raise RuntimeError("the server did not start: " + said)
            said += line
        # What it says later (nothing with --quiet) must not fill the pipe.
        threading.Thread(target=self.proc.stdout.read, daemon=True).start()
        self.url = f"http://127.0.0.1:{self.port}/"

    def stop(self):
        self.proc.terminate()
        try:
            self.proc.wait(5)
        except subprocess.TimeoutExpired:
            self.proc.kill()
            self.proc.wait()
        self.proc.stdout.close()


class Browser:
    """Headless Chromium with a fresh profile, emulating `device` (PHONE or TABLET)."""

    def __init__(self, device, profile=None):
        self.device = device
        self.profile = profile or tempfile.mkdtemp(prefix="delvora-chromium-")
        self.own_profile = profile is None
        opts = webdriver.ChromeOptions()
        opts.binary_location = shutil.which("chromium") or "/usr/bin/chromium"
        for flag in ["--headless", "--disable-gpu", "--no-first-run", "--disable-background-networking",
                     "--disable-component-update", "--disable-sync", "--user-data-dir=" + self.profile,
                     "--autoplay-policy=user-gesture-required", "--use-angle=swiftshader",
                     "--enable-unsafe-swiftshader", f"--window-size={device['width']},{device['height']}"]:
            opts.add_argument(flag)
        if os.geteuid() == 0:
            opts.add_argument("--no-sandbox")
        opts.set_capability("goog:loggingPrefs", {"browser": "ALL"})
        service = Service(shutil.which("chromedriver") or "/usr/bin/chromedriver")
        self.driver = webdriver.Chrome(options=opts, service=service)
        self.driver.set_script_timeout(60)
        self.emulate(landscape=True)

    def cdp(self, method, params=None):
        return self.driver.execute_cdp_cmd(method, params or {})

    def emulate(self, landscape=True):
        d = self.device
        w, h = (d["width"], d["height"]) if landscape else (d["height"], d["width"])
        self.cdp("Emulation.setUserAgentOverride", {"userAgent": d["agent"], "platform": "Linux armv8l"})
        self.cdp("Emulation.setDeviceMetricsOverride", {
            "width": w, "height": h, "deviceScaleFactor": d["ratio"], "mobile": d["mobile"],
            "screenWidth": w, "screenHeight": h,
            "screenOrientation": {"type": "landscapePrimary" if landscape else "portraitPrimary",
                                  "angle": 90 if landscape else 0}})
        self.cdp("Emulation.setTouchEmulationEnabled", {"enabled": True, "maxTouchPoints": 5})

    def open(self, url):
        self.driver.get(url)

    def js(self, script, *args):
        return self.driver.execute_script(script, *args)

    def wait_for(self, what, check, timeout=60):
        end = time.time() + timeout
        last = None
        while time.time() < end:
            try:
                last = check()
                if last:
                    return last
            except Exception as e:  # the page may be between states
                last = e
            time.sleep(0.1)
        raise AssertionError(f"timed out waiting for {what} (last: {str(last)[:300]})")

    def running(self):
        return self.js("return !!(window.Module && Module.calledRun && Module._delvora_dump)")

    def dump(self):
        return self.js("return JSON.stringify(Module.delvoraDump())") and json.loads(
            self.js("return JSON.stringify(Module.delvoraDump())"))

    def locate(self, path):
        r = self.js("return Module.delvoraLocate(arguments[0])", path)
        if "error" in r:
            raise AssertionError(f"{path}: {r['error']}")
        return r["x"], r["y"]

    def touch(self, x, y, fingers=1):
        """A tap of real touch events at CSS point (x, y); extra fingers land beside the first."""
        points = [{"x": x + 40 * i, "y": y, "id": i} for i in range(fingers)]
        self.cdp("Input.dispatchTouchEvent", {"type": "touchStart", "touchPoints": points})
        self.cdp("Input.dispatchTouchEvent", {"type": "touchEnd", "touchPoints": []})

    def tap(self, path, fingers=1):
        x, y = self.locate(path)
        self.touch(x, y, fingers)

    def console_errors(self):
        return [e for e in self.driver.get_log("browser") if e.get("level") == "SEVERE"]

    def quit(self):
        try:
            self.driver.quit()
        finally:
            if self.own_profile:
                shutil.rmtree(self.profile, ignore_errors=True)


def hide_and_show(browser):
    """Puts the game's tab in the background (another tab in front) and brings it back."""
    main = browser.driver.current_window_handle
    browser.driver.switch_to.new_window("tab")
    browser.driver.get("about:blank")
    time.sleep(0.5)
    browser.driver.close()
    browser.driver.switch_to.window(main)
    browser.cdp("Page.bringToFront")


SHOTS = os.path.join(ROOT, "docs", "screenshots")


def screenshot(browser, name):
    """docs/screenshots/web_<name>.png, in the device's pixels."""
    os.makedirs(SHOTS, exist_ok=True)
    path = os.path.join(SHOTS, f"web_{name}.png")
    data = browser.cdp("Page.captureScreenshot", {"format": "png"})["data"]
    import base64
    with open(path, "wb") as f:
        f.write(base64.b64decode(data))
    return path
