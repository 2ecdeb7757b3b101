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
from selenium.webdriver.common.actions.action_builder import ActionBuilder
from selenium.webdriver.common.actions.mouse_button import MouseButton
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


# A canvas read back as base64 RGB bytes (a long picture passes through
# WebDriver faster as one string than as a list of numbers), with the
# picture's pixel it starts at (the view's canvas shows a window of it).
CANVAS_RGB = """
const canvas = document.getElementById(arguments[0]);
const rgba = canvas.width === 0 ? new Uint8Array(0)
  : canvas.getContext("2d").getImageData(0, 0, canvas.width, canvas.height).data;
const rgb = new Uint8Array(canvas.width * canvas.height * 3);
for (let i = 0, j = 0; i < rgba.length; i += 4, j += 3) {
  rgb[j] = rgba[i]; rgb[j + 1] = rgba[i + 1]; rgb[j + 2] = rgba[i + 2];
}
let text = "";
for (let i = 0; i < rgb.length; i += 32768)
  text += String.fromCharCode.apply(null, rgb.subarray(i, i + 32768));
return [canvas.width, canvas.height, btoa(text), Number(canvas.dataset.left || 0), Number(canvas.dataset.top || 0),
        Number(canvas.dataset.unit || 0)];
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

    def canvas(self, element_id="picture"):
        """(width, height, RGB bytes, left, top, legend unit) of a canvas."""
        width, height, encoded, left, top, unit = self.driver.execute_script(CANVAS_RGB, element_id)
        return width, height, base64.b64decode(encoded), left, top, unit

    def offset_of(self, x, y, scale):
        """The offset from the view canvas's centre to the middle of tile (x, y)."""
        picture = self.element("picture")
        left, top = int(picture.get_attribute("data-left")), int(picture.get_attribute("data-top"))
        return ((x + 1) * scale - left - picture.size["width"] // 2,
                y * scale + scale // 2 - top - picture.size["height"] // 2)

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

    def assert_same_picture(self, name, map_index, style, scale, stale, grid=0, marks=False, expected=None):
        """The view shows the part of civ2maps show's picture where it is
        scrolled to, and the legend beside it is that picture's legend strip
        (one pixel a unit). expected is the decoded PNG when already made."""
        width, height, pixels = expected or self.expected_picture(name, map_index, style, scale, stale, grid, marks)
        label = "%s map %d %s scale %d%s grid %d%s" % (name, map_index, style, scale, " stale" if stale else "",
                                                      grid, " marks" if marks else "")
        across, down, drawn, left, top, _ = self.canvas()
        self.assertTrue(across > 0 and down > 0, label + ": nothing drawn")
        self.assertLessEqual(left + across, width, label + ": wider than the picture")
        for row in range(down):
            start = ((top + row) * width + left) * 3
            if drawn[row * across * 3:(row + 1) * across * 3] != pixels[start:start + across * 3]:
                line = drawn[row * across * 3:(row + 1) * across * 3]
                first = next(i for i in range(len(line)) if line[i] != pixels[start + i]) // 3
                self.fail("%s: pixel (%d, %d) differs" % (label, left + first, top + row))
        legend_width, legend_height, legend, _, _, unit = self.canvas("legend")
        legend_top = height - legend_height * unit
        sampled = b"".join(pixels[((legend_top + y * unit) * width + x * unit) * 3:][:3]
                           for y in range(legend_height) for x in range(legend_width))
        self.assertEqual(legend, sampled, label + ": legend")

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
        offset_x, offset_y = self.offset_of(x, y, scale)
        ActionChains(self.driver).move_to_element_with_offset(picture, offset_x + scale // 2, offset_y).click() \
            .perform()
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

    def source(self):
        """The file the tests open and edit: an example unless a class makes its own."""
        return os.path.join(ARGS.examples, self.NAME)

    def setUp(self):
        # The edits a test before left are given up without the question.
        self.driver.execute_script("window.confirm = () => true;")
        self.open_file(self.source())
        self.choose(scale=self.SCALE)
        self.press_tools_off()

    def press_tools_off(self):
        for tool in ("tool-brush", "tool-rectangle", "tool-line", "tool-fill"):
            if self.element(tool).get_attribute("aria-pressed") == "true":
                self.element(tool).click()

    def set_inputs(self, action="set", value=None, paint_terrain="", river="", resource="", improvements=None,
                   keep_fertility=False, keep_bodies=False):
        """Fills the edit controls; improvements maps a name to "add" or "remove"."""
        self.driver.execute_script(
            "document.getElementById('edit-action').value = arguments[0];"
            "if (arguments[1] !== null) document.getElementById('fertility-value').value = arguments[1];"
            "document.getElementById('paint-terrain').value = arguments[2];"
            "document.getElementById('paint-river').value = arguments[3];"
            "document.getElementById('paint-resource').value = arguments[4];"
            "for (const choice of document.querySelectorAll('#paint-improvements select'))"
            "  choice.value = arguments[5][choice.id.replace('improvement-', '')] || '';"
            "document.getElementById('keep-fertility').checked = arguments[6];"
            "document.getElementById('keep-bodies').checked = arguments[7];",
            action, None if value is None else str(value), paint_terrain, river, resource, improvements or {},
            keep_fertility, keep_bodies)

    def edits(self):
        return int(self.driver.find_element(By.TAG_NAME, "body").get_attribute("data-edits") or 0)

    def after_edit(self, act):
        before = self.edits()
        act()
        WebDriverWait(self.driver, WAIT_SECONDS).until(lambda d: self.edits() > before)
        self.assertFalse(self.element("message").is_displayed(), self.element("message").text)

    def drag(self, tool, tiles, shift=False):
        """Presses tool and drags over tiles, one mouse move to each (Shift
        held when shift)."""
        self.element(tool).click()
        picture = self.element("picture")
        chain = ActionChains(self.driver, duration=0)
        if shift:
            chain.key_down(Keys.SHIFT)
        chain.move_to_element_with_offset(picture, *self.offset_of(*tiles[0], self.SCALE)).click_and_hold()
        for tile in tiles[1:]:
            chain.move_to_element_with_offset(picture, *self.offset_of(*tile, self.SCALE))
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
        source = os.path.join(ARGS.examples, name) if name else self.source()
        # A folder of its own: civ2maps refuses to write over another game.
        folder = tempfile.mkdtemp(dir=self.work)
        for number, step in enumerate(steps):
            out = os.path.join(folder, "step%d%s" % (number, os.path.splitext(source)[1]))
            run_civ2maps(step[0], source, out, *step[1:], cwd=self.work)
            source = out
        with open(source, "rb") as file:
            return file.read()

    def original(self):
        with open(self.source(), "rb") as file:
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
            .move_to_element_with_offset(picture, *self.offset_of(34, 4, self.SCALE)).click_and_hold() \
            .move_to_element_with_offset(picture, *self.offset_of(4, 8, self.SCALE)).perform()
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
        ActionChains(self.driver, duration=0).move_to_element_with_offset(picture, *self.offset_of(4, 4, self.SCALE)) \
            .click().perform()
        self.element("tool-brush").click()
        WebDriverWait(self.driver, WAIT_SECONDS).until(lambda d: self.element("message").is_displayed())
        self.assertIn("Fertility", self.element("message").text)
        self.assertFalse(self.element("undo").is_enabled())
        self.assertEqual(self.download(), self.original())

    def test_paint_tools_download_as_civ2maps_paint_writes(self):
        # The palette's swatch chooses paint and its terrain (grassland).
        self.set_inputs(action="set")
        self.element("palette-2").click()
        self.assertEqual(self.element("palette-2").get_attribute("aria-pressed"), "true")
        self.assertEqual(self.element("paint-terrain").get_attribute("value"), "2")
        self.drag("tool-rectangle", [(6, 6), (12, 10)])
        self.set_inputs(action="paint", river="on")
        self.drag("tool-line", [(2, 2), (20, 12)])
        self.set_inputs(action="paint", paint_terrain="3")  # forest on the connected grassland
        self.drag("tool-fill", [(8, 8)])
        self.set_inputs(action="paint", resource="hidden")
        self.driver.execute_script("document.getElementById('terrain-choice').value = '7';  // glacier")
        self.after_edit(lambda: self.element("tool-terrain").click())
        self.set_inputs(action="paint", improvements={"road": "add", "mining": "add", "irrigation": "remove"})
        self.drag("tool-rectangle", [(14, 4), (22, 12)])
        self.set_inputs(action="paint", paint_terrain="10", keep_fertility=True, keep_bodies=True)  # ocean
        self.drag("tool-brush", [(16, 6), (18, 6)])
        self.set_inputs(action="paint", paint_terrain="1", improvements={"railroad": "add", "pollution": "remove"},
                        keep_bodies=True)  # plains
        self.drag("tool-line", [(4, 14), (12, 14)])
        self.assertEqual(self.download(), self.civ2maps_output(
            ("paint", "--area", "6,6,12,10", "--to", "2"), ("paint", "--line", "2,2,20,12", "--river", "on"),
            ("paint", "--fill", "8,8", "--to", "3"), ("paint", "--terrain", "glacier", "--resource", "hidden"),
            ("paint", "--area", "14,4,22,12", "--add", "mining,road", "--remove", "irrigation"),
            ("paint", "--tile", "16,6", "--tile", "18,6", "--to", "10", "--keep-fertility", "--keep-bodies"),
            ("paint", "--line", "4,14,12,14", "--to", "1", "--add", "railroad", "--remove", "pollution",
             "--keep-bodies")))
        # Undo takes back the whole records a paint changed.
        while self.element("undo").is_enabled():
            self.after_edit(lambda: self.element("undo").click())
        self.assertEqual(self.download(), self.original())

    def test_an_edit_redraws_its_tiles_and_the_stale_outlines_it_causes(self):
        # Desert painted with the fertility kept leaves the painted tiles and
        # the plains and grassland whose rating they reach stale.
        self.choose(style="terrain", scale=self.SCALE, stale=True)
        self.set_inputs(action="paint", paint_terrain="0", keep_fertility=True)
        self.drag("tool-rectangle", [(10, 8), (14, 10)])
        # Across the seam, where the last tile of an odd row draws its right half in column 0.
        self.set_inputs(action="paint", paint_terrain="4", keep_fertility=True)  # hills
        self.drag("tool-rectangle", [(36, 14), (2, 18)], shift=True)
        edited = os.path.join(self.work, "edited-" + self.NAME)
        with open(edited, "wb") as file:
            file.write(self.download())
        self.assert_same_picture(edited, 0, "terrain", self.SCALE, True)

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
        offset = self.offset_of(20, 12, self.SCALE)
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
        stage = self.element("picture-stage")
        self.assertGreater(stage.size["width"], frame.size["width"])
        # A small move where the mouse is shows the tile under it.
        ActionChains(self.driver).move_by_offset(1, 0).move_by_offset(-1, 0).perform()
        WebDriverWait(self.driver, WAIT_SECONDS).until(
            lambda d: self.element("tile-panel").text.startswith("Tile: 20,12 "))
        # The view, scrolled away from the corner, shows that part of the picture.
        self.assertGreater(int(self.element("picture").get_attribute("data-left")), 0)
        self.assert_same_picture(self.NAME, 0, "fertility", 32, False)
        self.element("zoom-fit").click()
        self.assertLessEqual(stage.size["width"], frame.size["width"])

    def test_the_middle_button_and_space_with_the_left_button_pan_the_view(self):
        # In a small window, where the whole view still shows below the toolbars.
        self.driver.set_window_size(1024, 700)
        self.addCleanup(self.driver.set_window_size, 1400, 1000)
        frame = self.element("picture-frame")
        inner_height = self.driver.execute_script("return window.innerHeight;")
        self.assertLessEqual(frame.location["y"] + frame.size["height"], inner_height)
        self.assertGreaterEqual(frame.size["height"], 300)
        self.choose(scale=32, marks=True)
        expected = self.expected_picture(self.NAME, 0, "fertility", 32, False, marks=True)

        def scrolled():
            return self.driver.execute_script("return [arguments[0].scrollLeft, arguments[0].scrollTop];", frame)

        self.assertEqual(scrolled(), [0, 0])
        middle = ActionBuilder(self.driver)
        middle.pointer_action.move_to(frame, 0, 0).pointer_down(MouseButton.MIDDLE).move_by(-150, -90) \
            .pointer_up(MouseButton.MIDDLE)
        middle.perform()
        self.assertEqual(scrolled(), [150, 90])
        self.assert_same_picture(self.NAME, 0, "fertility", 32, False, marks=True, expected=expected)
        # Space held: the left button pans and neither holds a tile nor edits.
        self.element("picture").click()  # the keys go to the view
        ActionChains(self.driver).send_keys("b").perform()
        self.assertEqual(self.element("tool-brush").get_attribute("aria-pressed"), "true")
        edits = self.edits()
        ActionChains(self.driver, duration=0).key_down(Keys.SPACE).move_to_element(frame).click_and_hold() \
            .move_by_offset(40, 30).release().key_up(Keys.SPACE).perform()
        ActionChains(self.driver).send_keys("b").perform()
        self.assertEqual(scrolled(), [110, 60])
        self.assertEqual(self.edits(), edits)
        self.assert_same_picture(self.NAME, 0, "fertility", 32, False, marks=True, expected=expected)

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


class MapSettingsTest(EditTools):
    """Start positions, the resource seed and new maps against civ2maps
    starts, seed and make."""

    NAME = "starts.mp"

    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        # world.mp holds no start positions: two are set for the page to drag.
        run_civ2maps("starts", os.path.join(ARGS.examples, "world.mp"), cls.NAME, "--set", "0=10,10",
                     "--set", "5=20,12", cwd=cls.work)

    def source(self):
        return os.path.join(self.work, self.NAME)

    def test_a_dragged_start_and_a_new_seed_download_as_civ2maps_starts_and_seed_write(self):
        self.assertEqual(self.element("starts-list").get_attribute("textContent"),
                         run_civ2maps("starts", self.source(), cwd=self.work))
        picture = self.element("picture")
        self.after_edit(ActionChains(self.driver, duration=0)
                        .move_to_element_with_offset(picture, *self.offset_of(20, 12, self.SCALE)).click_and_hold()
                        .move_to_element_with_offset(picture, *self.offset_of(23, 15, self.SCALE))
                        .move_to_element_with_offset(picture, *self.offset_of(24, 14, self.SCALE)).release().perform)
        self.assertIsNone(self.driver.execute_script("return heldTile;"), "the drag held no tile")
        moved = self.civ2maps_output(("starts", "--set", "5=24,14"))
        self.assertEqual(self.download(), moved)
        self.assertEqual(self.element("starts-list").get_attribute("textContent"),
                         self.civ2maps_text(moved, "starts"))

        seed = self.element("resource-seed")
        seed.clear()
        self.after_edit(lambda: seed.send_keys("1234", Keys.TAB))
        self.assertTrue(self.element("marks").is_selected(), "a new seed shows its marks")
        reseeded = self.civ2maps_output(("starts", "--set", "5=24,14"), ("seed", "1234"))
        self.assertEqual(self.download(), reseeded)
        self.assert_same_picture(self.file_holding(reseeded), 0, "fertility", self.SCALE, False, marks=True)

        # Undo takes back the seed, then the move.
        self.after_edit(lambda: self.element("undo").click())
        self.assertEqual(self.element("resource-seed").get_attribute("value"), "4242")
        self.after_edit(lambda: self.element("undo").click())
        self.assertEqual(self.download(), self.original())

    def test_a_new_map_downloads_as_civ2maps_make_writes(self):
        self.element("new-map").click()
        knobs = {"new-map-width": "61", "new-map-height": "40", "new-map-seed": "7", "new-map-land": "35",
                 "new-map-land-form": "2", "new-map-climate": "2", "new-map-temperature": "0", "new-map-age": "0",
                 "new-map-civs": "5", "new-map-rivers": "9", "new-map-resource-seed": "321",
                 "new-map-north": "70", "new-map-south": "-50", "new-map-name": "made.mp"}
        # An odd width is refused with the library's message before anything is made.
        self.set_knobs(knobs, flat=True)
        self.assertIn("even width", self.element("new-map-report").text)
        self.assertFalse(self.element("new-map-make").is_enabled())
        knobs["new-map-width"] = "60"
        self.set_knobs(knobs, flat=True)
        self.assertIn("start positions 5 of 5", self.element("new-map-report").text)
        self.assertGreater(int(self.element("new-map-preview").get_attribute("width")), 60)
        self.make_map("made.mp")
        self.assertEqual(self.driver.title, "* made.mp, map 0 - civ2maps")
        self.assertFalse(self.element("undo").is_enabled())
        self.assertEqual(self.download("made.mp"), self.civ2maps_made(
            "made.mp", "--size", "60x40", "--flat", "--seed", "7", "--land", "35", "--land-form", "2",
            "--climate", "2", "--temperature", "0", "--age", "0", "--civs", "5", "--rivers", "9",
            "--resource-seed", "321", "--latitudes", "70,-50"))

    def test_a_new_map_from_a_heightmap_downloads_as_civ2maps_make_writes(self):
        heights = os.path.join(ARGS.examples, "earth-heights.png")
        self.element("new-map").click()
        self.element("new-map-heights").send_keys(heights)
        WebDriverWait(self.driver, WAIT_SECONDS).until(
            lambda d: self.element("new-map-report").text.startswith("From the heightmap"))
        self.set_knobs({"new-map-width": "80", "new-map-height": "40", "new-map-land": "30",
                        "new-map-name": "earth.mp"})
        self.make_map("earth.mp")
        self.assertEqual(self.download("earth.mp"),
                         self.civ2maps_made(heights, "earth.mp", "--size", "80x40", "--land", "30"))

    # civ2maps make's defaults, which the dialog's fields start with.
    MAKE_DEFAULTS = {"new-map-seed": "1", "new-map-land": "30", "new-map-land-form": "1", "new-map-climate": "1",
                     "new-map-temperature": "1", "new-map-age": "1", "new-map-civs": "7", "new-map-rivers": "6",
                     "new-map-resource-seed": "", "new-map-north": "90", "new-map-south": "-90"}

    def set_knobs(self, knobs, flat=False):
        """Sets the New map dialog's fields (by id; the others to make's
        defaults) and lets the preview follow."""
        knobs = {**self.MAKE_DEFAULTS, **knobs}
        self.driver.execute_script(
            "for (const [id, value] of Object.entries(arguments[0]))"
            "  document.getElementById(id).value = value;"
            "document.getElementById('new-map-flat').checked = arguments[1];"
            "document.getElementById('new-map-form').dispatchEvent(new Event('change'));", knobs, flat)

    def make_map(self, name):
        self.element("new-map-make").click()
        WebDriverWait(self.driver, WAIT_SECONDS).until(
            lambda d: d.find_element(By.TAG_NAME, "body").get_attribute("data-shown") == name + ":0")

    def civ2maps_made(self, *arguments):
        """The bytes civ2maps make writes with arguments, OUT among them."""
        folder = tempfile.mkdtemp(dir=self.work)
        out = next(a for a in arguments if a.endswith(".mp"))
        run_civ2maps("make", *arguments, cwd=folder)
        with open(os.path.join(folder, out), "rb") as file:
            return file.read()

    def file_holding(self, data):
        """A file of the work folder holding data, named as the page's file."""
        folder = tempfile.mkdtemp(dir=self.work)
        path = os.path.join(folder, self.NAME)
        with open(path, "wb") as file:
            file.write(data)
        return path

    def civ2maps_text(self, data, command):
        """What civ2maps COMMAND prints about a file holding data."""
        return run_civ2maps(command, self.file_holding(data), cwd=self.work)


def main():
    global ARGS
    parser = argparse.ArgumentParser()
    for option in ("--page", "--civ2maps", "--examples", "--chromium", "--chromedriver", "--work"):
        parser.add_argument(option, required=True)
    ARGS, rest = parser.parse_known_args()
    unittest.main(argv=[sys.argv[0], "-v", *rest])


if __name__ == "__main__":
    main()
