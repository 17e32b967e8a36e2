"""The web build's pages on every device (scripts/build-web, dist/web/), served over HTTP on
127.0.0.1 in Debian's headless Chromium: a phone's and a tablet's viewport with touch, what the
page says when the program cannot start or is taken away, snapshots in a burst, and the site
offline."""

import os
import re
import shutil
import struct
import tempfile
import threading
import time
import unittest

import pngfile
from harness import wait_until
from selenium.common.exceptions import WebDriverException
from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.common.by import By
from symmetry import colours, mirror_mismatch
from test_web import IN_FULL_SCREEN, MOST_PIXELS, SITE, TEST_PAGES, Site, WebCase


class TouchDevice(WebCase):
    """The page on a phone and a tablet (Chromium's emulation of their viewports and touch):
    it fits, draws at the device's pixels, and its controls do what the keys do."""

    devices = [("phone", 390, 844, 3), ("tablet", 820, 1180, 2)]

    window = (632, 576)  # the pages' windowed client size

    def press(self, label):
        """Taps the picture, which shows the controls, and then the control of that name."""
        browser = self.browser
        for _ in range(5):
            browser.tap("canvas")
            wait_until(lambda: browser.element("controls").is_displayed(), 30, "the controls")
            try:
                browser.driver.find_element(
                    By.CSS_SELECTOR, f'#controls button[aria-label="{label}"]').click()
                return
            except WebDriverException:  # hidden again before the click: tap again
                pass
        raise AssertionError(f"the control {label} could not be pressed")

    # The controls of the keys, by their names.
    controls = {"1": "Mirror layout 1", "7": "Mirror layout 7", "m": "Mirroring on or off"}

    def test_the_page_fits_draws_sharp_and_its_controls_do_what_the_keys_do(self):
        browser = self.browser
        for device, width, height, ratio in self.devices:
            with self.subTest(device=device):
                browser.forget_downloads()
                browser.emulate(width, height, ratio)
                browser.open(self.site.url + "discs.html")
                wait_until(lambda: browser.element("box").is_displayed(), 60, "the question")
                left, _, right, _ = browser.rectangle("box")
                self.assertGreaterEqual(left, 0)
                self.assertLessEqual(right, width)
                self.assertLessEqual(browser.viewport()[2], width, "the page scrolls sideways")
                # A touch screen has no keys to name.
                self.assertFalse(browser.driver.find_element(By.CSS_SELECTOR, "footer .keys")
                                 .is_displayed())
                next(button for button in browser.driver.find_elements(
                    By.CSS_SELECTOR, "#box-buttons button") if button.text == "No").click()
                browser.wait_for_frames(3)
                buffer = self.check_fit(self.window, ratio)
                self.picture_until(lambda p: p[:2] == buffer and len(colours(p[2])) > 40 and
                                   mirror_mismatch(*p) < 0.03,
                                   "a many-coloured, mirror-symmetric picture at the buffer's size")

                # A tap shows the controls: a fingertip wide, each with its name.
                browser.tap("canvas")
                wait_until(lambda: browser.element("controls").is_displayed(), 30, "the controls")
                for button in browser.driver.find_elements(By.CSS_SELECTOR, "#controls button"):
                    self.assertTrue(button.get_attribute("aria-label"))
                    self.assertGreaterEqual(min(button.size["width"], button.size["height"]), 44)

                self.check_layouts_and_mirroring(lambda key: self.press(self.controls[key]))
                self.check_glow(lambda: self.press("Glow on or off"))

                # The snapshot has the drawing buffer's size.
                self.press("Save a snapshot")
                path = os.path.join(browser.downloads, f"snap_{buffer[0]}_x_{buffer[1]}_1.png")
                wait_until(lambda: os.path.exists(path) and pngfile.is_whole(path), 30, path)
                self.assertEqual(pngfile.rgb(path)[:2], buffer)

                # The device turned: the canvas fits again, and the program draws at its size.
                browser.emulate(height, width, ratio)
                wait_until(lambda: browser.viewport()[:2] == (height, width), 30, "the turn")
                turned = self.wait_for_fit(self.window, ratio)
                self.picture_until(lambda p: p[:2] == turned and mirror_mismatch(*p) < 0.03,
                                   "the picture drawn at the turned size")
                self.assertEqual(browser.errors(), [])

    def test_the_smallest_phone_has_the_question_and_the_picture_in_its_viewport(self):
        browser = self.browser
        browser.emulate(320, 568, 2)
        browser.open(self.site.url + "clouds.html")
        wait_until(lambda: browser.element("box").is_displayed(), 60, "the question")
        for element in ("box", "box-buttons"):
            left, _, right, _ = browser.rectangle(element)
            self.assertGreaterEqual(left, 0, element)
            self.assertLessEqual(right, 320, element)
        self.assertLessEqual(browser.viewport()[2], 320, "the page scrolls sideways")
        next(button for button in browser.driver.find_elements(
            By.CSS_SELECTOR, "#box-buttons button") if button.text == "No").click()
        browser.wait_for_frames(3)
        self.assertEqual(self.check_fit(self.window, 2)[0], 640)  # the viewport's width, twice over

    def test_full_screen_from_a_tap_keeps_the_screen_awake_until_it_is_left(self):
        browser = self.browser
        _, width, height, ratio = self.devices[0]
        browser.emulate(width, height, ratio)
        browser.driver.execute_cdp_cmd("Browser.grantPermissions",
                                       {"origin": self.site.url.rstrip("/"),
                                        "permissions": ["wakeLockScreen"]})
        self.start("discs.html", "No")
        awake = "Module.page.keepsScreenAwake().then(arguments[arguments.length - 1])"
        self.assertFalse(browser.driver.execute_async_script(awake))
        self.press("Full screen")
        wait_until(lambda: browser.run(IN_FULL_SCREEN) == "stage", 30, "full screen after a tap")
        # The whole screen, at the most pixels the page gives a buffer.
        wait_until(lambda: browser.run("return canvas.width * canvas.height") > MOST_PIXELS * 0.99,
                   30, "the canvas filling the screen")
        self.assertLessEqual(browser.run("return canvas.width * canvas.height"), MOST_PIXELS)
        wait_until(lambda: browser.driver.execute_async_script(awake), 30, "the screen kept awake")
        self.picture_until(lambda p: len(colours(p[2])) > 40 and mirror_mismatch(*p) < 0.03,
                           "the kaleidoscope on the whole screen")

        self.press("Full screen")
        wait_until(lambda: browser.run(IN_FULL_SCREEN) is None, 30, "back in the page")
        wait_until(lambda: not browser.driver.execute_async_script(awake), 30, "the lock let go")
        self.check_fit(self.window, ratio)
        self.press("End")
        wait_until(lambda: browser.element("note").is_displayed(), 30, "the end's note")
        self.assertEqual(browser.element("note-text").text, "discs has ended.")
        self.assertEqual(browser.errors(), [])


