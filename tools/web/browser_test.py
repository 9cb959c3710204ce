"""Plays the web build in headless chromium in a phone-sized touch screen. Run through
tools/web/browser-test, which installs what this needs: Debian's chromium, chromium-driver and
python3-selenium.

The cases below run in the order they are written, in one browser whose storage carries over
from case to case (a new player first, then the same player coming back). A case is a function
taking the `Phone` and marked `@case`; it fails by raising (see `fail` and `Phone.until`).
Screenshots go to build/web-test/.
"""

import gzip
import json
import os
import shutil
import sys
import tempfile
import time
import traceback

from headless import ROOT, WEB_DIR, Chromium, Failure, fail, need_build, serve

OUT_DIR = os.path.join(ROOT, "build", "web-test")
# A phone held sideways, in CSS pixels; the UI's positions below are fractions of it.
W, H = 915, 412
# The canvas is drawn at CSS pixels x this; software GL keeps frames short only at 1.
DPR = 1


def at(fx, fy):
    return (round(fx * W), round(fy * H))


# The menu's controls with the banner up (the menu requests it); the level's without a banner
# (started directly) and, for PAUSE and RESUME, with it (reached through the menu).
CLAIM, JOYSTICK, JUMP = at(0.5, 0.859), at(0.126, 0.72), at(0.883, 0.738)
PLAY, LEVEL1 = at(0.5, 0.604), at(0.301, 0.476)
PAUSE, RESUME = at(0.5, 0.173), at(0.596, 0.778)


class Server:
    """A copy of build/web served by tools/web/serve's server on a free port of 127.0.0.1, in a
    thread of this process. It can be stopped and started again on the same port (the network
    cut and back), and a case may change the copy (a new build)."""

    def __init__(self, build_dir):
        self.dir = tempfile.mkdtemp(prefix="tumbix-web-")
        shutil.copytree(build_dir, self.dir, dirs_exist_ok=True)
        self.port = 0
        self.httpd = None
        self.start()

    def start(self):
        self.httpd = serve(self.dir, self.port)
        self.port = self.httpd.server_address[1]

    def stop(self):
        self.httpd.cut()
        self.httpd = None

    def sent(self):
        """Body bytes sent so far."""
        return self.httpd.sent

    def close(self):
        if self.httpd:
            self.stop()
        shutil.rmtree(self.dir, ignore_errors=True)


class Phone(Chromium):
    """The page in a phone-shaped, touch-enabled headless chromium, and the game's probes."""

    def __init__(self, server):
        super().__init__(W, H, DPR)
        self.server = server
        self.errors = []

    def viewport(self, width, height):
        self.set_screen(width, height, DPR)

    def canvas(self):
        return self.js("return [Module.canvas.width, Module.canvas.height]")

    def summary(self):
        return self.js("return JSON.parse(UTF8ToString(_tumbix_web_summary()))")

    def trace(self, field_path):
        v = self.js("""
            const p = allocateUTF8(arguments[0]);
            const text = UTF8ToString(_tumbix_web_trace(p));
            _free(p);
            return JSON.parse(text);""", field_path)
        if isinstance(v, dict) and "error" in v:
            self.shot("failed.png")
            fail(f"{field_path}: {v['error']} (the game: {self.summary()})")
        return v

    def shot(self, name):
        self.screenshot(os.path.join(OUT_DIR, name))

    def until(self, what, probe, ok, seconds=20):
        """Polls `probe` until `ok` holds for its value, and returns that value."""
        end = time.monotonic() + seconds
        while True:
            v = probe()
            if ok(v):
                return v
            if time.monotonic() > end:
                self.shot("failed.png")
                fail(f"{what}: still {v!r}")
            time.sleep(0.1)

    def open(self, query=""):
        """Loads the page and waits for its first frames; returns the game's summary."""
        return self.visit(f"http://127.0.0.1:{self.server.port}/tumbix.html{query}")

    def visit(self, address):
        """Loads the page at `address` (a link to it) and waits as `open` does."""
        self.collect_errors()
        self.driver.get(address)
        # The game starts once browser storage has been read in.
        self.until("the game's start", lambda: self.js(
            "return typeof Module !== 'undefined' && !!Module.tumbixStorage &&"
            " Module.tumbixStorage.mounted && UTF8ToString(_tumbix_web_summary()) !== ''"),
            bool, 60)
        return self.until("the first frames", self.summary, lambda s: s["frames"] >= 10)

    def touch(self, kind, points):
        """One touch event with fingers as (x, y, id): for touchStart and touchMove every finger
        down after it, for touchEnd the fingers lifted (none: all of them)."""
        self.cdp("Input.dispatchTouchEvent", type=kind,
                 touchPoints=[{"x": x, "y": y, "id": i} for x, y, i in points])

    def tap(self, xy):
        self.touch("touchStart", [(*xy, 1)])
        time.sleep(0.15)
        self.touch("touchEnd", [])

    def screen(self):
        """The screen as the game sees it: size, usable area, portrait, held, game clock."""
        return self.js("return JSON.parse(UTF8ToString(_tumbix_web_screen()))")

    def velocity(self):
        return self.trace("/LevelManager/Level01/Player:CharacterController2D.velocity")

    def collect_errors(self):
        self.errors += self.page_errors()


