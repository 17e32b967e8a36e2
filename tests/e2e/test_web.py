"""The programs in a browser: the web build's pages (scripts/build-web, dist/web/) served over
HTTP on 127.0.0.1 and used in Debian's headless Chromium through chromium-driver, with real
clicks and key events. The pictures are read from the page's WebGL canvas."""

import base64
import functools
import http.server
import os
import re
import shutil
import socket
import subprocess
import sys
import tempfile
import threading
import time
import unittest
import zlib

import pngfile
import rate_text
import xwd
from harness import PROGRAMS, SANITIZED, wait_until
from symmetry import colours, mirror_mismatch, rotation_mismatch

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
SITE = os.path.join(ROOT, "dist", "web")
TEST_PAGES = os.path.join(ROOT, "build-web", "tests", "web")
LINUX_BUILD = os.environ.get("KALEIDOSCOPE_BUILD", os.path.join(ROOT, "build"))
CHROMIUM, CHROMEDRIVER = "/usr/bin/chromium", "/usr/bin/chromedriver"

try:
    from selenium import webdriver
    from selenium.webdriver.chrome.service import Service
    from selenium.webdriver.common.action_chains import ActionChains
    from selenium.webdriver.common.by import By
    from selenium.webdriver.common.keys import Keys
except ImportError:  # run by a Python without Debian's python3-selenium
    webdriver = None


def available():
    """Whether there is a web build to test: the test command makes one. The sanitizer run
    leaves the browser to the plain one."""
    return not SANITIZED and os.path.exists(os.path.join(SITE, "discs.wasm"))


class Site:
    """A static HTTP server on 127.0.0.1 for one folder, as any static host serves it (the
    .wasm files with their own MIME type). wasm_pause: seconds between the 64 KB pieces of a
    .wasm file, as a slow network brings them; with it, wasm_held (an Event) holds a .wasm
    file's last piece back until it is set (or for two minutes at most). dropped: a function of
    a request's path; where it says so, the connection is closed with no answer, as a network
    that drops it does."""

    def __init__(self, folder, wasm_pause=0, wasm_held=None, dropped=None):
        class Handler(http.server.SimpleHTTPRequestHandler):
            extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map,
                              ".wasm": "application/wasm", ".js": "text/javascript"}

            def log_message(self, *args):
                pass

            def do_GET(self):
                if dropped and dropped(self.path):
                    self.close_connection = True
                    self.connection.shutdown(socket.SHUT_RDWR)
                    return
                super().do_GET()

            def copyfile(self, source, destination):
                if not (wasm_pause and self.path.split("?")[0].endswith(".wasm")):
                    return super().copyfile(source, destination)
                piece = source.read(65536)
                while piece:
                    following = source.read(65536)
                    if not following and wasm_held:
                        wasm_held.wait(120)
                    destination.write(piece)
                    destination.flush()
                    time.sleep(wasm_pause)
                    piece = following

        self.server = http.server.ThreadingHTTPServer(
            ("127.0.0.1", 0), functools.partial(Handler, directory=folder))
        self.thread = threading.Thread(target=self.server.serve_forever, daemon=True)
        self.thread.start()
        self.url = f"http://127.0.0.1:{self.server.server_address[1]}/"

    def close(self):
        self.server.shutdown()
        self.server.server_close()


