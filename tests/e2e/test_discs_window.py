"""discs as a user starts and ends it: the start-up question, windowed and full screen."""

import os
import shutil
import subprocess
import tempfile
import unittest

from harness import STARTING, EndToEnd, program_path, wait_until

QUESTION = ("Start FullScreen?", "Would You Like To Run In Fullscreen Mode?")


class WindowedStart(EndToEnd):
    def test_no_gives_a_632_by_576_window_at_the_top_left_that_draws_and_escape_ends_it(self):
        discs = self.launch()
        window = discs.start(full_screen=False)
        self.assertEqual(discs.boxes(), [QUESTION])
        x, y, width, height = self.server.geometry(window)
        self.assertEqual((width, height), (632, 576))
        self.assertEqual((x, y), (0, 0))
        discs.wait_for_frames(10)
        # The stage draws into the whole client area, not the nominal 640 × 640.
        self.assertEqual(discs.status()["viewport"], (0, 0, 632, 576))
        self.assertTrue(any(e == ("cursor", "hidden") for e in discs.events()) is False)

        discs.keys("Escape", window=window)
        self.assertExits(discs, 0)
        self.assertEqual(discs.boxes(), [QUESTION], "no other box on the way out")


class FullScreenWhereTheDisplayOffersIt(EndToEnd):
    screen = "1024x768x24"

    def test_yes_gives_a_full_screen_window_without_cursor_and_escape_gives_the_desktop_back(self):
        discs = self.launch()
        window = discs.start(full_screen=True)
        self.assertEqual(self.server.geometry(window), (0, 0, 1024, 768))
        discs.wait_for_frames(5)
        self.assertEqual(discs.status()["viewport"], (0, 0, 1024, 768))
        events = discs.events()
        self.assertIn(("cursor", "hidden"), events)
        self.assertIn(("fullscreen", "on"), events)

        discs.keys("Escape", window=window)
        self.assertExits(discs, 0)
        self.assertEqual(discs.events()[-1], ("cursor", "shown"), "the cursor is back at the end")
        self.assertEqual(self.server.screen_size(), (1024, 768))
        self.assertEqual(discs.boxes(), [QUESTION])


class FullScreenWhereTheDisplayRefusesIt(EndToEnd):
    screen = "1280x1024x24"  # no 1024 × 768 mode on this screen

    def test_yes_warns_and_opens_a_window_with_a_1024_by_768_client_area(self):
        discs = self.launch()
        discs.answer_box("Start FullScreen?", "Return")
        discs.answer_box("Error", "Return")
        self.assertEqual(discs.boxes(),
                         [QUESTION, ("Error", "Mode Switch Failed.\nRunning In Windowed Mode.")])
        window = discs.main_window()
        _, _, width, height = self.server.geometry(window)
        self.assertEqual((width, height), (1024, 768))
        discs.wait_for_frames(5)
        self.assertNotIn(("cursor", "hidden"), discs.events())
        discs.keys("Escape", window=window)
        self.assertExits(discs, 0)


class ToggleWhereTheDisplayRefusesTheMode(EndToEnd):
    screen = "1280x1024x24"  # no 640 × 640 mode, which F1 asks for after a windowed start

    def test_f1_warns_opens_a_640_by_640_window_and_the_next_f1_asks_for_a_window_again(self):
        discs = self.launch()
        first = discs.start(full_screen=False)
        discs.wait_for_frames(3)

        def rebuilt(old):
            return wait_until(lambda: [w for w in self.server.find_window("PepperCrumb")
                                       if w != old], STARTING, "the rebuilt window")[0]

        discs.keys("F1", window=first)
        discs.answer_box("Error", "Return")
        self.assertEqual(discs.boxes()[1:], [("Error", "Mode Switch Failed.\nRunning In Windowed Mode.")])
        second = rebuilt(first)
        self.assertEqual(self.server.geometry(second)[2:], (640, 640))
        discs.wait_for_frames(3)
        self.assertEqual(discs.status()["viewport"], (0, 0, 640, 640))
        self.assertNotIn(("cursor", "hidden"), discs.events())

        # Still set to full screen, so this toggle asks for the windowed start's window.
        discs.keys("F1", window=second)
        third = rebuilt(second)
        self.assertEqual(self.server.geometry(third)[2:], (632, 576))
        discs.wait_for_frames(3)
        self.assertEqual(len(discs.boxes()), 2, "no box for the windowed mode")
        discs.keys("Escape", window=third)
        self.assertExits(discs, 0)


