"""Times the web build in headless chromium on a phone-shaped touch screen. Run through
tools/web/bench, which installs what this needs (as tools/web/browser-test does).

Each run is a first visit in a new browser profile, once at each set-up: device pixel ratio 1
and 2.6, and 2.6 with the page's CPU slowed down four times (the set-ups interleaved): the menu page (what it transfers, when the game's first frame is done, memory),
then a shipped replay played through the game for a number of frames (the page's frame times).

    browser_bench.py [--runs N] [--frames N] [--replay NAME] [--json FILE]
    browser_bench.py --quick      one short run at each ratio, CPU not slowed down (CI)

Frame times come from two clocks in the page: the interval between the browser's animation
frames (what the player sees: the game's frame, the browser's own work and any frame it drops)
and the game's own frame (emscripten's main loop iteration: the game's code and its drawing
calls, from preMainLoop to postMainLoop). The CPU time of chromium's GPU process over the same
frames is where the drawing is done (SwiftShader here, the phone's GPU on a phone).
"""

import argparse
import json
import os
import statistics
import subprocess
import sys
import time

from headless import ROOT, WEB_DIR, Chromium, Failure, fail, need_build, serve

OUT_DIR = os.path.join(ROOT, "build", "web-bench")
W, H = 915, 412  # a phone held sideways, in CSS pixels
# Device pixel ratio and CPU slow-down (chromium's emulation; 4 is the usual stand-in for a
# mid-range phone's CPU against a desktop's). The slow-down is left out of --quick.
SETUPS = ((1, 1), (2.6, 1), (2.6, 4))

# Set before the page's own scripts run: the page's `var Module = {...}` then goes through the
# setter, which adds the main loop's hooks to the object the page made.
PROBE = """
(() => {
  const p = window.tumbixBench = {pre: [], cost: [], firstFrame: null, start: null};
  let mod, t0 = 0;
  Object.defineProperty(window, 'Module', {
    configurable: true,
    get() { return mod; },
    set(m) {
      mod = m;
      if (!m || m.preMainLoop) return;
      m.preMainLoop = () => {
        t0 = performance.now();
        if (p.start !== null) p.pre.push(t0);
      };
      m.postMainLoop = () => {
        const t = performance.now();
        if (p.firstFrame === null) p.firstFrame = t;
        if (p.start !== null) p.cost.push(t - t0);
      };
    },
  });
})();
"""


def cpu_seconds(pid):
    """User and system CPU time of a process so far (0 once it is gone)."""
    try:
        with open(f"/proc/{pid}/stat") as f:
            fields = f.read().rsplit(")", 1)[1].split()
        return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")
    except (OSError, IndexError, ValueError):
        return 0.0


def descendants(root):
    """{pid: command line} of every process below `root`."""
    children = {}
    for d in os.listdir("/proc"):
        if not d.isdigit():
            continue
        try:
            with open(f"/proc/{d}/stat") as f:
                ppid = int(f.read().rsplit(")", 1)[1].split()[1])
            with open(f"/proc/{d}/cmdline", "rb") as f:
                cmd = f.read().replace(b"\0", b" ").decode(errors="replace")
        except (OSError, IndexError, ValueError):
            continue
        children.setdefault(ppid, []).append((int(d), cmd))
    found, todo = {}, [root]
    while todo:
        for pid, cmd in children.get(todo.pop(), []):
            found[pid] = cmd
            todo.append(pid)
    return found


def process_kind(cmd):
    if "--type=gpu-process" in cmd:
        return "gpu"
    if "--type=renderer" in cmd and "--extension-process" not in cmd:
        return "renderer"
    return None


