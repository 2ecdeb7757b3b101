#!/usr/bin/env python3
"""Times the browser page civ2maps.html in headless Chromium on the largest
file it reads (a ToT 1.1 game with four maps of 65535 tiles, written by the
benchmarks' make_bench_files): opening and drawing it, a hover's answer in
the tile panel, a zoom's and a pan's redraw of the view, an edit of 10,000
tiles drawn, "New map…" from a 4,096 x 2,048 heightmap (preview and make),
and the page's size. A benchmark, not a test: it prints the figures and the
targets (open and draw under 0.5 s; a hover, a zoom and a pan within one
frame of 16 ms; the edit under 50 ms; each step of the new map under 2 s;
the page under 2 MB),
and exits 1 if one is missed. Hovers, zooms and pans are judged by their
95th percentile: the worst of many mostly measures the machine's other work
(a thread switched out mid-step); it is printed too.

  bench/page.py [--page build/web/web/civ2maps.html] [--bench-build build/bench] [--runs 3]

Needs the web preset's page, Debian's chromium, chromium-driver and
python3-selenium; builds make_bench_files in the bench build (as
bench/picture.sh does) when it is missing.
"""

import argparse
import os
import shutil
import statistics
import subprocess
import sys
import tempfile

from selenium import webdriver
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common.by import By
from selenium.webdriver.support.ui import WebDriverWait

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
OPEN_TARGET_MS = 500
HOVER_TARGET_MS = 16
VIEW_TARGET_MS = 16   # a zoom or a pan: one frame
EDIT_TARGET_MS = 50
MAKE_TARGET_MS = 2000  # New map from a 4,096 x 2,048 heightmap: preview and make
EDITED_TILES = 10000
SIZE_TARGET_BYTES = 2 * 1024 * 1024

# Times, in the page itself, from the file input's change to the map shown
# (the picture drawn and the summary and analysis filled in).
WATCH_OPEN = """
window.benchOpen = { start: 0, shown: 0 };
document.getElementById("file-input").addEventListener("change", () => {
  window.benchOpen.start = performance.now();
}, { capture: true });
new MutationObserver(() => { window.benchOpen.shown = performance.now(); })
  .observe(document.body, { attributes: true, attributeFilter: ["data-shown"] });
"""

# Moves the mouse over count tiles along the picture's diagonal, each a tile
# the panel does not show yet, and answers each move's time until the panel
# holds its text (the handler answers synchronously).
HOVERS = """
const picture = document.getElementById("picture");
const panel = document.getElementById("tile-panel");
const bounds = picture.getBoundingClientRect();
const count = arguments[0], scale = arguments[1];
const times = [];
for (let i = 0; i < count; ++i) {
  const px = (7 + i * 5) % Math.floor(bounds.width);
  const py = (3 + i * 3) % Math.floor(bounds.height - 40);
  const before = panel.textContent;
  const start = performance.now();
  picture.dispatchEvent(new MouseEvent("mousemove", { clientX: bounds.left + px, clientY: bounds.top + py, bubbles: true }));
  const took = performance.now() - start;
  if (panel.textContent !== before) times.push(took);
}
return times;
"""


# Zooms in step by step from scale 4 to 32 and out again (the + and - keys,
# about the view's centre), then pans the view at scale 16 by scrolling its
# frame: each step's time until the view is drawn again (the handlers draw
# synchronously; the scroll event is sent at once rather than waited for).
VIEW_STEPS = """
const frame = document.getElementById("picture-frame");
const key = (name) => document.dispatchEvent(new KeyboardEvent("keydown", { key: name, bubbles: true }));
const timed = (step) => { const start = performance.now(); step(); return performance.now() - start; };
const zooms = [];
for (let round = 0; round < 2; ++round) {
  for (let scale = 4; scale < 32; ++scale) zooms.push(timed(() => key("+")));
  for (let scale = 32; scale > 4; --scale) zooms.push(timed(() => key("-")));
}
for (let scale = 4; scale < 16; ++scale) key("+");
const pans = [];
for (let i = 0; i < 200; ++i) {
  pans.push(timed(() => {
    frame.scrollLeft += (i % 40 < 20 ? 37 : -37);
    frame.scrollTop += (i % 60 < 30 ? 23 : -23);
    frame.dispatchEvent(new Event("scroll"));
  }));
}
return [zooms, pans];
"""

