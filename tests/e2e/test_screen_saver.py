"""The programs as screen savers: drawing into another program's window (--window-id), into
the root window (--root), and as display modes of the real xscreensaver, which runs them only
for an unprivileged user (here nobody, through setpriv)."""

import os
import pwd
import re
import shutil
import signal
import subprocess
import tempfile
import time
import unittest

import rate_text
import symmetry
import xwd
from harness import (ANSWERING, BUILD, FIXED_TIME, PROGRAMS, SPY, STARTING, EndToEnd, Spy,
                     other_window, program_path, stacks, wait_until)


class OtherWindow(EndToEnd):
    def test_the_picture_fills_that_window_only_follows_its_size_and_ends_with_it(self):
        logo, area = other_window(self, "300x200+40+30")
        x, y, width, height = self.server.geometry(area)
        self.assertEqual((width, height), (300, 200))
        before = xwd.grab(self.server.display)

        run = self.launch("discs", "--window-id", hex(area))
        run.wait_for_frames(5)
        status = run.status()
        self.assertEqual(status["viewport"], (0, 0, 300, 200), "the stage at the window's size")
        self.assertEqual(status["screen_saver"], 1, "the system's screen saver left alone")
        self.assertEqual(run.events(), [], "no box, no cursor, no display mode")
        self.assertEqual(self.server.find_window("PepperCrumb"), [], "no window of its own")

        after = xwd.grab(self.server.display)
        self.assertEqual(outside(after, x, y, width, height), outside(before, x, y, width, height),
                         "nothing drawn outside the window")
        mirrored, inside = self.window_picture(x, y, width, height)
        self.assertGreater(len(symmetry.colours(inside.rgb, 7)), 10, "a kaleidoscope in the window")
        self.assertLess(mirrored, 0.02)

        # Its keys are its owner's: none reaches the program. (Not Escape: xlogo quits on it.)
        self.server.run(["xdotool", "windowfocus", "--sync", str(area)])
        self.server.run(["xdotool", "key", "--window", str(area), "p", "m", "s", "1", "F1"])
        self.server.run(["xdotool", "key", "p", "m", "s", "1", "F1"])
        run.wait_for_frames(5)
        self.assertIsNone(run.process.poll(), "still running")
        self.assertEqual(run.key_presses(), [])
        self.assertEqual([f for f in os.listdir(run.cwd) if f.startswith("snap_")], [])

        # It follows the window's size.
        top = self.server.find_window(logo.title)[0]
        self.server.run(["xdotool", "windowsize", str(top), "420", "260"])
        wait_until(lambda: run.status()["viewport"] == (0, 0, 420, 260), STARTING, "the new size")
        run.wait_for_frames(3)
        mirrored, _ = self.window_picture(*self.server.geometry(area))
        self.assertLess(mirrored, 0.02, "the picture centred in the resized window")

        # The window goes, and the program with it: quietly, with 0.
        logo.kill()
        self.assertExits(run, 0)
        self.assertEqual(run.output, ("", ""))

    def window_picture(self, x, y, width, height):
        """The least mirror mismatch of the window's picture over a few screenshots, and
        that picture."""
        return symmetry.least(
            lambda: xwd.grab(self.server.display).crop(x, y, width, height),
            lambda p: symmetry.mirror_mismatch(p.width, p.height, p.rgb), 0.02)

    def test_a_window_that_is_not_there_is_said_on_stderr_and_ends_with_1(self):
        missing = "0x1fffff0"
        cases = [
            (["--window-id", missing], {}, f"discs: there is no window {missing} to draw into"),
            (["--root"], {"XSCREENSAVER_WINDOW": missing}, f"discs: there is no window {missing} to draw into"),
            (["--root"], {"XSCREENSAVER_WINDOW": "zz"}, "discs: XSCREENSAVER_WINDOW is not a window id: 'zz'"),
        ]
        for args, env, said in cases:
            with self.subTest(args=args, env=env):
                run = self.launch("discs", *args, env=env)
                self.assertExits(run, 1)
                self.assertEqual(run.output, ("", said + "\n"))
                self.assertEqual(run.events(), [], "no box")

    def test_root_without_xscreensaver_window_draws_on_the_root_window(self):
        run = self.launch("clouds", "--root")
        run.wait_for_frames(5)
        width, height = self.server.screen_size()
        self.assertEqual(run.status()["viewport"], (0, 0, width, height))
        mirrored, screen = symmetry.least(
            lambda: xwd.grab(self.server.display),
            lambda p: symmetry.mirror_mismatch(p.width, p.height, p.rgb), 0.02)
        self.assertGreater(len(symmetry.colours(screen.rgb)), 10)
        self.assertLess(mirrored, 0.02)
        run.process.send_signal(signal.SIGTERM)
        self.assertExits(run, 0)
        self.assertEqual(run.output, ("", ""))