CASES = []


def case(fn):
    CASES.append(fn)
    return fn


@case
def new_player_menu(p):
    """The menu of a new player, the canvas at the screen's device pixels."""
    s = p.open()
    if s["scene"] != "Menu" or s["diamonds"] != 0:
        fail(f"a new player: {s}")
    if p.canvas() != [DPR * W, DPR * H]:
        fail(f"canvas {p.canvas()}, not the screen")
    time.sleep(0.5)
    p.shot("menu-daily-reward.png")


@case
def installable_and_kept(p):
    """The page is an installable web app (a manifest with its icons, full screen and sideways,
    and a service worker), and the first visit leaves the whole game in the worker's cache.
    Reports what that first visit took from the network."""
    manifest = p.cdp("Page.getAppManifest")
    if manifest.get("errors"):
        fail(f"manifest errors: {manifest['errors']}")
    m = json.loads(manifest["data"])
    if (m.get("display"), m.get("orientation")) != ("fullscreen", "landscape"):
        fail(f"manifest: display {m.get('display')}, orientation {m.get('orientation')}")
    sizes = {i["sizes"] for i in m["icons"]}
    if not {"192x192", "512x512"} <= sizes:
        fail(f"manifest icons {sizes}")
    build = p.js("return tumbixBuild")
    p.until("the game in the worker's cache", lambda: p.js("""
        const done = arguments[arguments.length - 1];
        navigator.serviceWorker.ready
          .then(() => caches.open('tumbix-' + tumbixBuild)).then((c) => c.keys())
          .then((keys) => done(keys.length), () => done(-1));""", run="async"),
        lambda n: n >= 8, 60)
    p.until("the worker in control", lambda: p.js("return !!navigator.serviceWorker.controller"), bool)
    errors = p.cdp("Page.getInstallabilityErrors")["installabilityErrors"]
    if errors:
        fail(f"not installable: {errors}")
    sizes = p.js("""return performance.getEntriesByType('resource')
                      .filter((e) => /tumbix\\.(js|wasm|data)/.test(e.name))
                      .map((e) => [e.name.replace(/.*\\//, '').replace(/\\?.*/, ''),
                                   e.encodedBodySize, e.decodedBodySize])""")
    for name, encoded, decoded in sizes:
        print(f"browser-test: {name}: {encoded} bytes over the network for {decoded}")
    print(f"browser-test: first visit of build {build}: {p.server.sent()} bytes sent in all"
          " (page, game and the worker's copy)")


@case
def daily_reward_claim(p):
    """The daily reward, claimed by a tap, reaches browser storage."""
    p.tap(CLAIM)
    p.until("diamonds after the claim", p.summary, lambda v: v["diamonds"] == 10)
    syncs = p.js("return Module.tumbixStorage.syncs")
    p.until("a copy to browser storage", lambda: p.js("return Module.tumbixStorage.syncs"),
            lambda n: n >= syncs + 2)
    p.shot("menu.png")


@case
def rotation(p):
    """Rotating the phone: the canvas follows."""
    p.viewport(H, W)
    p.until("the canvas after rotation", p.canvas, lambda c: c == [DPR * H, DPR * W], 5)
    p.shot("menu-portrait.png")
    p.viewport(W, H)


@case
def level_by_taps(p):
    """Play, then the first level's button: the level starts. The reward window shrinks away
    first, and the camera pans to the level select after Play."""
    time.sleep(3.5)
    p.tap(PLAY)
    time.sleep(2)
    p.shot("level-select.png")
    p.tap(LEVEL1)
    p.until("the first level, opened by taps", p.summary,
            lambda v: v["scene"] == "GamePlay" and v["level"] == 0)