# Edits a rectangle of arguments[0] tiles (100 rows of tiles, every other
# column) at scale arguments[1], with the fertility value alternating so
# that each edit changes the tiles: each edit's time from the request to
# the view and the texts drawn again.
EDITS = """
const tiles = arguments[0], scale = arguments[1];
document.getElementById("scale").value = String(scale);
document.getElementById("scale").dispatchEvent(new Event("change"));
const rows = 100, across = 2 * (tiles / rows) - 1;
const times = [];
for (let i = 0; i < 6; ++i) {
  document.getElementById("fertility-value").value = String(i % 2 === 0 ? 3 : 12);
  const start = performance.now();
  edit({ area: [0, 0, across, rows - 1] }, "set");
  times.push(performance.now() - start);
  if (!document.getElementById("edit-status").textContent.endsWith(" of " + tiles + " tiles changed"))
    throw new Error("the edit changed " + document.getElementById("edit-status").textContent);
}
return times;
"""


# Times "New map…" from a heightmap: from choosing the picture to its
# preview shown (the browser decodes it, the library makes the map once),
# and "Make" (made again and opened). The size is the largest map's.
WATCH_MAKE = """
document.getElementById("new-map").click();
document.getElementById("new-map-width").value = "510";
document.getElementById("new-map-height").value = "257";
window.benchMake = {};
document.getElementById("new-map-heights").addEventListener("change", () => {
  window.benchMake.start = performance.now();
}, { capture: true });
new MutationObserver(() => {
  if (document.getElementById("new-map-report").textContent.startsWith("From the heightmap"))
    window.benchMake.shown = window.benchMake.shown || performance.now();
}).observe(document.getElementById("new-map-report"), { childList: true, characterData: true, subtree: true });
"""

MAKE = """
const start = performance.now();
document.getElementById("new-map-make").click();
const made = performance.now() - start;
if (!document.body.dataset.shown.endsWith(":0") || !document.getElementById("file-title").textContent)
  throw new Error("the map made was not opened");
return [window.benchMake.shown - window.benchMake.start, made];
"""


def write_heightmap(path, width=4096, height=2048):
    """An 8-bit grey PNG of rolling heights, written with zlib alone."""
    import math
    import struct
    import zlib
    rows = bytearray()
    for y in range(height):
        rows.append(0)
        wave = math.sin(y * 0.013)
        rows.extend(int(127 + 60 * math.sin(x * 0.007 + 3 * wave) + 60 * math.cos(y * 0.011 + x * 0.002)) & 255
                    for x in range(width))

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
    with open(path, "wb") as file:
        file.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 0, 0, 0, 0))
                   + chunk(b"IDAT", zlib.compress(bytes(rows), 6)) + chunk(b"IEND", b""))
    return path


def time_make(driver, page, heightmap):
    driver.get("file://" + os.path.abspath(page))
    WebDriverWait(driver, 60).until(lambda d: d.find_element(By.TAG_NAME, "body").get_attribute("data-ready") == "true")
    driver.execute_script(WATCH_MAKE)
    driver.find_element(By.ID, "new-map-heights").send_keys(heightmap)
    WebDriverWait(driver, 60).until(lambda d: d.execute_script("return window.benchMake.shown !== undefined;"))
    return driver.execute_script(MAKE)


def percentile_95(times):
    ordered = sorted(times)
    return ordered[int(len(ordered) * 0.95)] if ordered else float("inf")


def make_large_game(bench_build, directory):
    tool = os.path.join(bench_build, "bench", "make_bench_files")
    if not os.path.exists(tool):
        subprocess.run(["cmake", "-S", ROOT, "-B", bench_build, "-DCMAKE_BUILD_TYPE=Release",
                        "-DCIV2_BUILD_TESTS=OFF", "-DCIV2_BUILD_BENCHMARKS=ON"], check=True, stdout=subprocess.DEVNULL)
        subprocess.run(["cmake", "--build", bench_build, "--target", "make_bench_files", "-j2"], check=True,
                       stdout=subprocess.DEVNULL)
    subprocess.run([tool, directory], check=True)
    return os.path.join(directory, "large.sav")


def start_browser(work):
    options = webdriver.ChromeOptions()
    options.binary_location = shutil.which("chromium") or "/usr/bin/chromium"
    for flag in ("--headless", "--no-sandbox", "--disable-gpu", "--no-first-run", "--disable-background-networking",
                 "--disable-component-update", "--disable-sync", "--window-size=1400,1000",
                 "--user-data-dir=" + os.path.join(work, "profile")):
        options.add_argument(flag)
    return webdriver.Chrome(service=Service(shutil.which("chromedriver") or "/usr/bin/chromedriver"),
                            options=options)