class WhatThePageSays(WebCase):
    """Where the program cannot start or is taken away, the page says so in its own words or
    the program's."""

    def test_the_program_s_own_words_about_its_options(self):
        browser = self.browser
        cases = [  # the page's address after '?', what the program says, its exit code
            ("%", "discs: unexpected argument '%'", 2),
            ("%E0%A4%A", "discs: unexpected argument '%E0%A4%A'", 2),
            ("--layout=0", "discs: option '--layout' takes 1 to 7, not '0'", 2),
            ("--layout", "discs: option '--layout' needs a value", 2),
            ("--help", "Usage: discs [OPTION]...", 0),
            ("--version", "discs ", 0),
        ]
        for query, words, code in cases:
            with self.subTest(address=query):
                browser.open(self.site.url + "discs.html?" + query)
                text, said = self.note()
                self.assertTrue(said.startswith(words), said)
                # The page's own choice of the way of drawing stays out of the user's options.
                self.assertNotIn("--light", said.splitlines()[0])
                self.assertEqual(text, "discs has ended." if code == 0 else
                                 f"discs has ended after an error (exit code {code}).")
                self.assertEqual(browser.element("again").text, "Start without options")
        browser.element("again").click()
        wait_until(lambda: browser.element("box").is_displayed(), 60, "the question")
        self.assertEqual(browser.run("return location.search"), "")
        # "--" ends the options and is no error.
        browser.open(self.site.url + "discs.html?--")
        wait_until(lambda: browser.element("box").is_displayed(), 60, "the question after --")
        self.assertEqual(browser.errors(), [])

    def test_the_tab_keeps_the_programs_name(self):
        self.start("clouds.html", "No")
        self.browser.wait_for_frames(10)
        self.assertEqual(self.browser.run("return document.title"), "clouds")

    def test_a_page_without_its_program_says_why(self):
        browser = self.browser
        browser.open("file://" + os.path.join(SITE, "discs.html"))
        text, _ = self.note()
        self.assertIn("Serve this folder over HTTP", text)
        self.assertIn("python3 -m http.server --bind 127.0.0.1", text, "a server for this machine alone")
        # A site that lacks the .wasm.
        folder = tempfile.mkdtemp(prefix="site-")
        self.addCleanup(shutil.rmtree, folder, ignore_errors=True)
        for name in os.listdir(SITE):
            if name != "discs.wasm":
                os.symlink(os.path.join(SITE, name), os.path.join(folder, name))
        site = Site(folder)
        self.addCleanup(site.close)
        browser.open(site.url + "discs.html?--window")
        text, _ = self.note()
        self.assertTrue(text.startswith("discs could not be loaded: discs.wasm did not arrive "
                                        "(the server answered 404"), text)
        self.assertEqual(browser.element("again").text, "Start again")
        # The browser's own reports of what failed here, and no other.
        self.assertTrue(all("manifest" in error or "404" in error for error in browser.errors()),
                        browser.errors())
        browser.console = []

    def test_a_module_that_does_not_fit_its_script_is_said_never_a_blank_page(self):
        """Another program's module where the page's should be, as a mixed or damaged download
        brings it: the note says the program could not be started."""
        browser = self.browser
        for other in ("clouds.wasm", os.path.join(TEST_PAGES, "fixed_frames.wasm")):
            with self.subTest(module=os.path.basename(other)):
                folder = tempfile.mkdtemp(prefix="site-")
                self.addCleanup(shutil.rmtree, folder, ignore_errors=True)
                for name in os.listdir(SITE):
                    source = os.path.join(SITE, other if name == "discs.wasm" else name)
                    os.symlink(source, os.path.join(folder, name))
                site = Site(folder)
                self.addCleanup(site.close)
                browser.open(site.url + "discs.html?--window")
                text, _ = self.note()
                self.assertTrue(text.startswith("discs could not be started: "), text)
                browser.errors()  # what the browser said of the module that does not fit
                browser.console = []

    def test_a_slow_download_shows_how_far_it_has_come(self):
        browser = self.browser
        # A server that takes two seconds or more for the .wasm, and keeps its last piece
        # until the progress has been seen, at an origin with nothing kept yet.
        seen = threading.Event()
        site = Site(SITE, wasm_pause=0.2, wasm_held=seen)
        self.addCleanup(site.close)
        self.addCleanup(seen.set)  # before the server closes, which waits for its answers
        browser.open(site.url + "discs.html?--window")
        wait_until(lambda: re.fullmatch(r"Loading discs… [1-9][0-9]? %",
                                        browser.element("note-text").text), 60,
                   "the download's progress")
        seen.set()
        wait_until(lambda: browser.frames() > 3, 120, "the program drawing")
        self.assertFalse(browser.element("note").is_displayed())

    def test_the_ask_for_full_screen_at_the_start_becomes_a_click(self):
        browser = self.browser
        browser.open(self.site.url + "discs.html?--fullscreen")
        wait_until(lambda: browser.element("box").is_displayed(), 60, "the box")
        self.assertEqual(browser.element("box-caption").text, "Full screen")
        next(button for button in browser.driver.find_elements(By.CSS_SELECTOR, "#box-buttons button")
             if button.text == "Full screen").click()
        self.check_whole_screen()
        self.assertEqual(browser.errors(), [])


