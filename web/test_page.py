"""The page civ2maps.html in headless Chromium, opened from disk, checked
against the native civ2maps: every example file opens through the file input
and is drawn with the same pixels as `civ2maps show --png`, a tile's panel
holds what `civ2maps tile` prints, and an empty, truncated or unknown file
shows the message civ2maps gives for the same bytes, reason included, while
the page goes on working; edits made with the brush, the
rectangle, the terrain tool and refresh download as the same bytes that
`civ2maps set` and `civ2maps refresh` write, and undo and redo take them
back and put them back.

Run by CTest in the web build:
  test_page.py --page civ2maps.html --civ2maps CIV2MAPS --examples DIR
               --chromium CHROMIUM --chromedriver CHROMEDRIVER --work DIR
"""

import argparse
import base64
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import time
import unittest
import zlib

from selenium import webdriver
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.common.actions.wheel_input import ScrollOrigin
from selenium.webdriver.common.by import By
from selenium.webdriver.common.keys import Keys
from selenium.webdriver.support.ui import Select, WebDriverWait

ARGS = None
WAIT_SECONDS = 30
# Where a saved game stores its version, a 16-bit little-endian word.
VERSION_OFFSET = 10


def decode_png(data):
    """The pixels of an 8-bit RGB, non-interlaced PNG (what civ2maps writes)
    as (width, height, bytes of RGB rows)."""
    assert data[:8] == b"\x89PNG\r\n\x1a\n", "not a PNG file"
    position, idat, header = 8, b"", None
    while position < len(data):
        length, kind = struct.unpack(">I4s", data[position:position + 8])
        body = data[position + 8:position + 8 + length]
        position += 12 + length
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat += body
    width, height, depth, colour, _, _, interlace = header
    assert (depth, colour, interlace) == (8, 2, 0), "civ2maps writes 8-bit RGB without interlacing"
    raw = zlib.decompress(idat)
    stride = width * 3
    rows, previous = bytearray(), bytearray(stride)
    for y in range(height):
        start = y * (stride + 1)
        kind, line = raw[start], bytearray(raw[start + 1:start + 1 + stride])
        for i in range(stride):
            left = line[i - 3] if i >= 3 else 0
            up = previous[i]
            up_left = previous[i - 3] if i >= 3 else 0
            if kind == 1:
                line[i] = (line[i] + left) & 0xFF
            elif kind == 2:
                line[i] = (line[i] + up) & 0xFF
            elif kind == 3:
                line[i] = (line[i] + (left + up) // 2) & 0xFF
            elif kind == 4:
                estimate = left + up - up_left
                pa, pb, pc = abs(estimate - left), abs(estimate - up), abs(estimate - up_left)
                predictor = left if pa <= pb and pa <= pc else (up if pb <= pc else up_left)
                line[i] = (line[i] + predictor) & 0xFF
        rows += line
        previous = line
    return width, height, bytes(rows)


def run_civ2maps(*arguments, cwd):
    done = subprocess.run([ARGS.civ2maps, *arguments], cwd=cwd, capture_output=True, text=True)
    if done.returncode != 0:
        raise AssertionError("civ2maps %s failed: %s" % (" ".join(arguments), done.stderr))
    return done.stdout


# The canvas read back as base64 RGBA bytes: a long picture passes through
# WebDriver faster as one string than as a list of numbers.
CANVAS_RGB = """
const canvas = document.getElementById("picture");
const rgba = canvas.getContext("2d").getImageData(0, 0, canvas.width, canvas.height).data;
const rgb = new Uint8Array(canvas.width * canvas.height * 3);
for (let i = 0, j = 0; i < rgba.length; i += 4, j += 3) {
  rgb[j] = rgba[i]; rgb[j + 1] = rgba[i + 1]; rgb[j + 2] = rgba[i + 2];
}
let text = "";
for (let i = 0; i < rgb.length; i += 32768)
  text += String.fromCharCode.apply(null, rgb.subarray(i, i + 32768));
return [canvas.width, canvas.height, btoa(text)];
"""


class BrowserTest(unittest.TestCase):
    """Headless Chromium with the page open, and what the tests do with it."""
    @classmethod
    def setUpClass(cls):
        if not os.path.exists(ARGS.civ2maps):
            raise RuntimeError("no native civ2maps at %s: build the default preset first" % ARGS.civ2maps)
        os.makedirs(ARGS.work, exist_ok=True)
        cls.work = tempfile.mkdtemp(dir=ARGS.work)
        options = webdriver.ChromeOptions()
        options.binary_location = ARGS.chromium
        for flag in ("--headless", "--no-sandbox", "--disable-gpu", "--disable-quic", "--no-first-run",
                     "--disable-background-networking", "--disable-component-update", "--disable-sync",
                     "--window-size=1400,1000", "--user-data-dir=" + os.path.join(cls.work, "profile")):
            options.add_argument(flag)
        cls.downloads = os.path.join(cls.work, "downloads")
        os.makedirs(cls.downloads)
        options.add_experimental_option("prefs", {"download.default_directory": cls.downloads,
                                                  "download.prompt_for_download": False})
        cls.driver = webdriver.Chrome(service=Service(ARGS.chromedriver), options=options)
        cls.driver.execute_cdp_cmd("Page.setDownloadBehavior", {"behavior": "allow", "downloadPath": cls.downloads})
        cls.driver.get("file://" + os.path.abspath(ARGS.page))
        WebDriverWait(cls.driver, WAIT_SECONDS).until(
            lambda d: d.find_element(By.TAG_NAME, "body").get_attribute("data-ready") == "true")

    @classmethod
    def tearDownClass(cls):
        cls.driver.quit()
        shutil.rmtree(cls.work, ignore_errors=True)

    def element(self, element_id):
        return self.driver.find_element(By.ID, element_id)

    def open_file(self, path):
        """Chooses path in the file input and waits until its first map is shown."""
        name = os.path.basename(path)
        self.element("file-input").send_keys(os.path.abspath(path))
        WebDriverWait(self.driver, WAIT_SECONDS).until(
            lambda d: d.find_element(By.TAG_NAME, "body").get_attribute("data-shown") == name + ":0")

    def choose(self, map_index=0, style="fertility", scale=4, stale=False, grid=0, marks=False):
        select_map = Select(self.element("map-list"))
        if select_map.first_selected_option.get_attribute("value") != str(map_index):
            self.driver.execute_script(
                "const list = document.getElementById('map-list'); list.value = arguments[0];"
                "list.dispatchEvent(new Event('change'));", str(map_index))
        self.driver.execute_script(
            "const style = document.getElementById('style'); style.value = arguments[0];"
            "const scale = document.getElementById('scale'); scale.value = arguments[1];"
            "const stale = document.getElementById('outline-stale'); stale.checked = arguments[2];"
            "document.getElementById('grid-step').value = arguments[3];"
            "document.getElementById('marks').checked = arguments[4];"
            "scale.dispatchEvent(new Event('change'));", style, str(scale), stale, str(grid), marks)

    def canvas(self):
        width, height, encoded = self.driver.execute_script(CANVAS_RGB)
        return width, height, base64.b64decode(encoded)

    def expected_picture(self, name, map_index, style, scale, stale, grid=0, marks=False):
        png = os.path.join(self.work, "expected.png")
        arguments = ["show", name, "--map", str(map_index), "--png", png, "--style", style, "--scale", str(scale)]
        if stale:
            arguments.append("--stale")
        if grid:
            arguments += ["--grid", str(grid)]
        if marks:
            arguments.append("--marks")
        run_civ2maps(*arguments, cwd=ARGS.examples)
        with open(png, "rb") as file:
            return decode_png(file.read())

    def assert_same_picture(self, name, map_index, style, scale, stale, grid=0, marks=False):
        expected = self.expected_picture(name, map_index, style, scale, stale, grid, marks)
        drawn = self.canvas()
        label = "%s map %d %s scale %d%s grid %d%s" % (name, map_index, style, scale, " stale" if stale else "",
                                                      grid, " marks" if marks else "")
        self.assertEqual(drawn[:2], expected[:2], label + ": size")
        if drawn[2] != expected[2]:
            first = next(i for i in range(len(drawn[2])) if drawn[2][i] != expected[2][i]) // 3
            self.fail("%s: pixel (%d, %d) differs" % (label, first % drawn[0], first // drawn[0]))



class PageTest(BrowserTest):
    """Opening, drawing and inspecting files against civ2maps show, tile and
    analyze."""

    def test_every_example_draws_as_civ2maps_show(self):
        examples = sorted(f for f in os.listdir(ARGS.examples) if f.endswith((".sav", ".mp")))
        self.assertTrue(examples)
        for name in examples:
            with self.subTest(file=name):
                self.open_file(os.path.join(ARGS.examples, name))
                self.assertIn(name, self.element("summary").text)
                self.assertFalse(self.element("message").is_displayed())
                maps = len(Select(self.element("map-list")).options)
                for map_index in range(maps):
                    self.choose(map_index=map_index)
                    self.assert_same_picture(name, map_index, "fertility", 4, False)

    def test_styles_scales_and_stale_outlines_match(self):
        self.open_file(os.path.join(ARGS.examples, "world-city.mp"))
        for style, scale, stale, grid, marks in (("terrain", 1, False, 0, False), ("fertility", 7, True, 0, False),
                                                 ("terrain", 3, True, 0, False), ("terrain", 6, False, 5, True),
                                                 ("fertility", 4, False, 10, False)):
            with self.subTest(style=style, scale=scale, stale=stale, grid=grid, marks=marks):
                self.choose(style=style, scale=scale, stale=stale, grid=grid, marks=marks)
                self.assert_same_picture("world-city.mp", 0, style, scale, stale, grid, marks)

    def test_tile_panel_and_analysis_hold_what_civ2maps_prints(self):
        self.open_file(os.path.join(ARGS.examples, "world-city.mp"))
        scale = 5
        self.choose(scale=scale)
        picture = self.element("picture")
        # Tile (11, 7) covers columns 11 and 12 of row 7; point into column 12.
        x, y = 11, 7
        offset_x = (x + 1) * scale + scale // 2 - picture.size["width"] // 2
        offset_y = y * scale + scale // 2 - picture.size["height"] // 2
        ActionChains(self.driver).move_to_element_with_offset(picture, offset_x, offset_y).click().perform()
        expected_tile = run_civ2maps("tile", "world-city.mp", str(x), str(y), cwd=ARGS.examples)
        WebDriverWait(self.driver, WAIT_SECONDS).until(
            lambda d: self.element("tile-panel").get_attribute("textContent") == expected_tile)
        expected_analysis = run_civ2maps("analyze", "world-city.mp", cwd=ARGS.examples)
        self.assertEqual(self.element("analysis").get_attribute("textContent"), expected_analysis)

    def test_a_dropped_file_opens(self):
        with open(os.path.join(ARGS.examples, "world-fw.sav"), "rb") as file:
            encoded = base64.b64encode(file.read()).decode("ascii")
        self.driver.execute_script("""
            const bytes = Uint8Array.from(atob(arguments[0]), (c) => c.charCodeAt(0));
            const transfer = new DataTransfer();
            transfer.items.add(new File([bytes], "world-fw.sav"));
            document.getElementById("picture").dispatchEvent(
                new DragEvent("drop", { dataTransfer: transfer, bubbles: true, cancelable: true }));
            """, encoded)
        WebDriverWait(self.driver, WAIT_SECONDS).until(
            lambda d: d.find_element(By.TAG_NAME, "body").get_attribute("data-shown") == "world-fw.sav:0")
        self.choose()
        self.assert_same_picture("world-fw.sav", 0, "fertility", 4, False)

    def test_broken_files_show_the_message_civ2maps_gives_and_the_page_goes_on(self):
        with open(os.path.join(ARGS.examples, "world-mge.sav"), "rb") as file:
            data = file.read()
        unknown_version = bytearray(data)
        unknown_version[VERSION_OFFSET:VERSION_OFFSET + 2] = (41).to_bytes(2, "little")
        cases = [("empty.sav", b""), ("truncated.sav", data[:len(data) // 2]),
                 ("version41.sav", bytes(unknown_version))]
        self.open_file(os.path.join(ARGS.examples, "world.mp"))
        for name, content in cases:
            with self.subTest(name):
                path = os.path.join(self.work, name)
                with open(path, "wb") as file:
                    file.write(content)
                # civ2maps names the file as typed: here its name alone, as the page does.
                message = subprocess.run([ARGS.civ2maps, "show", name], cwd=self.work,
                                         capture_output=True, text=True).stderr.strip()
                self.assertIn(name, message)
                self.element("file-input").send_keys(path)
                WebDriverWait(self.driver, WAIT_SECONDS).until(
                    lambda d: self.element("message").is_displayed() and name in self.element("message").text)
                self.assertEqual("civ2maps: " + self.element("message").text, message)
                # The game open before is still the one shown.
                self.assertIn("world.mp", self.element("summary").text)
                self.driver.execute_script("document.getElementById('file-input').value = '';")
        self.open_file(os.path.join(ARGS.examples, "world-tot11.sav"))
        self.assertFalse(self.element("message").is_displayed())
        self.choose()
        self.assert_same_picture("world-tot11.sav", 0, "fertility", 4, False)



class EditTools(BrowserTest):
    """Driving the page's edit tools, and civ2maps for the bytes expected."""

    NAME = "world-fw.sav"
    SCALE = 5

    def setUp(self):
        # The edits a test before left are given up without the question.
        self.driver.execute_script("window.confirm = () => true;")
        self.open_file(os.path.join(ARGS.examples, self.NAME))
        self.choose(scale=self.SCALE)
        self.press_tools_off()

    def press_tools_off(self):
        for tool in ("tool-brush", "tool-rectangle", "tool-line", "tool-fill"):
            if self.element(tool).get_attribute("aria-pressed") == "true":
                self.element(tool).click()

    def set_inputs(self, action="set", value=None, paint_terrain="", river="", resource=""):
        self.driver.execute_script(
            "document.getElementById('edit-action').value = arguments[0];"
            "if (arguments[1] !== null) document.getElementById('fertility-value').value = arguments[1];"
            "document.getElementById('paint-terrain').value = arguments[2];"
            "document.getElementById('paint-river').value = arguments[3];"
            "document.getElementById('paint-resource').value = arguments[4];",
            action, None if value is None else str(value), paint_terrain, river, resource)

    def edits(self):
        return int(self.driver.find_element(By.TAG_NAME, "body").get_attribute("data-edits") or 0)

    def after_edit(self, act):
        before = self.edits()
        act()
        WebDriverWait(self.driver, WAIT_SECONDS).until(lambda d: self.edits() > before)
        self.assertFalse(self.element("message").is_displayed(), self.element("message").text)

    def offset_of(self, x, y):
        """The offset from the picture's centre to the middle of tile (x, y)."""
        picture = self.element("picture")
        return ((x + 1) * self.SCALE - picture.size["width"] // 2,
                y * self.SCALE + self.SCALE // 2 - picture.size["height"] // 2)

    def drag(self, tool, tiles, shift=False):
        """Presses tool and drags over tiles, one mouse move to each (Shift
        held when shift)."""
        self.element(tool).click()
        picture = self.element("picture")
        chain = ActionChains(self.driver, duration=0)
        if shift:
            chain.key_down(Keys.SHIFT)
        chain.move_to_element_with_offset(picture, *self.offset_of(*tiles[0])).click_and_hold()
        for tile in tiles[1:]:
            chain.move_to_element_with_offset(picture, *self.offset_of(*tile))
        chain.release()
        if shift:
            chain.key_up(Keys.SHIFT)
        self.after_edit(chain.perform)
        self.element(tool).click()

    def download(self, name=None):
        name = name or self.NAME
        for each in os.listdir(self.downloads):
            os.remove(os.path.join(self.downloads, each))
        self.element("download").click()
        target = os.path.join(self.downloads, name)
        deadline = time.time() + WAIT_SECONDS
        while time.time() < deadline:
            if os.listdir(self.downloads) == [name]:
                with open(target, "rb") as file:
                    return file.read()
            time.sleep(0.05)
        self.fail("no download of %s: %s" % (name, os.listdir(self.downloads)))

    def civ2maps_output(self, *steps, name=None):
        """The bytes of the file made by running each step (civ2maps's
        arguments after FILE OUT) on the output of the one before."""
        source = os.path.join(ARGS.examples, name or self.NAME)
        # A folder of its own: civ2maps refuses to write over another game.
        folder = tempfile.mkdtemp(dir=self.work)
        for number, step in enumerate(steps):
            out = os.path.join(folder, "step%d.sav" % number)
            run_civ2maps(step[0], source, out, *step[1:], cwd=self.work)
            source = out
        with open(source, "rb") as file:
            return file.read()

    def original(self):
        with open(os.path.join(ARGS.examples, self.NAME), "rb") as file:
            return file.read()


class EditTest(EditTools):
    """Edits in the page against civ2maps set, refresh and paint on world-fw.sav."""

    def test_brush_rectangle_and_terrain_download_as_civ2maps_set_writes(self):
        brushed = [(10, 6), (12, 6), (13, 7), (15, 7)]
        self.set_inputs(value=3)
        self.drag("tool-brush", brushed)
        tiles = [argument for x, y in brushed for argument in ("--tile", "%d,%d" % (x, y))]
        self.assertEqual(self.download(), self.civ2maps_output(("set", "--value", "3", *tiles)))

        self.set_inputs(value=11)
        self.drag("tool-rectangle", [(30, 20), (24, 14)])
        self.set_inputs(value=5)
        self.driver.execute_script("document.getElementById('terrain-choice').value = '7';  // glacier")
        self.after_edit(lambda: self.element("tool-terrain").click())
        self.assertNotEqual(self.element("edit-status").text.split()[0], "0", "no glacier tile changed")
        self.assertEqual(self.download(), self.civ2maps_output(
            ("set", "--value", "3", *tiles), ("set", "--value", "11", "--area", "24,14,30,20"),
            ("set", "--value", "5", "--terrain", "glacier")))

    def test_refresh_of_the_map_and_of_chosen_tiles_download_as_civ2maps_refresh_writes(self):
        refreshed = self.civ2maps_output(("refresh",))
        self.after_edit(lambda: self.element("refresh").click())
        self.assertEqual(self.download(), refreshed)
        # Spoil a rectangle of the refreshed map and refresh only its tiles:
        # they get back the game's rating, which stored values do not feed.
        self.set_inputs(value=15)
        self.drag("tool-rectangle", [(2, 2), (20, 12)])
        self.assertNotEqual(self.download(), refreshed)
        self.set_inputs(action="refresh")
        self.drag("tool-rectangle", [(20, 12), (2, 2)])
        self.assertEqual(self.download(), refreshed)

    def test_undo_and_redo_take_edits_back_and_put_them_back(self):
        self.assertFalse(self.element("undo").is_enabled())
        self.set_inputs(value=9)
        self.drag("tool-brush", [(4, 4), (6, 4)])
        painted = self.civ2maps_output(("set", "--value", "9", "--tile", "4,4", "--tile", "6,4"))
        self.after_edit(lambda: self.element("undo").click())
        self.assertEqual(self.download(), self.original())
        self.assertTrue(self.element("redo").is_enabled())
        self.after_edit(lambda: self.element("redo").click())
        self.assertEqual(self.download(), painted)
        self.assertFalse(self.element("redo").is_enabled())
        # A new edit after an undo forgets what was undone.
        self.after_edit(lambda: self.element("undo").click())
        self.drag("tool-brush", [(8, 8)])
        self.assertFalse(self.element("redo").is_enabled())

    def test_a_fast_brush_stroke_skips_no_tile(self):
        # Six mouse positions along row 10 pass over its 20 tiles.
        self.set_inputs(value=13)
        self.drag("tool-brush", [(0, 10), (8, 10), (16, 10), (24, 10), (32, 10), (38, 10)])
        self.assertEqual(self.download(), self.civ2maps_output(("set", "--value", "13", "--area", "0,10,38,10")))

    def test_a_wide_brush_covers_the_tiles_around_across_the_seam(self):
        self.set_inputs(value=4)
        self.driver.execute_script("document.getElementById('brush-size').value = '3';")
        self.drag("tool-brush", [(0, 10)])
        self.driver.execute_script("document.getElementById('brush-size').value = '1';")
        around = [(0, 10), (2, 10), (38, 10), (1, 9), (39, 9), (1, 11), (39, 11), (0, 8), (0, 12)]
        tiles = [argument for x, y in around for argument in ("--tile", "%d,%d" % (x, y))]
        self.assertEqual(self.download(), self.civ2maps_output(("set", "--value", "4", *tiles)))

    def test_a_rectangle_with_shift_crosses_the_seam_as_civ2maps_area(self):
        self.set_inputs(value=2)
        # The drag shows its rectangle before the button is released.
        self.element("tool-rectangle").click()
        picture = self.element("picture")
        ActionChains(self.driver, duration=0).key_down(Keys.SHIFT) \
            .move_to_element_with_offset(picture, *self.offset_of(34, 4)).click_and_hold() \
            .move_to_element_with_offset(picture, *self.offset_of(4, 8)).perform()
        self.assertTrue(self.element("selection-box").is_displayed())
        self.assertTrue(self.element("selection-box-across").is_displayed())
        self.after_edit(lambda: ActionChains(self.driver, duration=0).release().key_up(Keys.SHIFT).perform())
        self.assertFalse(self.element("selection-box").is_displayed())
        self.element("tool-rectangle").click()
        self.assertEqual(self.download(), self.civ2maps_output(("set", "--value", "2", "--area", "34,4,4,8")))

    def test_an_empty_fertility_field_is_refused(self):
        self.set_inputs(value="")
        self.element("tool-brush").click()
        picture = self.element("picture")
        ActionChains(self.driver, duration=0).move_to_element_with_offset(picture, *self.offset_of(4, 4)) \
            .click().perform()
        self.element("tool-brush").click()
        WebDriverWait(self.driver, WAIT_SECONDS).until(lambda d: self.element("message").is_displayed())
        self.assertIn("Fertility", self.element("message").text)
        self.assertFalse(self.element("undo").is_enabled())
        self.assertEqual(self.download(), self.original())

    def test_paint_tools_download_as_civ2maps_paint_writes(self):
        self.set_inputs(action="paint", paint_terrain="2")  # desert
        self.drag("tool-rectangle", [(6, 6), (12, 10)])
        self.set_inputs(action="paint", river="on")
        self.drag("tool-line", [(2, 2), (20, 12)])
        self.set_inputs(action="paint", paint_terrain="3")  # forest on the connected desert
        self.drag("tool-fill", [(8, 8)])
        self.set_inputs(action="paint", resource="hidden")
        self.driver.execute_script("document.getElementById('terrain-choice').value = '7';  // glacier")
        self.after_edit(lambda: self.element("tool-terrain").click())
        self.assertEqual(self.download(), self.civ2maps_output(
            ("paint", "--area", "6,6,12,10", "--to", "2"), ("paint", "--line", "2,2,20,12", "--river", "on"),
            ("paint", "--fill", "8,8", "--to", "3"), ("paint", "--terrain", "glacier", "--resource", "hidden")))
        # Undo takes back the whole records a paint changed.
        for _ in range(4):
            self.after_edit(lambda: self.element("undo").click())
        self.assertEqual(self.download(), self.original())

    def test_keys_undo_and_redo_and_the_title_marks_edits(self):
        self.assertEqual(self.driver.title, "%s, map 0 - civ2maps" % self.NAME)
        self.set_inputs(value=7)
        self.drag("tool-brush", [(4, 4)])
        self.assertEqual(self.driver.title, "* %s, map 0 - civ2maps" % self.NAME)
        self.assertIn("not downloaded", self.element("file-title").text)
        self.assertIn("1 of 1", self.element("edit-status").text)
        picture = self.element("picture")
        self.after_edit(lambda: ActionChains(self.driver).click(picture).key_down(Keys.CONTROL)
                        .send_keys("z").key_up(Keys.CONTROL).perform())
        self.assertEqual(self.element("edit-status").text, "")
        self.assertEqual(self.download(), self.original())
        self.assertEqual(self.driver.title, "%s, map 0 - civ2maps" % self.NAME)
        self.after_edit(lambda: ActionChains(self.driver).key_down(Keys.CONTROL).key_down(Keys.SHIFT)
                        .send_keys("z").key_up(Keys.SHIFT).key_up(Keys.CONTROL).perform())
        painted = self.civ2maps_output(("set", "--value", "7", "--tile", "4,4"))
        self.assertEqual(self.download(), painted)
        self.after_edit(lambda: ActionChains(self.driver).key_down(Keys.CONTROL).send_keys("z")
                        .key_up(Keys.CONTROL).perform())
        self.after_edit(lambda: ActionChains(self.driver).key_down(Keys.CONTROL).send_keys("y")
                        .key_up(Keys.CONTROL).perform())
        self.assertEqual(self.download(), painted)

    def test_the_wheel_zooms_about_the_tile_under_the_mouse(self):
        picture = self.element("picture")
        offset = self.offset_of(20, 12)
        ActionChains(self.driver).move_to_element_with_offset(picture, *offset).perform()
        WebDriverWait(self.driver, WAIT_SECONDS).until(
            lambda d: self.element("tile-panel").text.startswith("Tile: 20,12 "))
        # Up to scale 32, where the picture is larger than its frame, the
        # wheel turned at the same point of the window each time.
        left, top = self.driver.execute_script(
            "const r = arguments[0].getBoundingClientRect(); return [r.left, r.top];", picture)
        point = ScrollOrigin.from_viewport(int(left + 21 * self.SCALE), int(top + 12 * self.SCALE + 2))
        for _ in range(20):
            ActionChains(self.driver).scroll_from_origin(point, 0, -100).perform()
        self.assertEqual(self.element("scale").get_attribute("value"), "32")
        frame = self.element("picture-frame")
        self.assertGreater(self.element("picture").size["width"], frame.size["width"])
        # A small move where the mouse is shows the tile under it.
        ActionChains(self.driver).move_by_offset(1, 0).move_by_offset(-1, 0).perform()
        WebDriverWait(self.driver, WAIT_SECONDS).until(
            lambda d: self.element("tile-panel").text.startswith("Tile: 20,12 "))
        self.element("zoom-fit").click()
        self.assertLessEqual(self.element("picture").size["width"], frame.size["width"])

    def test_edits_not_downloaded_are_not_lost_without_a_question(self):
        def leaving_is_questioned():
            return self.driver.execute_script(
                "const event = new Event('beforeunload', { cancelable: true });"
                "window.dispatchEvent(event); return event.defaultPrevented;")
        self.assertFalse(leaving_is_questioned())
        self.set_inputs(value=1)
        self.drag("tool-brush", [(4, 4)])
        self.assertTrue(leaving_is_questioned())
        # Declining the question keeps the file and its edits.
        self.driver.execute_script("window.confirm = () => { window.asked = true; return false; };")
        self.element("file-input").send_keys(os.path.join(ARGS.examples, "world.mp"))
        WebDriverWait(self.driver, WAIT_SECONDS).until(lambda d: d.execute_script("return window.asked === true;"))
        self.assertIn(self.NAME, self.element("summary").text)
        self.assertTrue(self.element("undo").is_enabled())
        self.download()
        self.assertFalse(leaving_is_questioned())

    def test_the_page_names_its_version_and_licence(self):
        about = self.element("about").text
        self.assertIn("MIT", about)
        self.assertRegex(self.element("version").text, r"^\d+\.\d+\.\d+$")



class MapsOfOneFileTest(EditTools):
    """Edits of a later map of a ToT game: undo and redo put records back on
    the map the edit changed."""

    NAME = "world-tot11.sav"

    def test_undo_and_redo_on_map_1_write_there(self):
        self.choose(map_index=1, scale=self.SCALE)
        self.set_inputs(value=12)
        self.drag("tool-rectangle", [(2, 2), (16, 10)])
        edited = self.civ2maps_output(("set", "--map", "1", "--value", "12", "--area", "2,2,16,10"))
        self.assertEqual(self.download(), edited)
        # Undo from map 0: the page goes to map 1 and takes the edit back there.
        self.choose(map_index=0, scale=self.SCALE)
        self.after_edit(lambda: self.element("undo").click())
        self.assertEqual(self.driver.execute_script("return document.body.dataset.shown;"), self.NAME + ":1")
        self.assertEqual(self.download(), self.original())
        self.after_edit(lambda: self.element("redo").click())
        self.assertEqual(self.download(), edited)


def main():
    global ARGS
    parser = argparse.ArgumentParser()
    for option in ("--page", "--civ2maps", "--examples", "--chromium", "--chromedriver", "--work"):
        parser.add_argument(option, required=True)
    ARGS, rest = parser.parse_known_args()
    unittest.main(argv=[sys.argv[0], "-v", *rest])


if __name__ == "__main__":
    main()