def time_open(driver, page, game):
    """Milliseconds from choosing game to its first map shown, in a freshly loaded page."""
    driver.get("file://" + os.path.abspath(page))
    WebDriverWait(driver, 60).until(lambda d: d.find_element(By.TAG_NAME, "body").get_attribute("data-ready") == "true")
    driver.execute_script(WATCH_OPEN)
    driver.find_element(By.ID, "file-input").send_keys(game)
    name = os.path.basename(game) + ":0"
    WebDriverWait(driver, 60).until(lambda d: d.find_element(By.TAG_NAME, "body").get_attribute("data-shown") == name)
    timing = driver.execute_script("return window.benchOpen;")
    return timing["shown"] - timing["start"]


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--page", default=os.path.join(ROOT, "build", "web", "web", "civ2maps.html"))
    parser.add_argument("--bench-build", default=os.path.join(ROOT, "build", "bench"))
    parser.add_argument("--runs", type=int, default=3)
    args = parser.parse_args()
    if not os.path.exists(args.page):
        sys.exit("no page at %s: build it with `cmake --workflow --preset web`" % args.page)

    work = tempfile.mkdtemp()
    try:
        game = make_large_game(args.bench_build, work)
        driver = start_browser(work)
        try:
            opens = [time_open(driver, args.page, game) for _ in range(args.runs)]
            hovers = driver.execute_script(HOVERS, 400, 4)
            zooms, pans = driver.execute_script(VIEW_STEPS)
            edits = {scale: driver.execute_script(EDITS, EDITED_TILES, scale) for scale in (4, 16)}
            heightmap = write_heightmap(os.path.join(work, "heights.png"))
            makes = [time_make(driver, args.page, heightmap) for _ in range(args.runs)]
        finally:
            driver.quit()
        size = os.path.getsize(game)
    finally:
        shutil.rmtree(work, ignore_errors=True)

    page_bytes = os.path.getsize(args.page)
    open_ms = min(opens)
    hovers.sort()
    hover_median = statistics.median(hovers) if hovers else float("inf")
    hover_95 = percentile_95(hovers)
    hover_worst = hovers[-1] if hovers else float("inf")
    print("File: ToT 1.1 game, 4 maps of 65535 tiles, %d KB; map 0 drawn at scale 4." % (size // 1024))
    print("open and draw: %.0f ms (fastest of %d; target under %d ms)" % (open_ms, len(opens), OPEN_TARGET_MS))
    print("hover: median %.2f ms, 95th percentile %.2f ms, worst %.2f ms over %d tiles (target: 95th under %d ms)"
          % (hover_median, hover_95, hover_worst, len(hovers), HOVER_TARGET_MS))
    for name, times in (("zoom (scales 4 to 32 and back)", zooms), ("pan at scale 16", pans)):
        print("%s: median %.2f ms, 95th percentile %.2f ms, worst %.2f ms over %d redraws (target: 95th under %d ms)"
              % (name, statistics.median(times), percentile_95(times), max(times), len(times), VIEW_TARGET_MS))
    edit_ms = {scale: min(times) for scale, times in edits.items()}
    for scale, times in edits.items():
        print("edit of %d tiles drawn at scale %d: fastest %.1f ms, median %.1f ms of %d (target under %d ms)"
              % (EDITED_TILES, scale, edit_ms[scale], statistics.median(times), len(times), EDIT_TARGET_MS))
    preview_ms = min(preview for preview, _ in makes)
    make_ms = min(made for _, made in makes)
    print("New map from a 4,096 x 2,048 heightmap (65,535 tiles): preview %.0f ms, make %.0f ms (fastest of %d; "
          "target under %d ms each)" % (preview_ms, make_ms, len(makes), MAKE_TARGET_MS))
    print("page: %d KB (target under %d KB)" % (page_bytes // 1024, SIZE_TARGET_BYTES // 1024))
    missed = open_ms >= OPEN_TARGET_MS or hover_95 >= HOVER_TARGET_MS or page_bytes >= SIZE_TARGET_BYTES
    missed = missed or percentile_95(zooms) >= VIEW_TARGET_MS or percentile_95(pans) >= VIEW_TARGET_MS
    missed = missed or max(edit_ms.values()) >= EDIT_TARGET_MS
    missed = missed or preview_ms >= MAKE_TARGET_MS or make_ms >= MAKE_TARGET_MS
    return 1 if missed else 0


if __name__ == "__main__":
    sys.exit(main())