class LostContext(WebCase):
    """The browser takes the canvas's WebGL context away (a GPU reset, a laptop waking; here
    WEBGL_lose_context) and gives it back."""

    def lose(self):
        self.browser.run("""window.lose = document.getElementById("canvas")
                              .getContext("webgl").getExtension("WEBGL_lose_context");
                            lose.loseContext();""")

    def test_the_page_draws_again_when_the_context_comes_back(self):
        browser = self.browser
        browser.forget_downloads()
        browser.open(self.site.url + "discs.html?--window")
        browser.wait_for_frames(10)
        self.lose()
        # While it is away nothing is drawn (a frame under way may still end) ...
        before = browser.frames()
        browser.next_frames(10)
        self.assertLessEqual(browser.frames(), before + 1)
        # ... and a snapshot asked for meanwhile is no black picture: what the user did while
        # the picture was away is not done on the empty context that comes back.
        browser.keys("p")
        browser.next_frames(3)
        browser.run("lose.restoreContext()")
        self.picture_until(lambda p: len(colours(p[2])) > 40 and mirror_mismatch(*p) < 0.03,
                           "the kaleidoscope again")
        browser.keys("p")
        path = os.path.join(browser.downloads, "snap_632_x_576_1.png")
        wait_until(lambda: os.path.exists(path) and pngfile.is_whole(path), 30, path)
        browser.wait_for_frames(10)
        for name in os.listdir(browser.downloads):
            picture = pngfile.rgb(os.path.join(browser.downloads, name))
            self.assertGreater(len(colours(picture[2])), 40, f"{name}: a snapshot of the picture")
        self.assertEqual(browser.errors(), [])

    def test_the_page_says_so_when_the_context_stays_away(self):
        browser = self.browser
        browser.open(self.site.url + "clouds.html?--window")
        browser.wait_for_frames(10)
        self.lose()
        wait_until(lambda: browser.element("note").is_displayed(), 60, "the note")
        self.assertIn("has not given it back", browser.element("note-text").text)