class TestWindow:
    """A window of the test's own (x_window), plain or input-only, which the test destroys when
    it chooses."""

    def __init__(self, case, geometry="300x200", input_only=False):
        args = [program_path("x_window"), *(["--input-only"] if input_only else []), geometry]
        self.process = subprocess.Popen(args, env=case.server.env(), stdin=subprocess.PIPE,
                                        stdout=subprocess.PIPE, text=True)
        case.addCleanup(self.close)
        self.id = self.process.stdout.readline().strip()

    def destroy(self):
        self.process.stdin.write("destroy\n")
        self.process.stdin.flush()
        self.process.stdout.readline()

    def unmap(self):
        self.process.stdin.write("unmap\n")
        self.process.stdin.flush()
        self.process.stdout.readline()

    def close(self):
        self.process.kill()
        self.process.wait()
        self.process.stdin.close()
        self.process.stdout.close()


class ForeignWindows(EndToEnd):
    """Windows to draw into that are wrong, or go away at any moment: one line of ours on stderr
    and 1 for a window that cannot be drawn into, a quiet 0 for one that went, and never Xlib's
    own report of an X error."""

    def ends(self, args, env=None, destroy=None, after=None):
        """Runs discs on the window; its exit status and stderr."""
        run = self.launch("discs", *args, env=env)
        if after is not None:
            time.sleep(after)
            destroy()
        code = run.wait_exit()
        self.assertNotIn("X Error", run.output[1])
        self.assertEqual(run.events(), [e for e in run.events() if e[0] == "destroyed"], "no box")
        return code, run.output[1]

    def test_a_window_that_cannot_be_drawn_into_is_one_line_and_1(self):
        said = "discs: Error Creating OpenGL Window: the window takes input only: nothing can be drawn into it\n"
        for place in ("--window-id", "--root"):
            with self.subTest(place=place):
                window = TestWindow(self, input_only=True)
                if place == "--root":
                    result = self.ends(["--root"], env={"XSCREENSAVER_WINDOW": window.id})
                else:
                    result = self.ends(["--window-id", window.id])
                self.assertEqual(result, (1, said))
        nobody = "0x1fffff0"
        self.assertEqual(self.ends(["--window-id", nobody]),
                         (1, f"discs: there is no window {nobody} to draw into\n"))

    def test_a_window_that_goes_at_any_step_of_taking_it_on_ends_the_program_quietly(self):
        # The spy destroys it right before the program's call, so each step is met for sure.
        for _ in range(3):
            for moment in ("adopt", "context", "current", "frame"):
                with self.subTest(moment=moment):
                    window = TestWindow(self)
                    env = {"KALEIDOSCOPE_SPY_DESTROY": f"{moment}:{window.id}"}
                    self.assertEqual(self.ends(["--window-id", window.id], env=env), (0, ""))

    def test_a_window_that_goes_as_a_frame_begins_ends_the_program_in_that_frame(self):
        # The spy destroys it as the second frame begins (its first glClear), after the program
        # has looked for its going. Mesa's software rasteriser then asks the gone window's size,
        # and would draw the frame at whatever size it was left with, and crash now and then.
        window = TestWindow(self)
        run = self.launch("discs", "--window-id", window.id,
                          env={"KALEIDOSCOPE_SPY_DESTROY": f"drawing:{window.id}"})
        self.assertExits(run, 0)
        self.assertEqual(run.output, ("", ""))
        self.assertEqual(run.swaps(), 1, "nothing drawn past the window's going")

    def test_a_window_that_goes_soon_after_the_start_ends_the_program_quietly(self):
        # Gone before the program looked, the window is nobody's: one line and 1. Gone after,
        # the program ends with 0 and says nothing. Which of the two depends on the machine's
        # pace; a raw X error or any other end is wrong either way.
        for _ in range(3):
            for after in (0, 0.05, 0.2, 1.0):
                with self.subTest(after=after):
                    window = TestWindow(self)
                    result = self.ends(["--window-id", window.id], destroy=window.destroy, after=after)
                    self.assertIn(result, [(0, ""), (1, f"discs: there is no window {window.id} to draw into\n")])

    def test_a_window_hidden_and_then_destroyed_ends_the_program_quietly(self):
        # Hidden, the window leaves the program waiting for messages; its end must still be a
        # quiet 0, not an X error about the window that went.
        for _ in range(3):
            window = TestWindow(self)
            run = self.launch("discs", "--window-id", window.id)
            run.wait_for_frames()
            window.unmap()
            time.sleep(0.5)  # time to go to sleep; the end is the same if it has not
            window.destroy()
            self.assertExits(run, 0)
            self.assertEqual(run.output[1], "")