class Browser:
    """Debian's Chromium, headless, drawing WebGL with SwiftShader; downloads go to a folder of
    the browser's own."""

    def __init__(self, *flags, size=(1024, 768)):
        self.folder = tempfile.mkdtemp(prefix="browser-")
        self.downloads = os.path.join(self.folder, "downloads")
        os.mkdir(self.downloads)
        options = webdriver.ChromeOptions()
        options.binary_location = CHROMIUM
        for flag in ("--headless=new", "--no-sandbox", "--use-angle=swiftshader",
                     "--enable-unsafe-swiftshader", f"--window-size={size[0]},{size[1]}",
                     f"--user-data-dir={os.path.join(self.folder, 'profile')}", *flags):
            options.add_argument(flag)
        options.add_experimental_option("prefs", {
            "download.default_directory": self.downloads,
            "download.prompt_for_download": False,
            "profile.default_content_setting_values.automatic_downloads": 1,
        })
        options.set_capability("goog:loggingPrefs", {"browser": "ALL"})
        self.driver = webdriver.Chrome(service=Service(CHROMEDRIVER), options=options)
        # Headless Chromium saves downloads only where it is told to.
        self.driver.execute_cdp_cmd("Browser.setDownloadBehavior",
                                    {"behavior": "allow", "downloadPath": self.downloads})
        # A frame clock that the tests can stop, in every page (test_clock.js).
        with open(os.path.join(os.path.dirname(os.path.abspath(__file__)), "test_clock.js")) as f:
            self.driver.execute_cdp_cmd("Page.addScriptToEvaluateOnNewDocument", {"source": f.read()})
        self.driver.set_page_load_timeout(60)
        self.driver.set_script_timeout(60)
        self.console = []

    def close(self):
        try:
            self.driver.quit()
        finally:
            shutil.rmtree(self.folder, ignore_errors=True)

    def forget_downloads(self):
        for name in os.listdir(self.downloads):
            os.remove(os.path.join(self.downloads, name))

    def open(self, url):
        self.driver.get(url)

    def run(self, script, *arguments):
        return self.driver.execute_script(script, *arguments)

    def element(self, element_id):
        return self.driver.find_element(By.ID, element_id)

    def emulate(self, width, height, ratio):
        """A touch device's viewport: width × height CSS pixels at that device pixel ratio."""
        self.driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride", {
            "width": width, "height": height, "deviceScaleFactor": ratio, "mobile": True,
            "screenWidth": width, "screenHeight": height})
        self.driver.execute_cdp_cmd("Emulation.setTouchEmulationEnabled",
                                    {"enabled": True, "maxTouchPoints": 5})

    def tap(self, element_id):
        """A finger's tap in the middle of the element, as a touch screen gives it."""
        x, y = self.run("""const r = document.getElementById(arguments[0]).getBoundingClientRect();
                           return [r.left + r.width / 2, r.top + r.height / 2];""", element_id)
        self.driver.execute_cdp_cmd("Input.synthesizeTapGesture",
                                    {"x": x, "y": y, "gestureSourceType": "touch"})

    def rectangle(self, element_id):
        """(left, top, right, bottom) of the element in CSS pixels, in the viewport."""
        return tuple(self.run("""const r = document.getElementById(arguments[0]).getBoundingClientRect();
                                 return [r.left, r.top, r.right, r.bottom];""", element_id))

    def viewport(self):
        """(width, height) of the viewport without scroll bars, and the page's own width."""
        return tuple(self.run("""const room = document.documentElement;
                                 return [room.clientWidth, room.clientHeight, room.scrollWidth];"""))

    def next_frames(self, count):
        """Waits for count of the browser's own animation frames, drawn or not."""
        self.driver.execute_async_script("""
            const done = arguments[arguments.length - 1];
            let left = arguments[0];
            const step = () => (--left <= 0 ? done() : requestAnimationFrame(step));
            requestAnimationFrame(step);""", count)

    def keys(self, *keys):
        for key in keys:
            ActionChains(self.driver).send_keys(key).perform()

    def errors(self):
        """The console's errors since the last look (warnings are SwiftShader's notes, and are
        left alone)."""
        self.console += self.driver.get_log("browser")
        return [entry["message"] for entry in self.console if entry["level"] == "SEVERE"]

    def frames(self):
        return self.run("return window.Module && Module.page ? Module.page.frames : 0")

    def wait_for_frames(self, count, timeout=60):
        start = self.frames()
        wait_until(lambda: self.frames() >= start + count, timeout, f"{count} frames")

    def canvas(self):
        """(width, height, RGB rows top first) of the canvas's drawing buffer now."""
        data = self.run("""
            const canvas = document.getElementById("canvas");
            const gl = canvas.getContext("webgl");
            const w = canvas.width, h = canvas.height, rgba = new Uint8Array(w * h * 4);
            gl.readPixels(0, 0, w, h, gl.RGBA, gl.UNSIGNED_BYTE, rgba);
            const rgb = new Uint8Array(w * h * 3);
            for (let y = 0; y < h; ++y)          // bottom row first in WebGL
              for (let x = 0; x < w; ++x)
                for (let c = 0; c < 3; ++c)
                  rgb[((h - 1 - y) * w + x) * 3 + c] = rgba[(y * w + x) * 4 + c];
            let text = "";
            for (let i = 0; i < rgb.length; i += 0x8000)
              text += String.fromCharCode.apply(null, rgb.subarray(i, i + 0x8000));
            return [w, h, btoa(text)];""")
        return data[0], data[1], base64.b64decode(data[2])