class Snapshots(WebCase):
    def test_fifty_quick_snapshots_are_fifty_files(self):
        browser = self.browser
        browser.forget_downloads()
        browser.open(self.site.url + "discs.html?--window")
        browser.wait_for_frames(10)
        ActionChains(browser.driver).send_keys("p" * 50).perform()
        names = [f"snap_632_x_576_{n}.png" for n in range(1, 51)]
        wait_until(lambda: all(os.path.exists(os.path.join(browser.downloads, name)) and
                               pngfile.is_whole(os.path.join(browser.downloads, name))
                               for name in names), 120, "fifty snapshots")
        self.assertEqual(sorted(os.listdir(browser.downloads)), sorted(names))


class Offline(WebCase):
    """The site, once visited, opens and draws with its server gone."""

    def setUp(self):
        # A server of this test's own, which it stops: a new origin, with nothing kept yet.
        self.own_site = Site(SITE)
        self.addCleanup(self.own_site.close)

    def wait_until_kept(self):
        """Until the page is in the hands of the site's service worker."""
        controlled = """navigator.serviceWorker.ready.then(() =>
                          arguments[arguments.length - 1](!!navigator.serviceWorker.controller))"""
        wait_until(lambda: self.browser.driver.execute_async_script(controlled), 60,
                   "the page kept by the service worker")

    def kept_copies(self):
        return self.browser.driver.execute_async_script(
            "caches.keys().then(arguments[arguments.length - 1])")

    def test_the_site_is_an_app_the_browser_can_install(self):
        browser = self.browser
        browser.open(self.own_site.url + "index.html")
        self.wait_until_kept()
        manifest = browser.driver.execute_cdp_cmd("Page.getAppManifest", {})
        self.assertEqual(manifest["errors"], [])
        self.assertEqual(browser.driver.execute_cdp_cmd("Page.getInstallabilityErrors", {}),
                         {"installabilityErrors": []})
        for size in (192, 512):  # the icons the manifest names, at their sizes
            header = pngfile.chunks(os.path.join(SITE, f"kaleidoscope-{size}.png"))[0][1]
            self.assertEqual(struct.unpack(">II", header[:8]), (size, size))

    def test_a_new_build_replaces_the_kept_copy(self):
        """A build is a new worker (its version is the files' hash, written into it by the web
        build): the next visit takes it, and its copy is the only one left."""
        folder = tempfile.mkdtemp(prefix="site-")
        self.addCleanup(shutil.rmtree, folder, ignore_errors=True)
        shutil.copytree(SITE, folder, dirs_exist_ok=True)
        site = Site(folder)
        self.addCleanup(site.close)
        browser = self.browser
        browser.open(site.url + "index.html")
        self.wait_until_kept()
        first = self.kept_copies()
        self.assertEqual(len(first), 1)
        self.assertNotIn("@version@", first[0])

        # The next build: another page text, another version.
        index = os.path.join(folder, "index.html")
        with open(index, encoding="utf-8") as page:
            text = page.read()
        with open(index, "w", encoding="utf-8") as page:
            page.write(text.replace("</main>", '<p id="next">The next build.</p></main>'))
        worker = os.path.join(folder, "service-worker.js")
        with open(worker, encoding="utf-8") as f:
            text = f.read()
        version = first[0].removeprefix("discs-clouds-")
        with open(worker, "w", encoding="utf-8") as f:
            f.write(text.replace(version, "next" + version))
        browser.open(site.url + "index.html")
        wait_until(lambda: self.kept_copies() == ["discs-clouds-next" + version], 60,
                   "the next build's copy alone")
        site.close()
        browser.open(site.url + "index.html")
        self.assertEqual(browser.element("next").text, "The next build.")

    def test_a_dropped_connection_after_a_new_build_never_runs_two_builds_together(self):
        """A page of the next build whose module's connection drops: it says so, and does not
        run the next build's script with the kept build's module."""
        folder = tempfile.mkdtemp(prefix="site-")
        self.addCleanup(shutil.rmtree, folder, ignore_errors=True)
        shutil.copytree(SITE, folder, dirs_exist_ok=True)
        dropping = threading.Event()
        site = Site(folder, dropped=lambda path: dropping.is_set() and ".wasm" in path)
        self.addCleanup(site.close)
        browser = self.browser
        browser.open(site.url + "discs.html?--window")
        browser.wait_for_frames(3)
        self.wait_until_kept()
        version = self.kept_copies()[0].removeprefix("discs-clouds-")

        # The next build, as scripts/build-web writes it: its version in the worker and the
        # program pages; the module's connection then drops.
        for name in ("service-worker.js", "discs.html"):
            path = os.path.join(folder, name)
            with open(path, encoding="utf-8") as f:
                text = f.read()
            self.assertIn(version, text)
            with open(path, "w", encoding="utf-8") as f:
                f.write(text.replace(version, "next" + version))
        dropping.set()
        # What the browser's own cache holds of the first build goes, as it does in time.
        browser.driver.execute_cdp_cmd("Network.clearBrowserCache", {})
        browser.open(site.url + "discs.html?--window")
        self.assertEqual(browser.run("return document.body.dataset.build"), "next" + version)
        text, _ = self.note()
        self.assertEqual(text, "discs could not be loaded: discs.wasm did not arrive (the server "
                               "could not be reached).")
        self.assertEqual(browser.frames(), 0, "nothing drawn")
        self.assertEqual(self.kept_copies(), ["discs-clouds-" + version],
                         "the kept build stays whole until the next one has all its files")

        # The connection back: the next build draws, and its copy replaces the first.
        dropping.clear()
        browser.open(site.url + "discs.html?--window")
        browser.wait_for_frames(3)
        wait_until(lambda: self.kept_copies() == ["discs-clouds-next" + version], 60,
                   "the next build's copy alone")
        # The browser's own reports of the dropped module, and no other.
        self.assertTrue(all(".wasm" in error for error in browser.errors()), browser.errors())
        browser.console = []

    def test_the_sites_own_address_opens_without_the_server(self):
        browser = self.browser
        url = self.own_site.url
        browser.open(url)
        self.wait_until_kept()
        self.own_site.close()
        for address in (url, url + "./", url + "index.html"):
            with self.subTest(address=address):
                browser.open(address)
                wait_until(lambda: browser.driver.find_elements(By.CSS_SELECTOR, 'a[href="discs.html"]'),
                           30, "the site's index")

    def test_a_second_visit_draws_without_the_server(self):
        browser = self.browser
        url = self.own_site.url
        browser.open(url + "discs.html?--window")
        browser.wait_for_frames(3)
        self.wait_until_kept()
        self.own_site.close()
        for page in ("discs.html?--window", "clouds.html?--window"):  # clouds never visited
            with self.subTest(page=page):
                browser.open(url + page)
                browser.wait_for_frames(10)
                self.picture_until(lambda p: len(colours(p[2])) > 40 and mirror_mismatch(*p) < 0.03,
                                   "the kaleidoscope without the server")
        self.assertEqual(browser.errors(), [])