@case
def level_through_the_menu_with_the_banner(p):
    """The level reached through the menu keeps the menu's banner up: the HUD lies below it and
    its pause control takes a tap there; the pause window's resume control too."""
    scr = p.until("the banner's strip", p.screen, lambda v: v["usable"][3] < DPR * H - 1, 5)
    top = p.trace("/Canvas/PauseButton:Transform.position")  # its top edge: the pivot
    if top[1] > scr["usable"][3] + 0.5:
        fail(f"the pause control's top at {top} reaches under the banner ({scr})")
    time.sleep(1)
    p.tap(PAUSE)
    p.until("the pause window", lambda: p.trace("/MainCamera:GameMaster.pauseGame"), bool, 10)
    p.shot("level-banner-paused.png")
    p.tap(RESUME)
    p.until("the game resumed", lambda: p.trace("/MainCamera:GameMaster.pauseGame"),
            lambda v: v is False, 10)
    p.shot("level-banner.png")


@case
def reload_keeps_claim(p):
    """A new page load (a reload with the first level's start): the claim was kept."""
    # Software GL makes the first frames of a level long, and a long enough frame can drop the
    # player through the ground; that start is retried (and reported) rather than failed.
    for attempt in range(1, 4):
        s = p.open("?arg=--scene&arg=GamePlay&arg=--level&arg=0")
        if s["scene"] != "GamePlay" or s["level"] != 0:
            fail(f"the level did not start: {s}")
        if s["diamonds"] != 10:
            fail(f"the diamonds were not kept over the reload: {s}")
        time.sleep(0.5)
        v = p.velocity()
        if v[1] > -100:
            return
        print(f"browser-test: the player fell through the ground at the level start ({v}); again")
    fail("the player fell through the ground at every level start")


@case
def joystick_and_jump(p):
    """A finger on the jump button jumps; then one finger drags the joystick right and the
    player runs right, and a second finger jumps meanwhile (multi-touch)."""
    jx, jy = JOYSTICK
    p.touch("touchStart", [(*JUMP, 2)])
    p.until("the player jumping", p.velocity, lambda v: v[1] > 1, 10)
    p.touch("touchEnd", [])
    p.until("the player falling back", p.velocity, lambda v: v[1] <= 0, 10)
    time.sleep(0.8)
    p.touch("touchStart", [(jx, jy, 1)])
    for i in range(1, 7):
        p.touch("touchMove", [(jx + i * 10, jy, 1)])
        time.sleep(0.03)
    p.until("the player running right", p.velocity, lambda v: v[0] > 1, 10)
    p.touch("touchStart", [(jx + 60, jy, 1), (*JUMP, 2)])
    p.until("the player jumping while running", p.velocity, lambda v: v[0] > 1 and v[1] > 1, 10)
    p.touch("touchEnd", [(*JUMP, 2)])
    p.until("the player landing, still running", p.velocity, lambda v: v[0] > 1 and v[1] <= 0, 10)
    p.touch("touchEnd", [])
    p.until("the player stopping", p.velocity, lambda v: abs(v[0]) < 0.5, 10)
    # Taking a screenshot stalls the game for a long frame: only once the checks are done.
    p.shot("level.png")


@case
def portrait_holds_the_game(p):
    """Turned upright in a level, the page shows the turn-your-phone prompt and the game stands
    still; turned back, it runs on from where it was."""
    before = p.until("the game running", p.screen, lambda v: not v["held"] and v["clock"] > 0)
    p.viewport(H, W)
    held = p.until("the game held upright", p.screen, lambda v: v["held"] and v["portrait"], 5)
    time.sleep(1)
    still = p.screen()
    if still["clock"] != held["clock"]:
        fail(f"the game clock ran on behind the prompt: {held['clock']} then {still['clock']}")
    p.shot("level-portrait.png")
    p.viewport(W, H)
    p.until("the game running again", p.screen,
            lambda v: not v["held"] and v["clock"] > still["clock"], 5)
    if still["clock"] < before["clock"]:
        fail(f"the game clock went back: {before['clock']} then {still['clock']}")