def wedges_of(picture, count):
    """Whether the picture is turned into itself by two wedges of a layout of count wedges, and
    clearly not by a turn of 20 degrees."""
    turned = rotation_mismatch(*picture, 720 / count)
    return turned < 0.06 and rotation_mismatch(*picture, 20) > turned + 0.02


# The id of the element in the browser's full screen, or null.
IN_FULL_SCREEN = "return document.fullscreenElement && document.fullscreenElement.id"

# The most pixels the page gives the canvas's drawing buffer, whatever the device's ratio.
MOST_PIXELS = 1920 * 1080


@unittest.skipUnless(available(), "no web build (scripts/build-web), or a sanitizer run")
class WebCase(unittest.TestCase):
    site_folder = SITE  # what the class's server serves
    browser_flags = ()  # the class's browser's own

    @classmethod
    def setUpClass(cls):
        if webdriver is None or not os.path.exists(CHROMEDRIVER):
            raise AssertionError("the browser tests need chromium-driver and python3-selenium "
                                 "(scripts/install-deps --tests), and Debian's python3")
        cls.site = Site(cls.site_folder)
        cls.addClassCleanup(cls.site.close)
        cls.browser = Browser(*cls.browser_flags)
        cls.addClassCleanup(cls.browser.close)

    def note(self):
        """The page's note once it says more than how far the loading has come: its text and
        what the program said."""
        browser = self.browser
        wait_until(lambda: browser.element("note").is_displayed() and
                   not browser.element("note-text").text.startswith("Loading"), 60, "the note")
        return browser.element("note-text").text, browser.element("note-said").text

    def picture_until(self, holds, what, timeout=60):
        """The canvas's picture, once holds(picture) is true."""
        return wait_until(lambda: (lambda p: holds(p) and p)(self.browser.canvas()), timeout, what)

    def press_until(self, press, key, holds, what):
        """Presses the key (press(key): the key itself, or the page's control for it) until
        the picture shows its effect: discs may choose a layout of its own at any moment, and
        one such choice may come before the key's has shown."""
        for _ in range(3):
            press(key)
            try:
                return self.picture_until(holds, what, timeout=20)
            except AssertionError:
                pass
        raise AssertionError(f"{what}: not after three presses of {key}")

    def check_layouts_and_mirroring(self, press):
        """1: ten wedges; 7: twenty-two, each after its glide; M: no mirroring, no mirror
        symmetry; M again brings it back. press(key) presses the key or its control."""
        self.press_until(press, "1", lambda p: wedges_of(p, 10), "ten wedges after 1")
        self.press_until(press, "7", lambda p: wedges_of(p, 22), "twenty-two wedges after 7")
        press("m")
        self.picture_until(lambda p: mirror_mismatch(*p) > 0.05, "no mirror symmetry after M")
        press("m")
        self.picture_until(lambda p: mirror_mismatch(*p) < 0.03, "mirroring again after M")

    def check_fit(self, window, ratio):
        """The canvas of a window of that client size inside the viewport: the window's size in
        CSS pixels, or shrunk to the viewport keeping its shape, with no sideways scrolling; its
        drawing buffer the CSS size times the ratio, or the most pixels the page gives it, of the
        same shape. The buffer's size."""
        browser = self.browser
        width, height, page_width = browser.viewport()
        self.assertLessEqual(page_width, width, "the page scrolls sideways")
        left, top, right, bottom = browser.rectangle("canvas")
        self.assertGreaterEqual(left, 0)
        self.assertLessEqual(right, width)
        css = (right - left, bottom - top)
        self.assertAlmostEqual(css[0] / css[1], window[0] / window[1], delta=0.01)
        self.assertTrue(css == window or css[0] == width or css[1] == height, (css, width, height))
        buffer = tuple(browser.run("return [canvas.width, canvas.height]"))
        if css[0] * css[1] * ratio * ratio <= MOST_PIXELS:
            self.assertEqual(buffer, (round(css[0] * ratio), round(css[1] * ratio)))
        else:
            self.assertLessEqual(buffer[0] * buffer[1], MOST_PIXELS)
            self.assertGreater(buffer[0] * buffer[1], MOST_PIXELS * 0.99)
        return buffer

    def wait_for_fit(self, window, ratio):
        """The drawing buffer's size once the canvas fits (check_fit)."""
        def fitted():
            try:
                return self.check_fit(window, ratio)
            except AssertionError:
                return None
        return wait_until(fitted, 30, "the canvas fitted to the viewport")

    def check_glow(self, switch):
        """The glow, switched on by switch(), only adds light to the frame and lights the dark
        between the discs; switched off again, it leaves the frame as it was. The clock stands
        still meanwhile: the three pictures are of one moment."""
        browser = self.browser
        browser.run("testClock.stop()")
        try:
            browser.wait_for_frames(2)  # a frame begun before the stop is over
            plain = browser.canvas()
            switch()
            browser.wait_for_frames(3)
            glowing = browser.canvas()
            switch()
            browser.wait_for_frames(3)
            plain_again = browser.canvas()
        finally:
            browser.run("testClock.go()")
        darker, lit = pngfile.added_light(plain, glowing)
        self.assertEqual(darker, 0, "no channel darker with the glow")
        self.assertGreater(lit, 0.1, "the share of the dark that the glow lights")
        self.assertEqual(plain_again, plain, "the frame without the glow again")

    def check_whole_screen(self):
        """The stage in the browser's full screen, its canvas the screen's size (at a pixel
        ratio of 1), and the kaleidoscope on it."""
        browser = self.browser
        wait_until(lambda: browser.run(IN_FULL_SCREEN) == "stage", 30, "the browser's full screen")
        screen = browser.run("return [innerWidth, innerHeight]")
        wait_until(lambda: browser.run("return [canvas.width, canvas.height]") == screen, 30,
                   "a canvas the size of the screen")
        self.picture_until(lambda p: len(colours(p[2])) > 40 and mirror_mismatch(*p) < 0.03,
                           "the kaleidoscope on the whole screen")

    def start(self, page, answer):
        """Opens the page and answers its question with the button of that label."""
        self.browser.open(self.site.url + page)
        wait_until(lambda: self.browser.element("box").is_displayed(), 60, "the question")
        buttons = self.browser.driver.find_elements(By.CSS_SELECTOR, "#box-buttons button")
        next(button for button in buttons if button.text == answer).click()
        self.browser.wait_for_frames(3)