if __name__ == "__main__":
    unittest.main()


# A battery of the test's own in place of the browser's (the Battery Status API): it starts
# discharging, and window.testBattery.plugIn() puts it on mains, as the browser tells a page.
FAKE_BATTERY = """
(() => {
  const battery = new EventTarget();
  battery.charging = false;
  battery.level = 0.5;
  window.testBattery = {
    plugIn() { battery.charging = true; battery.dispatchEvent(new Event("chargingchange")); },
  };
  Object.defineProperty(Navigator.prototype, "getBattery",
                        {value: () => Promise.resolve(battery), configurable: true});
})();
"""


class CostAndMotion(WebCase):
    """The page's pause, its frame rate, its battery and reduced motion."""

    def page_rate(self, seconds):
        """Frames a second over `seconds` of the page's clock."""
        browser = self.browser
        first = browser.run("return [Module.page.frames, performance.now()]")
        browser.next_frames(int(seconds * 60))
        last = browser.run("return [Module.page.frames, performance.now()]")
        return (last[0] - first[0]) / ((last[1] - first[1]) / 1000.0)

    def held(self):
        """Whether no frame is drawn over thirty of the browser's own frames (after the one
        begun before the look)."""
        browser = self.browser
        browser.next_frames(5)
        before = browser.frames()
        browser.next_frames(30)
        return browser.frames() == before

    def with_battery(self):
        added = self.browser.driver.execute_cdp_cmd("Page.addScriptToEvaluateOnNewDocument",
                                                    {"source": FAKE_BATTERY})
        self.addCleanup(self.browser.driver.execute_cdp_cmd,
                        "Page.removeScriptToEvaluateOnNewDocument",
                        {"identifier": added["identifier"]})

    def test_a_device_that_asks_for_reduced_motion_starts_paused_with_play_in_view(self):
        browser = self.browser
        browser.driver.execute_cdp_cmd("Emulation.setEmulatedMedia", {
            "features": [{"name": "prefers-reduced-motion", "value": "reduce"}]})
        self.addCleanup(browser.driver.execute_cdp_cmd, "Emulation.setEmulatedMedia",
                        {"features": []})
        browser.open(self.site.url + "discs.html?--window")
        wait_until(lambda: browser.frames() >= 1, 60, "the first frame")
        self.assertTrue(wait_until(self.held, 30, "the picture to stand"))
        play = browser.driver.find_element(By.CSS_SELECTOR, '#controls button[aria-label="Play"]')
        self.assertTrue(play.is_displayed(), "the play control in view")
        self.assertTrue(browser.element("motion-note").is_displayed())
        self.assertIn("reduced motion", browser.element("motion-note").text)
        browser.next_frames(240)  # four seconds: the controls do not go away by themselves
        self.assertTrue(play.is_displayed())

        play.click()
        browser.wait_for_frames(5)
        self.assertFalse(browser.element("motion-note").is_displayed())
        self.assertEqual(browser.element("pause").get_attribute("aria-label"), "Pause")
        # Pause again from the control: the picture stands, and the control says Play.
        browser.element("pause").click()
        self.assertTrue(wait_until(self.held, 30, "the picture to stand"))
        self.assertEqual(browser.element("pause").get_attribute("aria-label"), "Play")
        self.assertEqual(browser.errors(), [])

    def test_on_battery_the_page_draws_half_the_frames_or_none_until_the_mains(self):
        browser = self.browser
        self.with_battery()
        browser.open(self.site.url + "discs.html?--window&--frame-rate=20")
        browser.wait_for_frames(3)
        self.assertLessEqual(self.page_rate(3.0), 10 * 1.05)

        browser.open(self.site.url + "clouds.html?--window&--on-battery=pause")
        wait_until(lambda: browser.frames() >= 1, 60, "the first frame")
        self.assertTrue(wait_until(self.held, 30, "the picture to stand on battery"))
        browser.run("testBattery.plugIn()")
        browser.wait_for_frames(5, timeout=30)  # the supply is looked at every five seconds
        self.assertEqual(browser.errors(), [])


class HiddenPage(WebCase):
    """A page the browser does not show (its window minimised): no frames until it is shown."""

    def test_a_hidden_page_draws_nothing_and_goes_on_when_shown(self):
        browser = self.browser
        browser.open(self.site.url + "discs.html?--window")
        browser.wait_for_frames(5)
        browser.driver.minimize_window()
        wait_until(lambda: browser.run("return document.visibilityState") == "hidden", 30,
                   "the page hidden")
        # A frame begun before the page was hidden may still end.
        def still():
            before = browser.frames()
            time.sleep(0.5)
            return browser.frames() == before
        wait_until(still, 30, "the frames to stop")
        before = browser.frames()
        time.sleep(2.0)
        self.assertEqual(browser.frames(), before, "frames drawn while hidden")
        browser.driver.maximize_window()
        browser.wait_for_frames(10, timeout=30)
        self.assertEqual(browser.errors(), [])
