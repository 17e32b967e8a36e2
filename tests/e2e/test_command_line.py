"""The command line end to end: the answers that need no display, the start-up question
answered in advance, the keys' state from the first frame, and the termination signals in
every place a program draws."""

import os
import signal
import subprocess
import time
import unittest

import pngfile
import symmetry
from harness import ANSWERING, STARTING, EndToEnd, other_window, program_path, wait_until

# (program, arguments, exit code, what stdout starts with, the first line on stderr)
ANSWERS = [
    ("discs", ["--help"], 0, "Usage: discs [OPTION]...\n", None),
    ("clouds", ["--help"], 0, "Usage: clouds [OPTION]...\n", None),
    ("discs", ["--version"], 0, "discs 1.0.0\n", None),
    ("clouds", ["--window", "--version"], 0, "clouds 1.0.0\n", None),
    ("discs", ["--bogus"], 2, "", "discs: unknown option '--bogus'"),
    ("clouds", ["--glow"], 2, "", "clouds: unknown option '--glow'"),
    ("discs", ["--layout"], 2, "", "discs: option '--layout' needs a value"),
    ("discs", ["--layout", "8"], 2, "", "discs: option '--layout' takes 1 to 7, not '8'"),
    ("clouds", ["--layout=0"], 2, "", "clouds: option '--layout' takes 1 to 7, not '0'"),
    ("discs", ["--window-id", "zz"], 2, "",
     "discs: option '--window-id' takes an X window id (decimal or 0x-hex), not 'zz'"),
    ("discs", ["--window", "--root"], 2, "", "discs: options '--window' and '--root' exclude each other"),
    ("clouds", ["snapshot.png"], 2, "", "clouds: unexpected argument 'snapshot.png'"),
]


class Answers(unittest.TestCase):
    def test_help_version_and_bad_lines_are_answered_without_a_display(self):
        env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY")}
        for name, args, code, out, err in ANSWERS:
            with self.subTest(program=name, args=args):
                run = subprocess.run([program_path(name), *args], env=env, capture_output=True,
                                     text=True, timeout=STARTING)
                self.assertEqual(run.returncode, code, run.stderr)
                if code == 0:
                    self.assertTrue(run.stdout.startswith(out), run.stdout)
                    self.assertEqual(run.stderr, "")
                else:
                    # One line naming the fault, then the usage; nothing on stdout.
                    self.assertEqual(run.stdout, "")
                    first, rest = run.stderr.split("\n", 1)
                    self.assertEqual(first, err)
                    self.assertTrue(rest.startswith(f"Usage: {name} [OPTION]...\n"), rest)
        usage = subprocess.run([program_path("discs"), "--help"], capture_output=True, text=True,
                               timeout=STARTING).stdout
        for option in ("--window", "--fullscreen", "--layout N", "--no-mirror", "--glow", "--root",
                       "--window-id ID", "--help", "--version"):
            self.assertIn(option, usage)
        self.assertNotIn("--glow", subprocess.run([program_path("clouds"), "--help"],
                                                  capture_output=True, text=True, timeout=STARTING).stdout)