def outside(picture, x, y, width, height):
    """The picture's bytes with the rectangle left out."""
    rows = []
    for row in range(picture.height):
        line = picture.rgb[3 * row * picture.width:3 * (row + 1) * picture.width]
        if y <= row < y + height:
            line = line[:3 * x] + line[3 * (x + width):]
        rows.append(line)
    return b"".join(rows)


NOBODY = pwd.getpwnam("nobody")


@unittest.skipUnless(os.getuid() == 0 and shutil.which("xscreensaver") and shutil.which("setpriv"),
                     "needs root (to become nobody), xscreensaver and setpriv")
class AsNobody(EndToEnd):
    """xscreensaver refuses to launch display modes as root: it runs as nobody, with a home of
    its own. The programs and the spy are copied where nobody can run them."""


    def setUp(self):
        super().setUp()
        self.folder = tempfile.mkdtemp(prefix="screen-saver-")
        self.addCleanup(shutil.rmtree, self.folder, ignore_errors=True)
        os.chmod(self.folder, 0o755)
        self.home = self.own_folder("home")
        self.spies = {name: Spy(self.own_folder(f"spy-{name}")) for name in PROGRAMS}
        self.paths = {}
        for name in PROGRAMS:
            self.paths[name] = shutil.copy(program_path(name), self.folder)
        self.spy = shutil.copy(SPY, self.folder)
        # The sanitizer's list of known leaks is where nobody can read it (scripts/test).
        self.env = self.server.env(HOME=self.home)

    def spied(self, name, still=True):
        """The words that run the copied program with the spy, its frame clock standing still
        unless told: every frame is the same picture, so a grab of the screen is of a whole
        frame even where the program draws into the visible buffer, and what it measures holds
        of that one picture."""
        return (f"env LD_PRELOAD={self.spy} KALEIDOSCOPE_SPY={self.spies[name].spy_folder} "
                f"KALEIDOSCOPE_TIME={FIXED_TIME} {'KALEIDOSCOPE_STILL=1 ' if still else ''}"
                f"{self.paths[name]}")

    def start_daemon(self, lines, selected=0):
        """xscreensaver with these display modes, the one numbered selected chosen."""
        with open(os.path.join(self.home, ".xscreensaver"), "w") as f:
            f.write(f"mode: one\nselected: {selected}\ntimeout: 0:30:00\nlock: False\n"
                    "splash: False\nfade: False\nunfade: False\n"
                    "programs: " + " \\n\\\n  ".join(lines) + " \\n\n")
        os.chown(os.path.join(self.home, ".xscreensaver"), NOBODY.pw_uid, NOBODY.pw_gid)
        self.start_daemon_as_it_is()

    def programs_by_name(self):
        """A folder of the programs under their own names, each running the copy with the spy:
        what a line of xscreensaver's that names a program alone runs, with it on the PATH."""
        folder = os.path.join(self.folder, "by-name")
        if not os.path.exists(folder):
            os.mkdir(folder)
            for name in PROGRAMS:
                script = os.path.join(folder, name)
                with open(script, "w") as f:
                    f.write(f'#!/bin/sh\nexec {self.spied(name)} "$@"\n')
                os.chmod(script, 0o755)
            os.chmod(folder, 0o755)
        return folder

    def start_daemon_as_it_is(self):
        """xscreensaver with the user's preferences as they are."""
        self.log = open(os.path.join(self.folder, "xscreensaver.log"), "w")
        self.addCleanup(self.log.close)
        self.daemon = subprocess.Popen(self.as_nobody("xscreensaver", "-no-splash", "-verbose"),
                                       env=self.env, cwd=self.home, stdout=self.log,
                                       stderr=subprocess.STDOUT, start_new_session=True)
        self.addCleanup(self.stop_daemon)
        wait_until(lambda: self.command("-time").returncode == 0, STARTING, "xscreensaver")

    def own_folder(self, name):
        path = os.path.join(self.folder, name)
        os.mkdir(path)
        os.chown(path, NOBODY.pw_uid, NOBODY.pw_gid)
        return path

    def as_nobody(self, *command):
        return ["setpriv", "--reuid=nobody", "--regid=nogroup", "--clear-groups", *command]

    def command(self, *args):
        return subprocess.run(self.as_nobody("xscreensaver-command", *args), env=self.env,
                              capture_output=True, text=True, timeout=STARTING)

    def stop_daemon(self):
        self.command("-exit")
        try:
            self.daemon.wait(timeout=10)
        except subprocess.TimeoutExpired:
            pass
        try:
            os.killpg(self.daemon.pid, signal.SIGKILL)  # and whatever it launched
        except ProcessLookupError:
            pass
        self.daemon.wait()
        for name in PROGRAMS:
            for pid in self.running(name):
                os.kill(pid, signal.SIGKILL)

    def running(self, name):
        """Process ids of the copied program that are alive (not zombies)."""
        found = []
        for pid in filter(str.isdigit, os.listdir("/proc")):
            try:
                with open(f"/proc/{pid}/cmdline", "rb") as f:
                    argv = f.read().split(b"\0")
                with open(f"/proc/{pid}/stat") as f:
                    state = f.read().rsplit(")", 1)[1].split()[0]
            except OSError:
                continue
            if argv[0].decode() == self.paths[name] and state != "Z":
                found.append(int(pid))
        return found

    @staticmethod
    def command_line(pid):
        with open(f"/proc/{pid}/cmdline", "rb") as f:
            return [word.decode() for word in f.read().split(b"\0")[:-1]]

    @staticmethod
    def environment(pid):
        with open(f"/proc/{pid}/environ", "rb") as f:
            return dict(v.decode().split("=", 1) for v in f.read().split(b"\0") if b"=" in v)