class ClosingTheWindow(EndToEnd):
    window_manager = True

    def test_closing_through_the_window_manager_ends_the_program_with_zero(self):
        discs = self.launch()
        window = discs.start()
        discs.wait_for_frames(5)
        # The window manager asks the program to close the window, as its close box does.
        self.server.run(["wmctrl", "-i", "-c", str(window)])
        self.assertExits(discs, 0)


class WithoutADisplay(unittest.TestCase):
    def test_the_program_says_so_in_one_sentence_and_fails_before_any_box(self):
        env = {"PATH": os.environ.get("PATH", "/usr/bin:/bin")}
        result = subprocess.run([program_path("discs")], env=env, capture_output=True, text=True,
                                timeout=STARTING)
        self.assertNotEqual(result.returncode, 0)
        self.assertEqual(result.stderr.count("\n"), 1, result.stderr)
        self.assertIn("no display", result.stderr)
        self.assertEqual(result.stdout, "")

    def test_a_display_that_cannot_be_opened_is_one_line_with_the_reason(self):
        """One line, ours, naming what could not be opened and why (after ': ', SDL's own
        words where SDL failed), and nothing from a library that SDL tried on its way: no
        display of that number, a video driver that draws nowhere or does not exist, and a
        Wayland display with no XDG_RUNTIME_DIR to find it in."""
        runtime = tempfile.mkdtemp(prefix="runtime-")
        self.addCleanup(shutil.rmtree, runtime, ignore_errors=True)
        cases = [
            ({"DISPLAY": ":9999"}, "discs: the display :9999 cannot be opened: "),
            ({"DISPLAY": ":9999", "SDL_VIDEODRIVER": "dummy"},
             "discs: SDL's video driver dummy (SDL_VIDEODRIVER) shows nothing on a display.\n"),
            ({"DISPLAY": ":9999", "SDL_VIDEODRIVER": "offscreen"},
             "discs: SDL's video driver offscreen (SDL_VIDEODRIVER) shows nothing on a display.\n"),
            ({"DISPLAY": ":9999", "SDL_VIDEODRIVER": "nonsense"},
             "discs: SDL's video driver nonsense (SDL_VIDEODRIVER) cannot open a display: "),
            ({"WAYLAND_DISPLAY": "nowhere"},
             "discs: the Wayland display nowhere cannot be opened: XDG_RUNTIME_DIR is not set.\n"),
            ({"DISPLAY": ":9999", "SDL_VIDEODRIVER": "wayland"},
             "discs: the Wayland display wayland-0 cannot be opened: XDG_RUNTIME_DIR is not set.\n"),
            ({"WAYLAND_DISPLAY": "nowhere", "XDG_RUNTIME_DIR": runtime},
             "discs: the display nowhere cannot be opened: "),
        ]
        for extra, said in cases:
            with self.subTest(env=extra):
                # No session bus (SDL would start one), and the sanitizer build's settings.
                env = {"PATH": os.environ.get("PATH", "/usr/bin:/bin"),
                       "DBUS_SESSION_BUS_ADDRESS": "disabled:", **extra,
                       **{name: os.environ[name] for name in ("ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS")
                          if name in os.environ}}
                result = subprocess.run([program_path("discs"), "--window"], env=env,
                                        capture_output=True, text=True, timeout=STARTING)
                self.assertEqual(result.returncode, 1, result.stderr)
                self.assertEqual(result.stdout, "")
                self.assertEqual(result.stderr.count("\n"), 1, result.stderr)
                self.assertTrue(result.stderr.startswith(said), result.stderr)
                if not said.endswith("\n"):
                    self.assertGreater(len(result.stderr.strip()), len(said), "SDL's reason after it")


if __name__ == "__main__":
    unittest.main()
