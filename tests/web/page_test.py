"""The exported web page in headless Chromium and Firefox, opened from the file
system: nothing asked of a network, no script error, frame 0 as djpeg decodes
it, and the spin turned by real mouse and key input as the stage turns it.
Each case runs in each browser (ChromiumPageTest, FirefoxPageTest).

Run one case: K360=build/bin/k360 BIKE_FRAMES=tests/data/spins/bike34 \\
    python3 tests/web/page_test.py FirefoxPageTest.test_right_turns_one_frame_and_left_turns_back_round"""

import json
import os
import shutil
import subprocess
import sys
import tempfile
import unittest
import urllib.parse

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from devtools import Browser  # noqa: E402

K360 = os.environ.get("K360", "k360")
BIKE = os.environ.get("BIKE_FRAMES", "")
BIKE_SIZE = (480, 327)


def bike_frames(count):
    return sorted(os.path.join(BIKE, name) for name in os.listdir(BIKE) if name.endswith(".jpg"))[:count]


def read_ppm(data):
    """Width, height and RGB samples of a binary PPM (P6, maxval 255)."""
    fields, at = [], 0
    while len(fields) < 4:
        while data[at:at + 1].isspace():
            at += 1
        if data[at:at + 1] == b"#":
            at = data.index(b"\n", at)
            continue
        end = at
        while not data[end:end + 1].isspace():
            end += 1
        fields.append(data[at:end])
        at = end
    assert fields[0] == b"P6" and fields[3] == b"255", fields
    width, height = int(fields[1]), int(fields[2])
    return width, height, data[at + 1:at + 1 + width * height * 3]