class Activating(AsNobody):
    """Display modes run and ended through xscreensaver's own command."""

    def daemon_said(self):
        with open(self.log.name) as f:
            return f.read()

    def waiting_on_the_daemon(self, predicate, timeout, what):
        """wait_until, with the end of what the daemon said in a failure's message."""
        try:
            return wait_until(predicate, timeout, what)
        except AssertionError as failure:
            raise AssertionError(f"{failure}; xscreensaver said {self.daemon_said()[-3000:]!r}") from None

    def activate(self, number, name):
        """Runs the number-th display mode and waits for its frames; its process id."""
        for kind in ("status", "frames"):
            try:
                os.remove(os.path.join(self.spies[name].spy_folder, kind))
            except FileNotFoundError:
                pass
        self.assertEqual(self.command("-select", str(number)).returncode, 0)
        pids = self.waiting_on_the_daemon(lambda: self.running(name), STARTING,
                                          f"{name} under xscreensaver")
        self.waiting_on_the_daemon(lambda: self.spies[name].swaps() >= 5, STARTING,
                                   f"{name}'s frames")
        return pids[0]

    def deactivate(self, name):
        """Ends the display mode: our process goes, as a display mode ends, by itself and with
        0 (the daemon's log names a display mode that ends with another status or a signal)."""
        self.assertEqual(self.command("-deactivate").returncode, 0)
        try:
            self.waiting_on_the_daemon(lambda: not self.running(name), ANSWERING, f"{name} to end")
        except AssertionError as failure:
            threads = "".join(stacks(pid) for pid in self.running(name))
            raise AssertionError(f"{failure}; its threads: {threads}") from None
        ends = re.findall(r"child pid \d+ \(.*\) (?:exited abnormally with status [1-9]|"
                          r"unexpectedly terminated|stopped|died).*", self.daemon_said())
        self.assertEqual(ends, [], f"how {name} ended")