class StartState(EndToEnd):
    """The start-up question answered in advance, and the keys' state from the first frame."""

    def test_window_asks_nothing_opens_the_632_by_576_window_and_f1_still_toggles(self):
        run = self.launch("discs", "--window")
        window = run.main_window()
        run.wait_for_frames(3)
        self.assertEqual(run.boxes(), [], "no question")
        self.assertEqual(self.server.geometry(window)[2:], (632, 576))
        self.assertEqual(run.status()["viewport"], (0, 0, 632, 576))
        self.assertEqual(run.status()["screen_saver"], 0, "SDL keeps the screen saver off")
        # F1 asks for a 640 × 640 full-screen mode, which this screen does not offer.
        run.keys("F1", window=window)
        run.answer_box("Error", "Return")
        self.assertEqual(run.boxes(), [("Error", "Mode Switch Failed.\nRunning In Windowed Mode.")])
        rebuilt = wait_until(lambda: [w for w in self.server.find_window("PepperCrumb") if w != window],
                             30, "the rebuilt window")[0]
        wait_until(lambda: self.server.geometry(rebuilt)[2:] == (640, 640), STARTING, "a 640 × 640 client")
        run.keys("Escape", window=rebuilt)
        self.assertExits(run, 0)

    def test_light_composes_every_mirrored_frame_in_a_window_and_exact_is_the_default(self):
        # (arguments, composed frames expected); the light way copies its first wedge into a
        # texture once a frame, and the wedge angle shows in the triangles it draws.
        for args, composed in [(["--light", "--layout", "2"], True),
                               (["--light", "--no-mirror"], False),
                               (["--exact", "--layout", "2"], False)]:
            with self.subTest(args=args):
                run = self.launch("discs", "--window", *args)
                try:
                    run.wait_for_frames(5)
                    first, status = run.frames()[0], run.status()
                    if composed:
                        self.assertGreaterEqual(status["composed_copies"], status["swaps"] - 1)
                        self.assertLessEqual(status["plane_calls"], 1, "one drawing, clipped once")
                        self.assertAlmostEqual(first[2], 30.0, places=3)
                        # P saves the light frame: whole, and mirrored like any other once
                        # no glide of the scene's own is under way (one lasts two seconds).
                        mismatches = []
                        for number in range(1, 9):
                            run.keys("p")
                            snapshot = os.path.join(run.cwd, f"snap_632_x_576_{number}.png")
                            wait_until(lambda: os.path.exists(snapshot) and pngfile.is_whole(snapshot),
                                       30, snapshot)
                            mismatches.append(symmetry.mirror_mismatch(*pngfile.rgb(snapshot)))
                            if mismatches[-1] < 0.02:
                                break
                            time.sleep(0.5)
                        self.assertLess(min(mismatches), 0.02)
                        # The window F1 builds (640 × 640: the full-screen mode this screen
                        # lacks) draws the light way too.
                        window = run.main_window()
                        run.keys("F1", window=window)
                        run.answer_box("Error", "Return")
                        rebuilt = wait_until(
                            lambda: [w for w in self.server.find_window("PepperCrumb") if w != window],
                            30, "the rebuilt window")[0]
                        wait_until(lambda: run.status()["viewport"] == (0, 0, 640, 640), 30,
                                   "the rebuilt stage")
                        before = run.status()
                        run.wait_for_frames(5)
                        after = run.status()
                        self.assertGreaterEqual(after["composed_copies"] - before["composed_copies"],
                                                after["swaps"] - before["swaps"] - 1)
                        window = rebuilt
                    else:
                        window = None
                        self.assertEqual(status["composed_copies"], 0)
                    run.keys("Escape", window=window)
                    self.assertExits(run, 0)
                finally:
                    run.close()

    def test_layout_mirroring_and_glow_hold_from_the_first_frame(self):
        # (program, arguments, the first frame's wedge angle or None for the stage's own
        # choice, mirrored, the glow in use). The scene may glide to a layout of its own
        # choosing soon after: only the first frame is the command line's alone.
        cases = [
            ("discs", ["--layout", "1"], 36.0, True, False),
            ("discs", ["--layout=7"], 360 / 22, True, False),
            ("clouds", ["--layout", "7"], 360 / 22, True, False),
            ("clouds", ["--layout", "4", "--no-mirror"], 360 / 16, False, False),
            ("discs", ["--no-mirror"], None, False, False),
            ("discs", ["--glow", "--layout", "3"], 360 / 14, True, True),
            ("discs", [], None, True, False),
        ]
        for name, args, angle, mirrored, glow in cases:
            with self.subTest(program=name, args=args):
                run = self.launch(name, "--window", *args)
                try:
                    run.wait_for_frames(5)
                    first, status = run.frames()[0], run.status()
                    if angle is not None:
                        self.assertAlmostEqual(first[2], angle, places=3)
                    # A mirrored frame clips each wedge on both sides; the spy counts the
                    # frames whose mirroring differs from the frame before.
                    self.assertEqual(status["plane_calls"] > 1, mirrored)
                    self.assertEqual(status["mirror_changes"], 0)
                    self.assertEqual(status["composed_copies"], 0, "the exact way in a window")
                    if glow:
                        self.assertGreaterEqual(status["texture_copies"], status["swaps"] - 1,
                                                "the glow captures every frame")
                    else:
                        self.assertEqual(status["texture_copies"], 0)
                    run.keys("Escape")
                    self.assertExits(run, 0)
                finally:
                    run.close()


class FullScreenStart(EndToEnd):
    screen = "1024x768x24"

    def test_fullscreen_asks_nothing_and_takes_the_1024_by_768_mode(self):
        # (discs: clouds at 1024 × 768 ends now and then in the sanitizer build with a crash of
        # LeakSanitizer's own thread tracer on a busy machine, a fault of that runtime.)
        run = self.launch("discs", "--fullscreen")
        window = run.main_window()
        run.wait_for_frames(3)
        self.assertEqual(run.boxes(), [])
        events = [e for e in run.events() if e[0] in ("fullscreen", "cursor")]
        self.assertEqual(events, [("cursor", "hidden"), ("fullscreen", "on")])
        self.assertEqual(run.status()["viewport"], (0, 0, 1024, 768))
        run.keys("Escape", window=window)
        code = run.wait_exit()
        self.assertEqual(code, 0, run.output[1])
        self.assertEqual(run.events()[-1], ("cursor", "shown"))