class PageCases:
    """The cases, for a unittest.TestCase whose open_browser starts one browser."""

    def setUp(self):
        self.dir = tempfile.mkdtemp(prefix="k360-web-")
        self.addCleanup(shutil.rmtree, self.dir, True)

    def export(self, rows=1, per_row=32, options=()):
        """The bike's frames as a spin folder (in row folders when there are
        rows) exported as a page; its folder."""
        spin = os.path.join(self.dir, "bike")
        frames = bike_frames(rows * per_row)
        for row in range(rows):
            folder = os.path.join(spin, "row%d" % (row + 1)) if rows > 1 else spin
            os.makedirs(folder, exist_ok=True)
            for frame in frames[row * per_row:(row + 1) * per_row]:
                shutil.copy(frame, folder)
        page = os.path.join(self.dir, "page")
        subprocess.run([K360, "export", "-o", page, *options, spin], check=True, stdout=subprocess.DEVNULL)
        return page

    def browse(self, page, still=True, width=1000, height=800):
        browser = self.open_browser(os.path.join(self.dir, "profile"), width, height)
        self.addCleanup(browser.close)
        url = "file://" + urllib.parse.quote(os.path.join(page, "index.html"))
        browser.open(url + ("?autoplay=off" if still else ""))
        return browser

    def wait_loaded(self, browser, frames):
        browser.wait_for("document.querySelector('[data-spin]').getAttribute('data-loaded') === '%d'" % frames)

    def spin_box(self, browser):
        return browser.evaluate(
            "(() => { const r = document.querySelector('[data-spin]').getBoundingClientRect();"
            " return [r.left, r.top, r.width, r.height]; })()")

    def position(self, browser):
        return browser.evaluate(
            "(() => { const s = document.querySelector('[data-spin]');"
            " return [+s.getAttribute('data-frame'), +s.getAttribute('data-row')]; })()")

    def record_changes(self, browser):
        browser.evaluate("(window.changes = [], document.querySelector('[data-spin]')"
                         ".addEventListener('spinchange', e => window.changes.push([e.detail.frame, e.detail.row])))")

    def test_opens_from_the_disk_asking_only_for_its_own_files_without_errors(self):
        page = self.export(options=["--zoom", "--size", "240x240"])
        browser = self.browse(page, still=False)
        self.wait_loaded(browser, 32)
        left, top, width, height = self.spin_box(browser)
        browser.drag(left + 20, top + height / 2, left + 200, top + height / 2)
        browser.click(left + 100, top + 50)
        browser.click(left + 100, top + 50, clicks=2)
        browser.wait_for("document.querySelectorAll('[data-spin] img').length === 2 &&"
                         " document.querySelectorAll('[data-spin] img')[1].complete")
        zoomed = browser.evaluate("document.querySelectorAll('[data-spin] img')[1].src")
        self.assertEqual(zoomed, "file://" + urllib.parse.quote(page) + "/zoom/bike_01_%02d.jpg"
                         % (self.position(browser)[0] + 1))
        for url in browser.requests:
            self.assertTrue(url.startswith("file://" + urllib.parse.quote(page) + "/"), url)
        if browser.sees_file_requests:
            self.assertIn(zoomed, browser.requests)
        self.assertEqual(browser.errors, [])

    def test_shows_frame_zero_as_djpeg_decodes_it(self):
        page = self.export()
        browser = self.browse(page)
        self.wait_loaded(browser, 32)
        left, top, width, height = self.spin_box(browser)
        self.assertEqual([width, height], list(BIKE_SIZE))
        shot = os.path.join(self.dir, "shot.png")
        with open(shot, "wb") as file:
            file.write(browser.screenshot(left, top, width, height))
        shown = read_ppm(subprocess.run(["convert", shot, "ppm:-"], check=True, capture_output=True).stdout)
        decoded = read_ppm(subprocess.run(["djpeg", "-pnm", os.path.join(page, "images", "bike_01_01.jpg")],
                                          check=True, capture_output=True).stdout)
        self.assertEqual(shown[:2], decoded[:2])
        differences = [abs(a - b) for a, b in zip(shown[2], decoded[2])]
        worst = max(differences)
        where = differences.index(worst) // 3
        self.assertLessEqual(worst, 4, "at %d, %d" % (where % BIKE_SIZE[0], where // BIKE_SIZE[0]))

    def test_a_drag_across_a_quarter_of_the_width_turns_a_quarter(self):
        page = self.export()
        browser = self.browse(page)
        self.wait_loaded(browser, 32)
        left, top, width, height = self.spin_box(browser)
        self.record_changes(browser)
        browser.drag(left + 40, top + height / 2, left + 40 + width / 4, top + height / 2, steps=7)
        self.assertEqual(self.position(browser), [8, 0])
        browser.drag(left + 300, top + height / 2, left + 300 - width / 4, top + height / 2, steps=5)
        self.assertEqual(self.position(browser), [0, 0])
        changes = browser.evaluate("window.changes")
        self.assertEqual(changes[-1], [0, 0])
        self.assertIn([8, 0], changes)
        self.assertTrue(browser.evaluate("document.querySelector('[data-spin] img').src.endsWith('bike_01_01.jpg')"))

    def test_right_turns_one_frame_and_left_turns_back_round(self):
        page = self.export()
        browser = self.browse(page)
        self.wait_loaded(browser, 32)
        self.record_changes(browser)
        browser.key("ArrowRight", "ArrowRight")
        self.assertEqual(self.position(browser), [1, 0])
        self.assertTrue(browser.evaluate("document.querySelector('[data-spin] img').src.endsWith('bike_01_02.jpg')"))
        browser.key("ArrowLeft", "ArrowLeft")
        browser.key("ArrowLeft", "ArrowLeft")
        self.assertEqual(self.position(browser), [31, 0])
        self.assertEqual(browser.evaluate("window.changes"), [[1, 0], [0, 0], [31, 0]])

    def test_up_shows_the_row_shot_from_higher_and_down_the_lower(self):
        page = self.export(rows=2, per_row=8)
        browser = self.browse(page)
        self.wait_loaded(browser, 16)
        browser.key("ArrowRight", "ArrowRight")
        browser.key("ArrowUp", "ArrowUp")
        self.assertEqual(self.position(browser), [1, 1])
        self.assertTrue(browser.evaluate("document.querySelector('[data-spin] img').src.endsWith('bike_02_02.jpg')"))
        browser.key("ArrowUp", "ArrowUp")
        self.assertEqual(self.position(browser), [1, 1], "no row above the highest")
        browser.key("ArrowDown", "ArrowDown")
        self.assertEqual(self.position(browser), [1, 0])
        # A drag upward, as the Up key.
        left, top, width, height = self.spin_box(browser)
        browser.drag(left + 100, top + 200, left + 100, top + 180, steps=4)
        self.assertEqual(self.position(browser), [1, 1])

    def test_the_wheel_turns_a_frame_a_notch_away_forward(self):
        page = self.export(per_row=8)
        browser = self.browse(page)
        self.wait_loaded(browser, 8)
        left, top, width, height = self.spin_box(browser)
        browser.wheel(left + 50, top + 50, -100)
        browser.wait_for("document.querySelector('[data-spin]').getAttribute('data-frame') === '1'")
        browser.wheel(left + 50, top + 50, 300)
        browser.wait_for("document.querySelector('[data-spin]').getAttribute('data-frame') === '6'")

    def test_turning_by_itself_stops_at_the_first_input(self):
        # A turn in a tenth of a second: a new frame at nearly every frame the browser draws.
        page = self.export(per_row=8, options=["--seconds", "0.1"])
        browser = self.browse(page, still=False)
        self.wait_loaded(browser, 8)
        browser.wait_for("document.querySelector('[data-spin]').getAttribute('data-frame') !== '0'")
        browser.key("ArrowRight", "ArrowRight")
        stopped = self.position(browser)
        # Thirty of the browser's own frames later it still stands there.
        browser.evaluate("new Promise(done => { let n = 30; const next = () => --n ? requestAnimationFrame(next) : done();"
                         " requestAnimationFrame(next); })")
        self.assertEqual(self.position(browser), stopped)

    def image_box(self, browser, index):
        return browser.evaluate(
            "(() => { const r = document.querySelectorAll('[data-spin] img')[%d].getBoundingClientRect();"
            " return [r.left, r.top, r.width, r.height]; })()" % index)

    def test_two_fingers_spreading_zoom_in_about_their_middle_and_closing_zoom_out(self):
        # (options, spread from, to, scale reached, the image that shows it): with the full-size frames
        # (twice the fitted ones) as far as their own pixels, without them the fitted frame itself.
        cases = [(["--zoom"], 40, 120, 2.0, 1), ([], 40, 60, 1.5, 0)]
        base = self.dir
        for options, start, end, scale, image in cases:
            with self.subTest(options=options):
                self.dir = tempfile.mkdtemp(dir=base)
                page = self.export(per_row=8, options=["--size", "240x240", *options])
                browser = self.browse(page)
                self.wait_loaded(browser, 8)
                left, top, width, height = self.spin_box(browser)
                # A quarter of the way across, half way down: that point of the frame stays under the fingers.
                x, y = left + width / 4, top + height / 2
                browser.pinch(x, y, start, end)
                browser.wait_for("document.querySelectorAll('[data-spin] img').length === %d &&"
                                 " getComputedStyle(document.querySelectorAll('[data-spin] img')[%d]).visibility"
                                 " === 'visible'" % (image + 1, image))
                zoomed = self.image_box(browser, image)
                self.assertAlmostEqual(zoomed[2], width * scale, delta=0.5)
                self.assertAlmostEqual(zoomed[0], x - (x - left) * scale, delta=0.5)
                self.assertAlmostEqual(zoomed[1], y - (y - top) * scale, delta=0.5)
                self.assertEqual(self.position(browser), [0, 0], "a pinch turns nothing")
                if image == 1:
                    # At the full-size frame's own pixels: drawn as djpeg decodes it.
                    shot = os.path.join(self.dir, "zoomed.png")
                    with open(shot, "wb") as file:
                        file.write(browser.screenshot(left, top, width, height))
                    shown = read_ppm(subprocess.run(["convert", shot, "ppm:-"], check=True,
                                                    capture_output=True).stdout)
                    decoded = read_ppm(subprocess.run(
                        ["djpeg", "-pnm", os.path.join(page, "zoom", "bike_01_01.jpg")], check=True,
                        capture_output=True).stdout)
                    dx, dy = round(left - zoomed[0]), round(top - zoomed[1])
                    worst = 0
                    for row in range(shown[1]):
                        at = (row * shown[0]) * 3
                        source = ((row + dy) * decoded[0] + dx) * 3
                        worst = max(worst, max(abs(a - b) for a, b in zip(
                            shown[2][at:at + shown[0] * 3], decoded[2][source:source + shown[0] * 3])))
                    self.assertLessEqual(worst, 4)
                browser.pinch(x, y, end, 20)
                browser.wait_for("document.querySelectorAll('[data-spin] img').length === 1")
                self.assertEqual(self.image_box(browser, 0), [left, top, width, height])
                self.assertEqual(browser.errors, [])

    def test_a_phones_width_holds_the_whole_spin(self):
        page = self.export(per_row=8)
        browser = self.browse(page, width=375, height=667)
        browser.set_viewport(375, 667, mobile=True)
        browser.open("file://" + urllib.parse.quote(os.path.join(page, "index.html")) + "?autoplay=off")
        self.wait_loaded(browser, 8)
        left, top, width, height = self.spin_box(browser)
        self.assertGreaterEqual(left, 0)
        self.assertLessEqual(left + width, 375)
        self.assertAlmostEqual(width / height, BIKE_SIZE[0] / BIKE_SIZE[1], delta=0.02)
        self.assertLessEqual(browser.evaluate("document.documentElement.scrollWidth"), 375)
        self.assertLessEqual(top + height, 667)


class ChromiumPageTest(PageCases, unittest.TestCase):
    def open_browser(self, profile, width, height):
        return Browser(profile, width, height)


class FirefoxPageTest(PageCases, unittest.TestCase):
    def open_browser(self, profile, width, height):
        from bidi import Firefox  # needs Debian's python3-websocket, which only this browser's client uses
        return Firefox(profile, width, height)


if __name__ == "__main__":
    unittest.main()
