#!/usr/bin/python3
"""The editor in headless Chromium: the time from a key to the canvas changing, and the main
thread's time while idle, each beside a floor measured in the same run on a bare page that
draws a 640 x 480 picture on every key and otherwise does nothing; and the time from loading the
page to its first frame, beside a bare page that fetches the same files and draws a picture,
the two loaded in turn in one browser.

Usage: web_bench.py SITE   (the built site, build-web/site/). Prints a table: figure, value, floor,
ratio, target, verdict.
"""
import gzip
import os
import shutil
import statistics
import tempfile
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "web"))
from web_page import Page, start_server   # noqa: E402

KEYS = 25            # keys timed on each page
IDLE_SECONDS = 10    # idle time measured on each page
LOADS = 9            # page loads timed of each page

# The floor: a canvas that puts a picture on every key, in the key's own listener.
FLOOR = """<!doctype html><meta charset="utf-8"><canvas id="screen" width="640" height="480"></canvas>
<textarea id="input"></textarea><script>
const context = document.getElementById('screen').getContext('2d');
const image = context.createImageData(640, 480);
var NlHost = { presents: 0 };
document.getElementById('input').addEventListener('keydown', (e) => {
  image.data[(NlHost.presents % 1000) * 4] ^= 255;
  context.putImageData(image, 0, 0);
  NlHost.presents++;
});
document.getElementById('input').focus();
document.body.classList.add('graphics');
</script>"""

# The floor of the start-up: the files of the site fetched at once, then a picture drawn; the time
# of the drawing, from the start of the page's loading, is its first frame.
LOAD_FLOOR = """<!doctype html><meta charset="utf-8"><canvas id="screen" width="640" height="480"></canvas><script>
Promise.all(%s.map((name) => fetch(name).then((response) => response.arrayBuffer()))).then(() => {
  const context = document.getElementById('screen').getContext('2d');
  context.putImageData(context.createImageData(640, 480), 0, 0);
  window.benchFrameMs = performance.now();
});
</script>"""

# Records each key's event time, and the time of every canvas update (the editor's presents, or
# the floor's drawing, which its own listener does before this one's).
RECORD = """window.benchKeys = [];
window.benchPresents = [];
const record = () => { window.benchPresents.push(performance.now()); };
document.getElementById('input').addEventListener('keydown', (e) => window.benchKeys.push(e.timeStamp), true);
if (NlHost.present) {
  const present = NlHost.present.bind(NlHost);
  NlHost.present = (...args) => { present(...args); record(); };
} else {
  document.getElementById('input').addEventListener('keydown', record);
}"""


def key_latencies(page):
    """For each key: the first canvas update after it, less the key's event time, in ms."""
    page.js(RECORD)
    for _ in range(KEYS):
        page.step("text:a")
    time.sleep(0.5)
    keys = page.js("return window.benchKeys")
    presents = page.js("return window.benchPresents")
    latencies = []
    for at in keys:
        after = [p for p in presents if p >= at]
        if after:
            latencies.append(after[0] - at)
    return latencies


def idle_fraction(page):
    """The main thread's busy time over IDLE_SECONDS of no input, as a fraction of that time."""
    page.driver.execute_cdp_cmd("Performance.enable", {})

    def task_seconds():
        metrics = page.driver.execute_cdp_cmd("Performance.getMetrics", {})["metrics"]
        return next(m["value"] for m in metrics if m["name"] == "TaskDuration")

    start, wall = task_seconds(), time.time()
    time.sleep(IDLE_SECONDS)
    return (task_seconds() - start) / (time.time() - wall)


def measure(page, open_page):
    open_page()
    latencies = key_latencies(page)
    page.settle()
    time.sleep(2)   # past the first idle wait and the idle passes after it
    return statistics.median(latencies), max(latencies), 100 * idle_fraction(page)


def first_frames(site):
    """The editor's page and the floor's, each loaded LOADS times in turn in one browser: the
    median time from the start of loading to the first frame of each, in ms."""
    folder = tempfile.mkdtemp(prefix="nledit-web-bench-")
    try:
        served = os.path.join(folder, "site")
        shutil.copytree(site, served)
        files = sorted(name for name in os.listdir(site) if name != "index.html")
        with open(os.path.join(served, "floor.html"), "w") as out:
            out.write(LOAD_FLOOR % repr(files))
        server = start_server(served)
        url = "http://127.0.0.1:%d/" % server.server_address[1]
        page = Page(url)
        times = {"editor": [], "floor": []}
        try:
            for _ in range(LOADS):
                page.driver.get(url)
                page.wait_for("typeof NlHost !== 'undefined' && NlHost.firstPresentMs > 0", "the editor's first frame")
                times["editor"].append(page.js("return NlHost.firstPresentMs"))
                page.settle()
                page.driver.get(url + "floor.html")
                page.wait_for("window.benchFrameMs > 0", "the floor's picture")
                times["floor"].append(page.js("return window.benchFrameMs"))
        finally:
            page.close()
            server.shutdown()
        return statistics.median(times["editor"]), statistics.median(times["floor"])
    finally:
        shutil.rmtree(folder, ignore_errors=True)


def main():
    site = sys.argv[1]
    server = start_server(site)
    url = "http://127.0.0.1:%d/" % server.server_address[1]
    figures = {}
    for name in ("editor", "floor"):
        page = Page(url)
        try:
            if name == "editor":
                figures[name] = measure(page, page.open)
            else:
                figures[name] = measure(page, lambda: page.driver.get("data:text/html," + FLOOR))
        finally:
            page.close()
    server.shutdown()
    editor, floor = figures["editor"], figures["floor"]
    start, start_floor = first_frames(site)

    def row(figure, value, base, target, met):
        ratio = "%.2fx" % (value / base) if base > 0 else "-"
        print("%-40s %12.2f %12.2f %8s  %-12s %s" % (figure, value, base, ratio, target, "met" if met else "MISSED"))

    print("%-40s %12s %12s %8s  %-12s %s" % ("figure", "value", "floor", "ratio", "target", "verdict"))
    row("page load to first frame, median (ms)", start, start_floor, "<= 1.5x", start <= 1.5 * start_floor)
    row("key to changed canvas, median (ms)", editor[0], floor[0], "<= 1.5x", editor[0] <= 1.5 * floor[0])
    row("key to changed canvas, worst (ms)", editor[1], floor[1], "-", True)
    row("idle main-thread time (%)", editor[2], floor[2], "< 2 %", editor[2] < 2)
    kib = sum(len(gzip.compress(open(os.path.join(site, name), "rb").read(), 9))
              for name in ("nledit.wasm", "nledit.js")) / 1024
    print("%-40s %12.1f %12s %8s  %-12s %s" % ("nledit.wasm + nledit.js, gzipped (KiB)", kib, "-", "-", "< 150 KiB",
                                               "met" if kib < 150 else "MISSED"))
    print("(floors: a bare page that fetches the site's files and draws a picture, for the load; one that"
          " draws a 640 x 480 picture in each key's own listener, for the rest)")


if __name__ == "__main__":
    main()