class UnderXScreenSaver(Activating):
    def setUp(self):
        super().setUp()
        # The programs as xscreensaver runs them, discs told to draw the exact way, and discs
        # with the options xscreensaver's settings may add (its clock running, for a rate).
        self.start_daemon([f"GL: {self.spied(name)} --root" for name in PROGRAMS] +
                          [f"GL: {self.spied('discs')} --root --exact",
                           f"GL: {self.spied('discs', still=False)} -root -fps -install -visual default"])

    def test_each_program_runs_on_xscreensavers_window_and_goes_when_it_is_deactivated(self):
        width, height = self.server.screen_size()
        for number, name in enumerate(PROGRAMS, 1):
            with self.subTest(program=name):
                pid = self.activate(number, name)
                self.assertEqual(self.command_line(pid), [self.paths[name], "--root"])
                window = int(self.environment(pid)["XSCREENSAVER_WINDOW"], 16)
                self.assertEqual(self.server.geometry(window), (0, 0, width, height))
                self.assertEqual(os.stat(f"/proc/{pid}").st_uid, NOBODY.pw_uid)
                status = self.spies[name].status()
                self.assertEqual(status["viewport"], (0, 0, width, height), "filling the screen")
                self.assertEqual(status["screen_saver"], 1)
                # Neither way named: each frame draws the way that costs less. On a screen up
                # to 1920 × 1080 that is the light way for clouds, and for discs from 16 wedges
                # on (below, drawing the discs again for every wedge costs less).
                self.assertLessEqual(width * height, 1920 * 1080)
                wedges = round(360 / status["wedge_angle"])
                if name == "clouds" or wedges >= 16:
                    self.assertGreaterEqual(status["composed_copies"], status["swaps"] - 1,
                                            "the light way: one copy of the first wedge a frame")
                else:
                    self.assertEqual(status["composed_copies"], 0, f"the exact way at {wedges} wedges")

                # Frames of the screen, with the wedge angle each was drawn with (a glide of
                # the scene's own may be running: then another is taken).
                def grab():
                    angle = self.spies[name].frames()[-1][2]
                    screen = xwd.grab(self.server.display)
                    return screen, angle if self.spies[name].frames()[-1][2] == angle else None

                def mismatch(shot):
                    screen, angle = shot
                    if angle is None:
                        return 1.0
                    pixels = (screen.width, screen.height, screen.rgb)
                    return max(symmetry.mirror_mismatch(*pixels),
                               symmetry.rotation_mismatch(*pixels, 2 * angle))

                worst, (screen, angle) = symmetry.least(grab, mismatch, 0.03)
                if os.environ.get("KALEIDOSCOPE_TEST_PICTURES"):
                    screen.save_png(os.path.join(os.environ["KALEIDOSCOPE_TEST_PICTURES"],
                                                 f"xscreensaver-{name}.png"))
                self.assertGreater(len(symmetry.colours(screen.rgb)), 10, "many colours")
                self.assertLess(worst, 0.03, "mirrored about a wedge edge, and the same two "
                                             "wedges further round")
                # A wrong turn is no match: the measure tells a symmetric picture apart.
                pixels = (screen.width, screen.height, screen.rgb)
                self.assertGreater(symmetry.rotation_mismatch(*pixels, 0.7 * angle),
                                   worst + 0.01)

                self.deactivate(name)
        with open(self.log.name) as f:
            log = f.read()
        self.assertNotIn("X Error", log)
        self.assertNotIn("Sanitizer", log)

    def test_exact_on_the_line_draws_every_wedge(self):
        self.activate(len(PROGRAMS) + 1, "discs")
        status = self.spies["discs"].status()
        self.assertEqual(status["composed_copies"], 0)
        self.assertGreater(status["plane_calls"], 1, "each wedge clipped")
        self.deactivate("discs")

    def test_fps_shows_the_frame_rate_in_the_lower_left_corner_and_only_with_fps(self):
        self.activate(len(PROGRAMS) + 2, "discs")
        shown = []

        def rate():
            screen = xwd.grab(self.server.display)
            shown[:] = [rate_text.read(screen), screen]
            return shown[0] is not None and re.fullmatch(r"FPS: \d+\.\d", shown[0])

        self.waiting_on_the_daemon(rate, STARTING, "a frame rate in the corner")
        if os.environ.get("KALEIDOSCOPE_TEST_PICTURES"):
            shown[1].save_png(os.path.join(os.environ["KALEIDOSCOPE_TEST_PICTURES"],
                                           "xscreensaver-fps.png"))
        self.assertGreater(float(shown[0].split()[1]), 0)
        self.deactivate("discs")

        self.activate(1, "discs")
        self.assertIsNone(rate_text.read(xwd.grab(self.server.display)), "no text without -fps")
        self.deactivate("discs")

    def test_ten_activations_in_a_row_leave_no_process_and_no_connection_behind(self):
        xvfb = self.server.xvfb.pid

        def connections():
            return len(os.listdir(f"/proc/{xvfb}/fd"))

        self.activate(1, "discs")
        self.deactivate("discs")
        wait_until(lambda: not self.command("-time").returncode, STARTING, "xscreensaver again")
        baseline = connections()
        for _ in range(10):
            self.activate(1, "discs")
            self.deactivate("discs")
        self.assertEqual(self.running("discs"), [])
        wait_until(lambda: connections() <= baseline, 10,
                   f"the X server back to {baseline} open files (has {connections()})")
        with open(self.log.name) as f:
            self.assertNotIn("X Error", f.read())