@case
def notched_screen(p):
    """A notched phone: the page's safe-area insets reach the game, and the joystick moves clear
    of the notch; without them it is back where it was."""
    stick = "/Canvas/JoystickHandler:Transform.position"
    plain = p.trace(stick)
    p.js("""const s = document.documentElement.style;
            s.setProperty('--safe-left', '44px'); s.setProperty('--safe-right', '44px');
            s.setProperty('--safe-bottom', '21px');""")
    p.until("the insets in the game", p.screen,
            lambda v: v["usable"][:3] == [44 * DPR, 21 * DPR, (W - 44) * DPR], 5)
    moved = p.until("the joystick clear of the notch", lambda: p.trace(stick),
                    lambda v: v[0] >= plain[0] + 44 * DPR - 1, 5)
    p.shot("level-notch.png")
    p.js("""const s = document.documentElement.style;
            ['--safe-left', '--safe-right', '--safe-bottom'].forEach(v => s.removeProperty(v));""")
    p.until("the insets gone", p.screen, lambda v: v["usable"][:3] == [0, 0, W * DPR], 5)
    p.until("the joystick back", lambda: p.trace(stick), lambda v: abs(v[0] - plain[0]) < 1, 5)
    if moved[1] < plain[1]:
        fail(f"the joystick went down under the bottom inset: {plain} then {moved}")


def place(p, path):
    """Where an object's pivot is on the page, in CSS pixels from the top left."""
    x, y = p.trace(path + ":Transform.position")[:2]
    return (round(x / DPR), round(H - y / DPR))


@case
def thumb_stick_at_140(p):
    """Mid-level, through the pause window's controls page: the controls at 140 % and the
    joystick that follows the thumb, at once; then a press in the joystick's half well away
    from the ring brings the ring under the finger, a drag from there runs the player right,
    and the larger jump button jumps."""
    ring, window = "/Canvas/JoystickHandler", "/Canvas/PauseWindow"
    size = p.trace(ring + ":UiRect.sizeDelta")
    x, top = place(p, "/Canvas/PauseButton")  # the pivot is its top edge
    p.tap((x, top + 20))
    p.until("the pause window", lambda: p.trace("/MainCamera:GameMaster.pauseGame"), bool, 10)
    p.tap(place(p, window + "/Panel/ControlsButton"))
    p.until("the controls page", lambda: p.trace(window + "/ControlsPanel:active"), bool, 5)
    # The size slider dragged past its right end.
    sx, sy = place(p, window + "/ControlsPanel/SizeSlider")
    p.touch("touchStart", [(sx, sy, 1)])
    for i in range(1, 6):
        p.touch("touchMove", [(min(sx + i * 60, W - 1), sy, 1)])
        time.sleep(0.03)
    p.touch("touchEnd", [])
    p.until("the controls at 140 % behind the window", lambda: p.trace(ring + ":UiRect.sizeDelta"),
            lambda v: abs(v[0] - 1.4 * size[0]) < 0.5, 5)
    p.tap(place(p, window + "/ControlsPanel/FollowThumb"))
    p.until("the joystick following the thumb", lambda: p.trace("/Canvas/ThumbArea:active"),
            bool, 5)
    p.shot("level-controls-page.png")
    p.tap(place(p, window + "/ControlsPanel/BackButton"))
    p.until("the first page again", lambda: p.trace(window + "/Panel:active"), bool, 5)
    p.tap(place(p, window + "/Panel/ResumeButton"))
    p.until("the game resumed", lambda: p.trace("/MainCamera:GameMaster.pauseGame"),
            lambda v: v is False, 10)

    finger = at(0.3, 0.4)
    p.touch("touchStart", [(*finger, 1)])
    knob = p.until("the ring under the finger", lambda: place(p, ring + "/Knob"),
                   lambda v: abs(v[0] - finger[0]) <= 2 and abs(v[1] - finger[1]) <= 2, 5)
    for i in range(1, 7):
        p.touch("touchMove", [(finger[0] + i * 12, finger[1], 1)])
        time.sleep(0.03)
    p.until("the player running right", p.velocity, lambda v: v[0] > 1, 10)
    p.touch("touchEnd", [])
    p.until("the player stopping", p.velocity, lambda v: abs(v[0]) < 0.5, 10)
    p.touch("touchStart", [(*place(p, "/Canvas/JumpButton"), 2)])
    p.until("the player jumping", p.velocity, lambda v: v[1] > 1, 10)
    p.touch("touchEnd", [])
    p.until("the player falling back", p.velocity, lambda v: v[1] <= 0, 10)
    p.shot("level-thumb-stick.png")
    print(f"browser-test: the ring came to the finger at {finger} (knob at {knob})")


