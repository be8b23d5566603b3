#!/usr/bin/python3
"""The editor in headless Chromium: the time from a key to the canvas changing, and the main
thread's time while idle, each beside a floor measured in the same run on a bare page that
draws a 640 x 480 picture on every key and otherwise does nothing.

Usage: web_bench.py SITE   (the built site, build-web/site/). Prints a table: figure, value, floor,
ratio, target, verdict.
"""
import gzip
import os
import statistics
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "web"))
from web_page import Page, start_server   # noqa: E402

KEYS = 25            # keys timed on each page
IDLE_SECONDS = 10    # idle time measured on each page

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

# Records each key's event time, and the time of every canvas update (the editor's presents, or
# the floor's drawing, which its own listener does before this one's).
RECORD = """window.benchKeys = [];
window.benchPresents = [];
const record = () => { window.benchPresents.push(performance.now()); };
document.getElementById('input').addEventListener('keydown', (e) => window.benchKeys.push(e.timeStamp), true);
if (NlHost.present) {
  const present = NlHost.present.bind(NlHost);
  NlHost.present = (pixels) => { present(pixels); record(); };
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

    def row(figure, value, base, target, met):
        ratio = "%.2fx" % (value / base) if base > 0 else "-"
        print("%-40s %12.2f %12.2f %8s  %-12s %s" % (figure, value, base, ratio, target, "met" if met else "MISSED"))

    print("%-40s %12s %12s %8s  %-12s %s" % ("figure", "value", "floor", "ratio", "target", "verdict"))
    row("key to changed canvas, median (ms)", editor[0], floor[0], "<= 16 ms", editor[0] <= 16)
    row("key to changed canvas, worst (ms)", editor[1], floor[1], "-", True)
    row("idle main-thread time (%)", editor[2], floor[2], "< 2 %", editor[2] < 2)
    kib = sum(len(gzip.compress(open(os.path.join(site, name), "rb").read(), 9))
              for name in ("nledit.wasm", "nledit.js")) / 1024
    print("%-40s %12.1f %12s %8s  %-12s %s" % ("nledit.wasm + nledit.js, gzipped (KiB)", kib, "-", "-", "< 150 KiB",
                                               "met" if kib < 150 else "MISSED"))
    print("(floor: a bare page that draws a 640 x 480 picture in each key's own listener)")


if __name__ == "__main__":
    main()
