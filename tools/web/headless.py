"""What the browser test (browser_test.py) and the web benchmark (browser_bench.py) share: the web
build's folder, the failure that ends a run, tools/web/serve's server in a thread, and a new
headless chromium profile on a phone-shaped touch screen. Needs Debian's chromium,
chromium-driver and python3-selenium, which tools/web/browser-test and tools/web/bench install.
"""

import base64
import os
import shutil
import tempfile
import threading

from selenium import webdriver
from selenium.webdriver.chrome.service import Service

import webserver

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
WEB_DIR = os.path.join(ROOT, "build", "web")


class Failure(Exception):
    pass


def fail(msg):
    raise Failure(msg)


def need_build(out_dir):
    """Fails unless tools/web/build has run; makes the run's folder for screenshots."""
    if not os.path.exists(os.path.join(WEB_DIR, "tumbix.html")):
        fail("no build/web/tumbix.html: run tools/web/build")
    os.makedirs(out_dir, exist_ok=True)


def serve(folder, port=0):
    """The server of tools/web/serve for `folder` on 127.0.0.1, on a free port when `port` is 0,
    answering from a thread of this process until its `cut`."""
    httpd = webserver.Server(folder, port=port)
    threading.Thread(target=httpd.serve_forever, daemon=True).start()
    return httpd


class Chromium:
    """Headless chromium in a new profile with touch input, its page `width` x `height` CSS
    pixels at device pixel ratio `dpr`. `extra_args` go to chromium as they are."""

    def __init__(self, width, height, dpr, extra_args=()):
        self.profile = tempfile.mkdtemp(prefix="tumbix-chromium-")
        opts = webdriver.ChromeOptions()
        opts.binary_location = "/usr/bin/chromium"
        for a in ("--headless", "--disable-gpu", "--enable-unsafe-swiftshader",
                  "--disable-background-networking", "--disable-component-update",
                  "--disable-sync", "--no-first-run", "--disable-dev-shm-usage",
                  *extra_args, "--user-data-dir=" + self.profile):
            opts.add_argument(a)
        if os.getuid() == 0:  # chromium's sandbox refuses root
            opts.add_argument("--no-sandbox")
        opts.set_capability("goog:loggingPrefs", {"browser": "ALL"})
        self.service = Service("/usr/bin/chromedriver")
        try:
            self.driver = webdriver.Chrome(service=self.service, options=opts)
        except Exception:
            shutil.rmtree(self.profile, ignore_errors=True)
            raise
        self.cdp("Emulation.setTouchEmulationEnabled", enabled=True, maxTouchPoints=5)
        self.set_screen(width, height, dpr)

    def close(self):
        try:
            self.driver.quit()
        finally:
            shutil.rmtree(self.profile, ignore_errors=True)

    def cdp(self, method, **params):
        return self.driver.execute_cdp_cmd(method, params)

    def js(self, script, *args, run="sync"):
        """Runs `script` in the page; with run="async" it returns through its last argument."""
        if run == "async":
            return self.driver.execute_async_script(script, *args)
        return self.driver.execute_script(script, *args)

    def set_screen(self, width, height, dpr):
        self.cdp("Emulation.setDeviceMetricsOverride", width=width, height=height,
                 deviceScaleFactor=dpr, mobile=True)

    def page_errors(self):
        """The page's errors logged since the last call, but for resources that did not load
        (the offline cases cut the server on purpose)."""
        return [e["message"] for e in self.driver.get_log("browser")
                if e["level"] == "SEVERE" and "Failed to load resource" not in e["message"]]

    def screenshot(self, path):
        png = self.cdp("Page.captureScreenshot", format="png")["data"]
        with open(path, "wb") as f:
            f.write(base64.b64decode(png))