@case
def returning_player(p):
    """Back to the menu by a reload: the returning player is not offered the reward again."""
    s = p.open()
    if s["scene"] != "Menu" or s["diamonds"] != 10:
        fail(f"after the reload: {s}")
    time.sleep(0.5)
    p.shot("menu-reloaded.png")


@case
def starts_offline(p):
    """With the network cut after the first visits, the page starts from the service worker's
    cache, and the player's progress with it."""
    p.server.stop()
    try:
        s = p.open()
        if s["scene"] != "Menu" or s["diamonds"] != 10:
            fail(f"offline: {s}")
        time.sleep(0.5)
        p.shot("menu-offline.png")
    finally:
        p.server.start()


@case
def new_build_replaces_the_kept_one(p):
    """A new build served: the next start runs it, with the player's progress."""
    old = p.js("return tumbixBuild")
    new = "".join(reversed(old))
    for name in ("tumbix.html", "sw.js"):
        path = os.path.join(p.server.dir, name)
        with open(path, encoding="utf-8") as f:
            text = f.read()
        with open(path, "w", encoding="utf-8") as f:
            f.write(text.replace(old, new))
        with open(path, "rb") as f, gzip.open(path + ".gz", "wb") as z:
            z.write(f.read())
    s = p.open()
    if p.js("return tumbixBuild") != new:
        fail(f"still build {old} after build {new} was served")
    if s["scene"] != "Menu" or s["diamonds"] != 10:
        fail(f"the new build: {s}")


def middle(p, path):
    """Where a UI object's middle is on the page, in CSS pixels from the top left."""
    scale = p.trace("/" + path.split("/")[1] + ":Transform.localScale")[0]
    x, y = p.trace(path + ":Transform.position")[:2]
    (px, py), (w, h) = p.trace(path + ":UiRect.pivot"), p.trace(path + ":UiRect.sizeDelta")
    return (round((x + (0.5 - px) * w * scale) / DPR), round(H - (y + (0.5 - py) * h * scale) / DPR))


# The editor's grid: a cell is a world unit square, row 0's bottom at -9.5.
def cell(p, col, row):
    """The middle of the editor's grid cell on the page, where its camera shows it."""
    cx, cy = p.trace("/EditorCamera:Transform.position")[:2]
    ppu = H / (2 * p.trace("/EditorCamera:Camera.size"))
    return (round(W / 2 + (col + 0.5 - cx) * ppu), round(H / 2 - (row - 9 - cy) * ppu))


def editor_line(p):
    return p.trace("/EditorCanvas/Status:Text.text")


def editor_tap(p, button, expect=None):
    """Taps one of the editor's buttons ("ToolBar/Ground", "TopBar/Undo") and waits for the
    line under the title to say `expect`, when given."""
    p.tap(middle(p, "/EditorCanvas/" + button))
    if expect:
        p.until(f"the editor after {button}", lambda: editor_line(p), lambda t: t.startswith(expect), 10)


def made_cell_tap(p, col, row, expect="The level passes the check"):
    """A tap on a grid cell with the chosen tool, then the live check's verdict."""
    before = p.summary()["frames"]
    p.tap(cell(p, col, row))
    # The check runs once the finger is up, in the next frame.
    p.until("a frame after the tap", p.summary, lambda v: v["frames"] > before + 2, 10)
    line = editor_line(p)
    if expect and not line.startswith(expect):
        p.shot("failed.png")
        fail(f"after a tap on column {col}, row {row}: {line!r}")


def read_clipboard(p):
    return p.js("""const done = arguments[arguments.length - 1];
        navigator.clipboard.readText().then(done, (e) => done({error: String(e)}));""", run="async")