class InAPage(WebCase):
    def check_program(self, program):
        browser = self.browser
        browser.forget_downloads()
        browser.open(self.site.url + f"{program}.html")
        wait_until(lambda: browser.element("box").is_displayed(), 60, "the question")
        self.assertEqual(browser.element("box-caption").text, "Start FullScreen?")
        self.assertEqual(browser.element("box-text").text, "Would You Like To Run In Fullscreen Mode?")
        buttons = browser.driver.find_elements(By.CSS_SELECTOR, "#box-buttons button")
        self.assertEqual([button.text for button in buttons], ["Yes", "No"])
        buttons[1].click()
        browser.wait_for_frames(3)

        # The canvas at the windowed size, centred in the page.
        canvas = browser.element("canvas")
        self.assertEqual(browser.run("return [canvas.width, canvas.height]"), [632, 576])
        self.assertEqual((canvas.size["width"], canvas.size["height"]), (632, 576))
        middle = canvas.location["x"] + canvas.size["width"] / 2
        self.assertAlmostEqual(middle, browser.viewport()[0] / 2, delta=2)
        self.assertFalse(browser.run("return !!document.fullscreenElement"))
        # A desktop's browser, with a mouse: the footer names the keys.
        self.assertTrue(browser.driver.find_element(By.CSS_SELECTOR, "footer .keys").is_displayed())

        # A many-coloured kaleidoscope, mirrored about the vertical through its centre.
        self.picture_until(lambda p: len(colours(p[2])) > 40 and mirror_mismatch(*p) < 0.03,
                           "a many-coloured, mirror-symmetric picture")
        self.check_layouts_and_mirroring(browser.keys)

        # P: the browser downloads the frame as a PNG; its pixels are the canvas's at that
        # moment (read as the program hands the file to the page).
        browser.run("""
            const download = Module.page.download;
            Module.page.download = (name, bytes) => {
              const gl = document.getElementById("canvas").getContext("webgl");
              const rgba = new Uint8Array(632 * 576 * 4);
              gl.readPixels(0, 0, 632, 576, gl.RGBA, gl.UNSIGNED_BYTE, rgba);
              window.canvasAtSnapshot = Array.from(rgba);
              download(name, bytes);
            };""")
        browser.keys("p")
        path = os.path.join(browser.downloads, "snap_632_x_576_1.png")
        wait_until(lambda: os.path.exists(path) and pngfile.is_whole(path), 30, path)
        chunks = pngfile.chunks(path)
        kinds = [kind for kind, _ in chunks]
        self.assertEqual([k for i, k in enumerate(kinds) if k != "IDAT" or kinds[i - 1] != "IDAT"],
                         ["IHDR", "tEXt", "tEXt", "zTXt", "IDAT", "IEND"])
        self.assertEqual(chunks[1][1], b"Title\0snap_632_x_576_1.png")
        self.assertEqual(chunks[2][1], b"Author\0Mara Vellacott")
        keyword = b"Description\0\0"  # keyword, its end, method 0: deflate
        self.assertTrue(chunks[3][1].startswith(keyword))
        self.assertEqual(zlib.decompress(chunks[3][1][len(keyword):]), b"Kaleidoscope Snapshot")
        check = subprocess.run(["pngcheck", path], capture_output=True, text=True)
        self.assertEqual(check.returncode, 0, check.stdout)
        width, height, pixels = pngfile.rgb(path)
        self.assertEqual((width, height), (632, 576))
        rgba = browser.run("return window.canvasAtSnapshot")
        canvas_rgb = bytes(rgba[((575 - y) * 632 + x) * 4 + c]
                           for y in range(576) for x in range(632) for c in range(3))
        self.assertTrue(pixels == canvas_rgb, "the snapshot's pixels are the canvas's")

        # The page draws with WebGL itself: no emulation of OpenGL 1.1 says it is there.
        browser.errors()
        said = [entry["message"] for entry in browser.console if "emulation" in entry["message"]]
        self.assertEqual(said, [])

    def test_discs_shows_its_kaleidoscope_takes_its_keys_and_saves_snapshots(self):
        self.check_program("discs")

        # S: the glow lights the dark between the discs.
        browser = self.browser
        self.check_glow(lambda: browser.keys("s"))

        # Escape ends the kaleidoscope: the page says so, and starts it again on request.
        browser.keys(Keys.ESCAPE)
        wait_until(lambda: browser.element("note").is_displayed(), 30, "the end's note")
        self.assertEqual(browser.element("note-text").text, "discs has ended.")
        self.assertFalse(browser.element("stage").is_displayed())
        browser.element("again").click()
        wait_until(lambda: browser.element("box").is_displayed(), 60, "the question again")
        self.assertEqual(browser.errors(), [])

    def test_clouds_shows_its_kaleidoscope_takes_its_keys_and_saves_snapshots(self):
        self.check_program("clouds")
        self.assertEqual(self.browser.errors(), [])

    def test_fps_in_the_address_shows_the_frame_rate_in_the_corner(self):
        self.browser.open(self.site.url + "clouds.html?--window&--fps")
        picture = self.picture_until(
            lambda p: re.fullmatch(r"FPS: \d+\.\d", rate_text.read(xwd.Image(*p)) or ""),
            "a frame rate in the lower left corner")
        if os.environ.get("KALEIDOSCOPE_TEST_PICTURES"):
            xwd.Image(*picture).save_png(os.path.join(os.environ["KALEIDOSCOPE_TEST_PICTURES"],
                                                      "web-fps.png"))
        self.assertEqual(self.browser.errors(), [])


