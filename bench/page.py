#!/usr/bin/env python3
"""Times the browser page civ2maps.html in headless Chromium on the largest
file it reads (a ToT 1.1 game with four maps of 65535 tiles, written by the
benchmarks' make_bench_files): opening and drawing it, a hover's answer in
the tile panel, and the page's size. A benchmark, not a test: it prints the
figures and the targets (open and draw under 1 s, a hover within one frame
of 16 ms, the page under 2 MB), and exits 1 if one is missed. Hovers are
judged by their 95th percentile: the worst of a few hundred mostly measures
the machine's other work (a thread switched out mid-hover); it is printed
too.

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
OPEN_TARGET_MS = 1000
HOVER_TARGET_MS = 16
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
        finally:
            driver.quit()
        size = os.path.getsize(game)
    finally:
        shutil.rmtree(work, ignore_errors=True)

    page_bytes = os.path.getsize(args.page)
    open_ms = min(opens)
    hovers.sort()
    hover_median = statistics.median(hovers) if hovers else float("inf")
    hover_95 = hovers[int(len(hovers) * 0.95)] if hovers else float("inf")
    hover_worst = hovers[-1] if hovers else float("inf")
    print("File: ToT 1.1 game, 4 maps of 65535 tiles, %d KB; map 0 drawn at scale 4." % (size // 1024))
    print("open and draw: %.0f ms (fastest of %d; target under %d ms)" % (open_ms, len(opens), OPEN_TARGET_MS))
    print("hover: median %.2f ms, 95th percentile %.2f ms, worst %.2f ms over %d tiles (target: 95th under %d ms)"
          % (hover_median, hover_95, hover_worst, len(hovers), HOVER_TARGET_MS))
    print("page: %d KB (target under %d KB)" % (page_bytes // 1024, SIZE_TARGET_BYTES // 1024))
    missed = open_ms >= OPEN_TARGET_MS or hover_95 >= HOVER_TARGET_MS or page_bytes >= SIZE_TARGET_BYTES
    return 1 if missed else 0


if __name__ == "__main__":
    sys.exit(main())
