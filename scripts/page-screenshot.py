#!/usr/bin/env python3
"""Takes the README's screenshot of the page as an editor: the Earth made by
`civ2maps make` from examples/earth-heights.png, opened in civ2maps.html in
headless Chromium, in terrain style with a grid and marks, after a few
paints (mountains, a river, roads, then desert), the last one outlined and a
tile held.

  scripts/page-screenshot.py [--page build/web/web/civ2maps.html]
      [--civ2maps build/default/civ2maps/civ2maps] [--size 1400x1000]
      [--out docs/civ2maps-page.png]

Needs the web preset's page, the default build's civ2maps, Debian's
chromium, chromium-driver and python3-selenium.
"""

import argparse
import os
import shutil
import subprocess
import sys
import tempfile

from selenium import webdriver
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.common.by import By
from selenium.webdriver.support.ui import WebDriverWait

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))

# The edits, each as the page's controls and the tiles it goes to; run
# through the page's own edit() as its tools would.
EDITS = """
const set = (id, value) => { document.getElementById(id).value = value; };
const paint = (controls, where) => {
  for (const id of ["paint-terrain", "paint-river", "paint-resource"]) set(id, "");
  for (const choice of document.querySelectorAll("#paint-improvements select")) choice.value = "";
  for (const [id, value] of Object.entries(controls)) set(id, value);
  edit(where, "paint");
};
set("edit-action", "paint");
document.getElementById("keep-bodies").checked = true;
paint({ "paint-terrain": "5" }, { line: [96, 44, 128, 60] });
document.getElementById("keep-bodies").checked = false;
paint({ "paint-river": "on" }, { line: [60, 30, 96, 52] });
paint({ "improvement-road": "add" }, { line: [40, 20, 110, 36] });
paint({ "paint-terrain": "0" }, { area: [70, 40, 84, 50] });
"""


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--page", default=os.path.join(ROOT, "build", "web", "web", "civ2maps.html"))
    parser.add_argument("--civ2maps", default=os.path.join(ROOT, "build", "default", "civ2maps", "civ2maps"))
    parser.add_argument("--size", default="1400x1000")
    parser.add_argument("--out", default=os.path.join(ROOT, "docs", "civ2maps-page.png"))
    args = parser.parse_args()
    width, height = (int(side) for side in args.size.split("x"))

    work = tempfile.mkdtemp()
    try:
        earth = os.path.join(work, "earth.mp")
        subprocess.run([args.civ2maps, "make", os.path.join(ROOT, "examples", "earth-heights.png"), earth,
                        "--size", "150x120", "--land", "30"], check=True, stdout=subprocess.DEVNULL)
        options = webdriver.ChromeOptions()
        options.binary_location = shutil.which("chromium") or "/usr/bin/chromium"
        for flag in ("--headless", "--no-sandbox", "--disable-gpu", "--no-first-run",
                     "--disable-background-networking", "--window-size=%d,%d" % (width, height),
                     "--user-data-dir=" + os.path.join(work, "profile")):
            options.add_argument(flag)
        driver = webdriver.Chrome(service=Service(shutil.which("chromedriver") or "/usr/bin/chromedriver"),
                                  options=options)
        try:
            driver.get("file://" + os.path.abspath(args.page))
            WebDriverWait(driver, 60).until(lambda d: d.find_element(By.TAG_NAME, "body")
                                            .get_attribute("data-ready") == "true")
            driver.find_element(By.ID, "file-input").send_keys(earth)
            WebDriverWait(driver, 60).until(lambda d: d.find_element(By.TAG_NAME, "body")
                                            .get_attribute("data-shown") == "earth.mp:0")
            driver.execute_script(
                "document.getElementById('style').value = 'terrain';"
                "document.getElementById('grid-step').value = '10';"
                "document.getElementById('marks').checked = true;"
                "document.getElementById('scale').value = '6';"
                "document.getElementById('scale').dispatchEvent(new Event('change'));")
            driver.execute_script(EDITS)
            picture = driver.find_element(By.ID, "picture")
            # Hover a tile of the painted desert for the tile panel.
            left, top = (int(picture.get_attribute(side)) for side in ("data-left", "data-top"))
            ActionChains(driver).move_to_element_with_offset(
                picture, 77 * 6 - left - picture.size["width"] // 2, 45 * 6 + 3 - top - picture.size["height"] // 2
            ).perform()
            driver.save_screenshot(args.out)
        finally:
            driver.quit()
    finally:
        shutil.rmtree(work, ignore_errors=True)
    print("wrote %s (%dx%d)" % (args.out, width, height))
    return 0


if __name__ == "__main__":
    sys.exit(main())