def steer_home(p, jump_at, seconds=40):
    """Runs right with a finger on the joystick, jumps with a second finger once the player is
    past `jump_at`, and keeps running right (into the wall behind the portal) until the
    Wobblets are delivered; returns the summary at the level's end."""
    ring, button = middle(p, "/Canvas/JoystickHandler"), middle(p, "/Canvas/JumpButton")
    right = (ring[0] + 60, ring[1], 1)
    p.touch("touchStart", [(*ring, 1)])
    for i in range(1, 7):
        p.touch("touchMove", [(ring[0] + i * 10, ring[1], 1)])
        time.sleep(0.03)
    p.until("the player running right", p.summary, lambda v: v["playerVelocityX"] > 1, 10)
    p.until("the player at the step", p.summary, lambda v: v["playerX"] >= jump_at, seconds)
    p.touch("touchStart", [right, (*button, 2)])
    p.until("the player jumping", p.summary, lambda v: v["playerVelocityY"] > 1, 10)
    p.until("the player coming down", p.summary, lambda v: v["playerVelocityY"] < 0, 10)
    p.touch("touchEnd", [(*button, 2)])
    p.until("the Wobblets delivered", p.summary,
            lambda v: v["delivered"] == v["wobblets"] or v["levelCompleteWindow"], seconds)
    p.touch("touchEnd", [])
    return p.until("the level complete", p.summary, lambda v: v["levelCompleteWindow"], seconds)


MAKE = at(0.5, 0.903)