class FullScreen(WebCase):
    def test_yes_is_the_browsers_full_screen_and_f1_and_escape_leave_it(self):
        browser = self.browser
        self.start("discs.html", "Yes")
        self.check_whole_screen()

        # F1: back into the page. The window is built at the nominal size of the full screen
        # it leaves, 1024 × 768 with a client area of 1016 × 704, as on the desktop; its
        # canvas shrinks to the viewport where that is smaller.
        size = "return [canvas.width, canvas.height]"
        browser.keys(Keys.F1)
        wait_until(lambda: browser.run(IN_FULL_SCREEN) is None, 30, "the page after F1")
        windowed = self.wait_for_fit((1016, 704), 1)
        browser.keys(Keys.F1)  # and full screen again: a key lets the page ask for it
        wait_until(lambda: browser.run(IN_FULL_SCREEN) == "stage", 30, "full screen after F1")
        browser.wait_for_frames(3)

        # Escape in full screen leaves full screen, as the browser's own Escape does; the
        # kaleidoscope goes on in the page.
        browser.keys(Keys.ESCAPE)
        wait_until(lambda: browser.run(size) == list(windowed) and
                   browser.run(IN_FULL_SCREEN) is None, 30, "the windowed canvas after Escape")
        browser.wait_for_frames(3)
        self.assertFalse(browser.element("note").is_displayed())
        self.assertEqual(browser.errors(), [])