class Phone(Chromium):
    """A new headless chromium profile on a phone-shaped touch screen at `dpr`, its CPU slowed
    down `throttle` times."""

    def __init__(self, dpr, throttle):
        super().__init__(W, H, dpr, ("--autoplay-policy=no-user-gesture-required",))
        if throttle > 1:
            self.cdp("Emulation.setCPUThrottlingRate", rate=throttle)
        self.cdp("Page.addScriptToEvaluateOnNewDocument", source=PROBE)
        self.cdp("Network.enable")
        self.cdp("Network.setCacheDisabled", cacheDisabled=False)

    def processes(self):
        """{"gpu": pid, "renderer": pid} of this browser (the page's renderer: the busiest)."""
        found = {}
        for pid, cmd in descendants(self.service.process.pid).items():
            kind = process_kind(cmd)
            if kind and (kind not in found or cpu_seconds(pid) > cpu_seconds(found[kind])):
                found[kind] = pid
        return found

    def until(self, what, probe, seconds):
        end = time.monotonic() + seconds
        while True:
            v = probe()
            if v:
                return v
            if time.monotonic() > end:
                fail(f"{what}: not within {seconds} s")
            time.sleep(0.05)

    def summary(self):
        """The game's summary as JSON text; "" until the game has started."""
        return self.js("try { return UTF8ToString(_tumbix_web_summary()); }"
                       " catch (e) { return ''; }")

    def memory(self):
        heap = self.cdp("Runtime.getHeapUsage")
        wasm = self.js("return typeof HEAP8 !== 'undefined' ? HEAP8.buffer.byteLength : 0")
        return {"js_heap": heap["usedSize"], "wasm_memory": wasm}


def percentile(values, q):
    s = sorted(values)
    return s[min(len(s) - 1, int(q * len(s)))]


def frame_stats(values):
    return {"median": statistics.median(values), "p95": percentile(values, 0.95),
            "max": max(values)}


def first_visit(phone, url):
    """The menu page in a new profile: what it took from the network, the game's first frame,
    and memory once the menu runs."""
    phone.driver.get(url)
    phone.until("the menu's first frames", lambda: (s := phone.summary()) and
                json.loads(s)["frames"] >= 30, 120)
    first = phone.js("return tumbixBench.firstFrame")
    # Every request of the page (the worker's own fetches, after the first frame, are its copy
    # of what the page took and mostly come from the HTTP cache).
    entries = phone.js("""
        const nav = performance.getEntriesByType('navigation')[0];
        return [nav, ...performance.getEntriesByType('resource')].map((e) => [
          e.name.replace(/.*\\//, '').replace(/\\?.*/, ''), e.encodedBodySize, e.decodedBodySize,
          e.transferSize]);""")
    files = {}
    for name, encoded, decoded, transfer in entries:
        f = files.setdefault(name or "tumbix.html", {"encoded": 0, "decoded": 0, "transfer": 0})
        f["encoded"] += encoded
        f["decoded"] += decoded
        f["transfer"] += transfer
    time.sleep(1)
    return {"first_frame_ms": first, "files": files, "menu_memory": phone.memory()}


def play(phone, url, frames, level):
    """Plays the replay at `url` for `frames` frames; frame times after the first second."""
    phone.driver.get(url)
    phone.until("the level's start", lambda: (s := phone.summary()) and
                json.loads(s)["scene"] == "GamePlay", 120)
    skip = 60  # the first second: the level's first frames load and warm up
    phone.until("a second of play", lambda: json.loads(phone.summary())["frames"] >= skip, 60)
    procs = phone.processes()
    cpu0 = {k: cpu_seconds(p) for k, p in procs.items()}
    phone.js("tumbixBench.start = performance.now(); tumbixBench.pre = []; tumbixBench.cost = [];")
    done = lambda: json.loads(phone.summary())["frames"] >= frames
    # Generous: with the CPU slowed down on a loaded machine a frame can take 300 ms.
    phone.until(f"{frames} frames of play", done, frames / 2 + 60)
    probe = phone.js("return tumbixBench")
    cpu1 = {k: cpu_seconds(p) for k, p in procs.items()}
    s = json.loads(phone.summary())
    if s["scene"] != "GamePlay" or s.get("level") != level:
        fail(f"the replay did not play its level {level}: {s}")
    pre, cost = probe["pre"], probe["cost"][:len(probe["pre"])]
    intervals = [b - a for a, b in zip(pre, pre[1:])]
    n = max(len(intervals), 1)
    canvas = phone.js("return [Module.canvas.width, Module.canvas.height]")
    context = phone.js("return GL.currentContext.GLctx.getContextAttributes()")
    return {
        "frames": len(cost), "canvas": canvas, "depth_buffer": context["depth"],
        "raf": frame_stats(intervals), "game": frame_stats(cost),
        "gpu_ms_per_frame": 1e3 * (cpu1.get("gpu", 0) - cpu0.get("gpu", 0)) / n,
        "renderer_ms_per_frame": 1e3 * (cpu1.get("renderer", 0) - cpu0.get("renderer", 0)) / n,
        "play_memory": phone.memory(),
    }