# Preferences that start and end a display mode at once: no fading, no splash, no lock.
QUICK = "timeout: 0:30:00\nlock: False\nsplash: False\nfade: False\nunfade: False\n"


class AddedToXScreenSaver(Activating):
    """Debian's xscreensaver lists only its own display modes, and a package has no way to add
    one for every user: the command the programs install adds them to a user's list, which
    xscreensaver then offers, ours first, before its own."""

    def setUp(self):
        super().setUp()
        self.command_file = shutil.copy(os.path.join(BUILD, "add-to-xscreensaver"), self.folder)
        os.chmod(self.command_file, 0o755)
        self.env["PATH"] = self.programs_by_name() + ":" + self.env["PATH"]

    def add(self):
        run = subprocess.run(self.as_nobody("sh", self.command_file), env=self.env,
                             cwd=self.home, capture_output=True, text=True, timeout=STARTING)
        self.assertEqual((run.returncode, run.stderr), (0, ""))
        with open(os.path.join(self.home, ".xscreensaver")) as f:
            return f.read()

    def test_a_fresh_home_gets_both_programs_and_a_second_run_changes_nothing(self):
        first = self.add()
        self.assertEqual(self.add(), first)
        self.assertEqual(os.stat(os.path.join(self.home, ".xscreensaver")).st_uid, NOBODY.pw_uid)
        with open(os.path.join(self.home, ".xscreensaver"), "a") as f:
            f.write(QUICK)
        self.start_daemon_as_it_is()
        for number, name in enumerate(PROGRAMS, 1):
            with self.subTest(program=name):
                pid = self.activate(number, name)
                self.assertEqual(self.command_line(pid)[1:], ["--root"])
                self.deactivate(name)

    def test_a_list_of_the_users_own_keeps_its_modes_and_its_choice(self):
        prefs = os.path.join(self.home, ".xscreensaver")
        with open(prefs, "w") as f:
            f.write("mode: one\nselected: 1\n" + QUICK +
                    "programs:\t\\\n  - GL: cubestorm -root \\n\\\n"
                    "  GL: clouds --root --layout 3 \\n\\\n\n")
        os.chown(prefs, NOBODY.pw_uid, NOBODY.pw_gid)
        added = self.add()
        self.assertIn("selected: 1\n", added, "the user's choice")
        self.assertIn("  - GL: cubestorm -root \\n\\\n", added, "still switched off")
        self.assertEqual(added.count("clouds --root"), 1, "clouds was there already")
        self.assertEqual(added.count("discs --root"), 1)
        self.start_daemon_as_it_is()
        # The user's clouds, with its options; discs after the user's own modes.
        pid = self.activate(2, "clouds")
        self.assertEqual(self.command_line(pid)[1:], ["--root", "--layout", "3"])
        self.deactivate("clouds")
        self.assertEqual(self.command_line(self.activate(3, "discs"))[1:], ["--root"])
        self.deactivate("discs")


if __name__ == "__main__":
    unittest.main()