class Rebuilds(WebCase):
    def test_f1_there_and_back_keeps_what_the_canvas_holds(self):
        """Every context the program makes is made on the canvas's one WebGL context: what a
        window's context made must go with it, or each F1 leaves its textures behind."""
        browser = self.browser
        browser.open(self.site.url + "discs.html")
        wait_until(lambda: browser.element("box").is_displayed(), 60, "the question")
        # Count what the canvas's context holds from here on: the program makes its context
        # once the question is answered.
        browser.run("""
            window.live = {};
            const calls = WebGLRenderingContext.prototype;
            for (const kind of ["Texture", "Buffer", "Program", "Shader"]) {
              window.live[kind] = 0;
              const make = calls["create" + kind], remove = calls["delete" + kind];
              calls["create" + kind] = function (...a) {
                const made = make.apply(this, a);
                if (made) window.live[kind] += 1;
                return made;
              };
              calls["delete" + kind] = function (object, ...a) {
                if (object) window.live[kind] -= 1;
                return remove.call(this, object, ...a);
              };
            }""")
        next(button for button in browser.driver.find_elements(By.CSS_SELECTOR, "#box-buttons button")
             if button.text == "No").click()
        browser.wait_for_frames(10)

        # A window's context holds the textures of the scene, the glow and the light way, the
        # drawing layer's one buffer, and a program for each way of drawing it has drawn with;
        # after each round trip, exactly what the first window held: the window that is up.
        window_holds = browser.run("return window.live")
        self.assertEqual((window_holds["Texture"], window_holds["Buffer"]), (3, 1))
        self.assertGreater(window_holds["Program"], 0)
        for trip in range(3):
            for _ in range(2):
                browser.keys(Keys.F1)
                browser.wait_for_frames(10)
            self.assertEqual(browser.run("return window.live"), window_holds,
                             f"after round trip {trip + 1}")
        self.assertEqual(browser.errors(), [])