@case
def level_made_by_touch_shared_and_completed(p):
    """A player makes a level by touch: from the menu's Make, a plateau of ground with a wall at
    its end, the start, three Wobblets (the fresh level's one erased) and the portal on the
    grid, a stroke undone and done again; plays it, comes back to the editor and shares it. The link the page copies
    opens in a fresh browser (no storage): the level plays at once, is steered home by touch
    and completes, and the fresh player's editor has it among their levels."""
    p.cdp("Browser.grantPermissions", permissions=["clipboardReadWrite", "clipboardSanitizedWrite"])
    if p.open()["scene"] != "Menu":
        fail(f"not the menu: {p.summary()}")
    p.tap(MAKE)
    p.until("the editor", p.summary, lambda v: v["scene"] == "Make", 20)
    title = "/EditorCanvas/TopBar/Title/Text:Text.text"
    if p.trace(title) != "Level 1 *":
        fail(f"the fresh level is {p.trace(title)!r}")
    editor_tap(p, "ToolBar/Creature")
    # On the plateau painted below them next, past where the jump onto it lands.
    for col, row in ((19, 7), (20, 7), (21, 7)):
        made_cell_tap(p, col, row)
    editor_tap(p, "ToolBar/Erase")
    made_cell_tap(p, 20, 6)  # the fresh level's Wobblet
    editor_tap(p, "ToolBar/Ground")
    a, b = cell(p, 10, 6), cell(p, 22, 6)
    p.touch("touchStart", [(*a, 1)])
    for i in range(1, 13):
        p.touch("touchMove", [(a[0] + (b[0] - a[0]) * i // 12, a[1], 1)])
        time.sleep(0.03)
    p.touch("touchEnd", [])
    # A wall at its end, where the portal will stand, so that a run stops there.
    a, b = cell(p, 23, 6), cell(p, 23, 9)
    p.touch("touchStart", [(*a, 1)])
    for i in range(1, 7):
        p.touch("touchMove", [(a[0], a[1] + (b[1] - a[1]) * i // 6, 1)])
        time.sleep(0.03)
    p.touch("touchEnd", [])
    editor_tap(p, "ToolBar/Spawn")
    made_cell_tap(p, 2, 6)
    editor_tap(p, "ToolBar/Portal")
    made_cell_tap(p, 22, 7)
    # The portal's move undone (it stands at the far end again) and done again.
    editor_tap(p, "TopBar/Undo", "The level passes the check")
    p.shot("make-undone.png")
    editor_tap(p, "TopBar/Redo", "The level passes the check")
    p.shot("make-level.png")

    editor_tap(p, "TopBar/Play")
    play = p.until("the play-test", p.summary,
                   lambda v: v["scene"] == "GamePlay" and "playerX" in v, 20)
    if (play.get("madeLevel"), play["wobblets"]) != ("Level 1", 3):
        fail(f"the play-test: {play}")
    p.until("the player on the ground", p.summary,
            lambda v: abs(v["playerVelocityY"]) < 0.5 and abs(v["playerX"] - 2.5) < 0.1, 10)
    p.shot("make-play-test.png")
    x, top = place(p, "/Canvas/PauseButton")  # the pivot is its top edge
    p.tap((x, top + 20))
    p.until("the pause window", lambda: p.trace("/MainCamera:GameMaster.pauseGame"), bool, 10)
    p.tap(middle(p, "/Canvas/PauseWindow/Panel/MenuButton"))
    p.until("the editor again", p.summary, lambda v: v["scene"] == "Make", 20)
    if p.trace(title) != "Level 1":
        fail(f"back in the editor: {p.trace(title)!r}, not the kept level")

    # A page without a clipboard (plain http from another device) says that it could not copy.
    p.js("Object.defineProperty(navigator, 'clipboard', {value: undefined, configurable: true})")
    editor_tap(p, "TopBar/Share")
    said = p.until("the copy refused", p.summary,
                   lambda v: v.get("notices", {}).get("Could not copy", 0) >= 1, 10)
    if "Copied" in said["notices"]:
        fail(f"nothing was copied, yet the notices say {said['notices']}")
    p.js("delete navigator.clipboard")
    editor_tap(p, "TopBar/Share")
    p.until("the link copied", p.summary, lambda v: v.get("notices", {}).get("Copied", 0) >= 1, 10)
    p.shot("make-shared.png")
    text = p.until("the link on the clipboard", lambda: read_clipboard(p),
                   lambda t: isinstance(t, str) and "?level=" in t, 10)
    prefix = f'Play my Tumbix level "Level 1": http://127.0.0.1:{p.server.port}/tumbix.html?level=TBX1-'
    if not text.startswith(prefix) or " " in text[len(prefix):]:
        fail(f"the shared text: {text!r}")
    link = text[text.index("http"):]

    # The sender's game leaves the machine's cores to the friend's (software GL on both).
    p.collect_errors()
    p.driver.get("about:blank")
    friend = Phone(p.server)
    try:
        s = friend.visit(link)
        s = friend.until("the shared level playing", friend.summary,
                         lambda v: v["scene"] == "GamePlay" and "playerX" in v
                         and abs(v["playerVelocityY"]) < 0.5, 20)
        if (s.get("madeLevel"), s["wobblets"], s["diamonds"]) != ("Level 1", 3, 0):
            fail(f"the link opened {s}")
        friend.shot("link-opened.png")
        done = steer_home(friend, jump_at=8.8)
        # The window counts the score up towards the level's, and the stars with it.
        score = friend.trace("/MainCamera:GameMaster.scoreCount")
        done = friend.until("a star", friend.summary, lambda v: v["stars"] >= 1, 20)
        shown = int(friend.trace("/Canvas/LevelComplete/Panel/ScoreValue:Text.text"))
        if done["delivered"] != 3 or not 0 < shown <= score:
            fail(f"the level's end: score {score}, {shown} shown, {done}")
        friend.shot("link-complete.png")
        print(f"browser-test: the shared level completed, score {score} of {done['maxScore']}"
              f" (counting up: {shown}, {done['stars']} stars); the link has {len(link)} characters")
        # Kept: back in the menu, past the new player's reward, Make opens it.
        friend.tap(middle(friend, "/Canvas/LevelComplete/Panel/MenuButton"))
        friend.until("the menu", friend.summary, lambda v: v["scene"] == "Menu", 20)
        friend.tap(CLAIM)
        friend.until("the reward window gone",
                     lambda: friend.trace("/DailyCanvas/DailyReward:Transform.localScale"),
                     lambda v: v[0] < 0.01, 15)
        friend.tap(MAKE)
        friend.until("the fresh player's editor", friend.summary, lambda v: v["scene"] == "Make", 20)
        if friend.trace(title) != "Level 1":
            fail(f"the level from the link was not kept: the editor has {friend.trace(title)!r}")
        friend.shot("link-kept.png")
        friend.collect_errors()
        p.errors += friend.errors
    finally:
        friend.close()


def main():
    need_build(OUT_DIR)
    server = Server(WEB_DIR)
    phone = None
    try:
        phone = Phone(server)
        for c in CASES:
            start = time.monotonic()
            try:
                c(phone)
            except Exception:
                print(f"browser-test: {c.__name__} failed", file=sys.stderr)
                raise
            print(f"browser-test: {c.__name__} ok ({time.monotonic() - start:.1f} s)")
        phone.collect_errors()
        if phone.errors:
            fail("page errors:\n" + "\n".join(phone.errors))
    finally:
        if phone:
            phone.close()
        server.close()
    print("browser-test: ok (screenshots in build/web-test)")


if __name__ == "__main__":
    try:
        main()
    except Failure as e:
        print(f"browser-test: {e}", file=sys.stderr)
        sys.exit(1)
    except Exception:
        traceback.print_exc()
        sys.exit(1)