class Signals(EndToEnd):
    """SIGTERM and SIGINT end the program with 0, in a window, full screen and in another
    program's window; after full screen the desktop's mode is back."""

    screen = "1024x768x24"

    def other_window(self):
        return other_window(self, "200x150+10+10")[1]

    def test_sigterm_and_sigint_end_every_place_with_zero(self):
        desktop = self.server.screen_size()
        for place in ("--window", "--fullscreen", "--root", "--window-id"):
            for sent in (signal.SIGTERM, signal.SIGINT):
                with self.subTest(place=place, signal=sent.name):
                    args = [place, str(self.other_window())] if place == "--window-id" else [place]
                    run = self.launch("discs", *args)
                    run.wait_for_frames(5)
                    run.process.send_signal(sent)
                    code = run.wait_exit()
                    self.assertEqual(code, 0, run.output[1])
                    self.assertEqual(run.output[1], "", "nothing to say")
                    full = ("fullscreen", "on") in run.events()
                    self.assertEqual(full, place == "--fullscreen")
                    self.assertEqual(self.server.screen_size(), desktop)


def processes_in_group(group):
    """The living processes (not zombies) of a process group: a program started in a session
    of its own and all it started."""
    found = []
    for pid in filter(str.isdigit, os.listdir("/proc")):
        try:
            with open(f"/proc/{pid}/stat") as f:
                fields = f.read().rsplit(")", 1)[1].split()
        except OSError:
            continue
        if fields[0] != "Z" and int(fields[2]) == group:
            found.append(int(pid))
    return found


class SignalsWhileABoxIsUp(EndToEnd):
    """SDL shows a box from a process of its own and waits for it: a termination signal still
    ends the program at once, with 0, and the box goes with it, however the program ends."""

    # (what brings the box up: program, arguments, the answer to the question first or None;
    # its caption)
    BOXES = [
        ("the start-up question", "discs", [], None, "Start FullScreen?"),
        ("an error", "discs_with_fault", ["create-window"], "Escape", "Error"),
        ("the mode-switch warning", "discs", ["--fullscreen"], None, "Error"),  # no 1024 × 768 here
    ]

    def box_up(self, name, args, caption, answer=None):
        run = self.launch(name, *args)
        if answer:
            run.answer_box("Start FullScreen?", answer)
        wait_until(lambda: any(box[0] == caption for box in run.boxes()), STARTING, f"the box {caption!r}")
        wait_until(lambda: self.server.find_window(caption), STARTING, f"the box {caption!r} on the screen")
        wait_until(lambda: len(processes_in_group(run.process.pid)) == 2, STARTING, "the box's own process")
        return run

    def test_sigterm_sigint_and_sighup_end_the_program_and_its_box(self):
        for what, name, args, answer, caption in self.BOXES:
            for sent in (signal.SIGTERM, signal.SIGINT, signal.SIGHUP):
                with self.subTest(box=what, signal=sent.name):
                    run = self.box_up(name, args, caption, answer)
                    run.process.send_signal(sent)
                    code = run.wait_exit()
                    self.assertEqual(code, 0, run.output[1])
                    wait_until(lambda: not processes_in_group(run.process.pid), ANSWERING,
                               "no process of ours")
                    wait_until(lambda: not self.server.find_window(caption), ANSWERING,
                               "no box on the screen")

    def test_a_killed_program_takes_its_box_along(self):
        for sent in (signal.SIGKILL, signal.SIGUSR1):  # one that cannot be handled, one we leave
            with self.subTest(signal=sent.name):
                run = self.box_up("discs", [], "Start FullScreen?")
                run.process.send_signal(sent)
                self.assertExits(run, -sent)
                wait_until(lambda: not processes_in_group(run.process.pid), ANSWERING,
                           "no process of ours")
                wait_until(lambda: not self.server.find_window("Start FullScreen?"), ANSWERING,
                           "no box on the screen")


class ABoxThatCannotBeShown(EndToEnd):
    """An X server with no font but its two built-in ones: SDL cannot draw a box on it, while
    windows and OpenGL work."""

    server_options = ("-fp", "built-ins")

    def test_the_question_is_said_on_stderr_and_answered_with_a_window(self):
        run = self.launch("discs")
        window = run.main_window()
        run.wait_for_frames(3)
        self.assertEqual(self.server.geometry(window)[2:], (632, 576), "the window of the answer No")
        self.assertEqual([e[0] for e in run.events()], ["box", "answer"], "a box tried, no display mode")
        run.keys("Escape", window=window)
        self.assertExits(run, 0)
        first, second, rest = run.output[1].split("\n", 2)
        self.assertTrue(first.startswith("discs: [Start FullScreen?] Would You Like To Run In "
                                         "Fullscreen Mode? (no box could be shown: "), first)
        self.assertEqual(second, "discs: the start-up question had no answer: starting in a window")
        self.assertEqual(rest, "")


if __name__ == "__main__":
    unittest.main()