class Download(unittest.TestCase):
    def test_the_programs_carry_no_emulation_of_opengl(self):
        """The pages draw through our own WebGL backend: nothing of Emscripten's emulation of
        OpenGL 1.1 is in the programs' scripts."""
        for program in PROGRAMS:
            with open(os.path.join(SITE, f"{program}.js"), encoding="utf-8") as script:
                text = script.read()
            for mark in ("GLEmulation", "LEGACY_GL_EMULATION", "GLImmediate"):
                self.assertNotIn(mark, text, f"{program}.js")


class WithoutWebGL(WebCase):
    browser_flags = ("--disable-webgl", "--disable-3d-apis")

    def test_the_page_says_that_it_needs_webgl(self):
        browser = self.browser
        browser.open(self.site.url + "clouds.html")
        wait_until(lambda: browser.element("note").is_displayed(), 30, "the page's note")
        self.assertIn("WebGL", browser.element("note-text").text)
        self.assertFalse(browser.element("box").is_displayed())
        self.assertEqual(browser.run("return typeof Module"), "undefined", "no program loaded")


@unittest.skipUnless(os.path.exists(os.path.join(TEST_PAGES, "fixed_frames.wasm")),
                     "no web build of the test page")
class SameStatesAsLinux(WebCase):
    """The same fixed states (seed, clock, layout) drawn by the Linux build with Mesa and by
    the page with WebGL through SwiftShader: not the same bytes (the two rasterise differently),
    but the same picture."""

    site_folder = TEST_PAGES

    def test_the_page_draws_the_pictures_the_linux_build_draws(self):
        linux = tempfile.mkdtemp(prefix="fixed-frames-")
        self.addCleanup(shutil.rmtree, linux, ignore_errors=True)
        result = subprocess.run([os.path.join(LINUX_BUILD, "tests", "fixed_frames")], cwd=linux,
                                capture_output=True, text=True, timeout=300)
        self.assertEqual(result.returncode, 0, result.stderr)
        names = sorted(os.listdir(linux))
        self.assertEqual(len(names), 7)

        self.browser.open(self.site.url + "fixed_frames.html")
        for name in names:
            path = os.path.join(self.browser.downloads, name)
            wait_until(lambda: os.path.exists(path) and pngfile.is_whole(path), 120, path)
        wait_until(lambda: self.browser.element("note").is_displayed(), 60, "the page's end")
        self.assertEqual(self.browser.element("note-text").text, "fixed_frames has ended.")

        report = []
        for name in names:
            ours = pngfile.rgb(os.path.join(linux, name))
            web = pngfile.rgb(os.path.join(self.browser.downloads, name))
            self.assertEqual(ours[:2], web[:2], name)
            differences = [abs(a - b) for a, b in zip(ours[2], web[2])]
            mean = sum(differences) / len(differences) / 255
            pixels = len(differences) // 3
            visible = sum(1 for i in range(0, len(differences), 3)
                          if max(differences[i:i + 3]) > 48) / pixels
            report.append(f"{name}: mean difference {mean:.4f}, pixels off by more than 48: "
                          f"{visible:.4f}")
            with self.subTest(frame=name):
                self.assertLess(mean, 0.01)
                self.assertLess(visible, 0.01)
        print("\n".join(report), file=sys.stderr)
        if os.environ.get("KALEIDOSCOPE_TEST_PICTURES"):
            for name in names:
                shutil.copy(os.path.join(self.browser.downloads, name),
                            os.path.join(os.environ["KALEIDOSCOPE_TEST_PICTURES"], "web_" + name))
        self.assertEqual(self.browser.errors(), [])


if __name__ == "__main__":
    unittest.main()