def one_run(server, dpr, throttle, args, shots):
    base = f"http://127.0.0.1:{server.server_address[1]}/tumbix.html"
    replay = f"{base}?arg=--replay&arg=/content/replays/{args.replay}.replay&arg=--frames" \
             f"&arg={args.frames}"
    phone = Phone(dpr, throttle)
    sent0 = server.sent
    try:
        visit = first_visit(phone, base)
        visit["server_sent"] = server.sent - sent0
        if shots:
            phone.screenshot(os.path.join(OUT_DIR, f"menu-dpr{dpr}-cpu{throttle}.png"))
        result = play(phone, replay, args.frames, args.level)
        if shots:
            phone.screenshot(os.path.join(OUT_DIR, f"{args.replay}-dpr{dpr}-cpu{throttle}.png"))
        result.update(visit)
        result["errors"] = phone.page_errors()
        return result
    finally:
        phone.close()


def spread(values):
    return [statistics.median(values), min(values), max(values)]


def summarise(runs):
    """Medians over the runs with their range, for each figure."""
    out = {"runs": len(runs), "canvas": runs[0]["canvas"], "frames": runs[0]["frames"],
           "depth_buffer": runs[0]["depth_buffer"]}
    for clock in ("raf", "game"):
        out[clock] = {k: spread([r[clock][k] for r in runs]) for k in ("median", "p95", "max")}
    for k in ("gpu_ms_per_frame", "renderer_ms_per_frame", "first_frame_ms", "server_sent"):
        out[k] = spread([r[k] for r in runs])
    for m in ("menu_memory", "play_memory"):
        out[m] = {k: spread([r[m][k] for r in runs]) for k in ("js_heap", "wasm_memory")}
    names = sorted({n for r in runs for n in r["files"]})
    out["files"] = {n: {k: statistics.median(r["files"].get(n, {}).get(k, 0) for r in runs)
                        for k in ("encoded", "decoded", "transfer")} for n in names}
    return out


def level_of(replay):
    with open(os.path.join(ROOT, "content", "replays", replay + ".replay")) as f:
        for line in f:
            if line.startswith("level "):
                return int(line.split()[1])
    fail(f"content/replays/{replay}.replay names no level")


def main():
    ap = argparse.ArgumentParser(description="Times the web build in headless chromium")
    ap.add_argument("--runs", type=int, default=5)
    ap.add_argument("--frames", type=int, default=600, help="frames of the replay to play")
    ap.add_argument("--replay", default="Finale")
    ap.add_argument("--quick", action="store_true", help="one run of 180 frames at each ratio")
    ap.add_argument("--json", help="write the figures here")
    args = ap.parse_args()
    if args.quick:
        args.runs, args.frames = 1, 180
    args.level = level_of(args.replay)
    need_build(OUT_DIR)
    server = serve(WEB_DIR)
    setups = [s for s in SETUPS if not args.quick or s[1] == 1]
    runs = {s: [] for s in setups}
    try:
        for i in range(args.runs):
            for dpr, throttle in setups:
                r = one_run(server, dpr, throttle, args, shots=i == 0)
                runs[(dpr, throttle)].append(r)
                print(f"web-bench: run {i + 1}, DPR {dpr}, CPU /{throttle}: canvas {r['canvas']}, animation frame "
                      f"{r['raf']['median']:.2f} ms (p95 {r['raf']['p95']:.2f}), game frame "
                      f"{r['game']['median']:.2f} ms (p95 {r['game']['p95']:.2f}), GPU process "
                      f"{r['gpu_ms_per_frame']:.2f} ms a frame, first frame "
                      f"{r['first_frame_ms']:.0f} ms, {r['server_sent']} bytes sent",
                      flush=True)
                if r["errors"]:
                    fail("page errors:\n" + "\n".join(r["errors"]))
    finally:
        server.cut()
    figures = {
        "replay": args.replay, "frames": args.frames, "chromium": chromium_version(),
        "load": os.getloadavg()[0],
        "setups": [dict(summarise(rs), dpr=dpr, cpu_slowdown=throttle)
                   for (dpr, throttle), rs in runs.items()],
    }
    if args.json:
        with open(args.json, "w") as f:
            json.dump(figures, f, indent=1)
    print("web-bench: ok (screenshots in build/web-bench)")


def chromium_version():
    out = subprocess.run(["/usr/bin/chromium", "--version"], capture_output=True, text=True)
    return out.stdout.strip()


if __name__ == "__main__":
    try:
        main()
    except Failure as e:
        print(f"web-bench: {e}", file=sys.stderr)
        sys.exit(1)
