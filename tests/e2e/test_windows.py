"""discs.exe and clouds.exe, the Windows build, under Wine on an Xvfb of their own.

Wine is a Win32 that nobody here wrote; the Linux spy cannot look inside a Windows program, so
these tests read the programs from outside: the X window tree, key events, the snapshot files
and the exit codes. Needs scripts/build-windows to have built build-windows/ (the test command
does) and Wine; skipped where either is missing.
"""

import os
import shutil
import subprocess
import tempfile
import time
import unittest

import pngfile
import symmetry
from harness import Process, XServer, wait_until, wait_until_or_none

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
WINDOWS_BUILD = os.environ.get("KALEIDOSCOPE_WINDOWS_BUILD", os.path.join(ROOT, "build-windows"))
QUESTION = "Start FullScreen?"


def program(name):
    return os.path.join(WINDOWS_BUILD, f"{name}.exe")


def available():
    return shutil.which("wine") and os.path.exists(program("discs")) and os.path.exists(program("clouds"))


def rotation_mismatch(path, degrees):
    return symmetry.rotation_mismatch(*pngfile.rgb(path), degrees)


def mirror_mismatch(path):
    return symmetry.mirror_mismatch(*pngfile.rgb(path))


class WineCase(unittest.TestCase):
    """Tests with a Wine prefix and an X server of their own, made once for the class."""

    screen = "1280x1024x24"

    @classmethod
    def setUpClass(cls):
        # One Wine prefix for the module: made once (about ten seconds), used by every test.
        cls.prefix = tempfile.mkdtemp(prefix="wine-")
        cls.boot_server = XServer(cls.screen)
        subprocess.run(["wineboot", "-i"], env=cls.wine_env(cls.boot_server), timeout=300,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=True)

    @classmethod
    def tearDownClass(cls):
        subprocess.run(["wineserver", "-k"], env=cls.wine_env(cls.boot_server), timeout=60)
        cls.boot_server.close()
        shutil.rmtree(cls.prefix, ignore_errors=True)

    @classmethod
    def wine_env(cls, server):
        return server.env(WINEPREFIX=cls.prefix, WINEDEBUG="-all", WINEDLLOVERRIDES="mscoree,mshtml=")

    def setUp(self):
        self.server = self.boot_server
        self.folder = tempfile.mkdtemp(prefix="wine-run-")
        self.addCleanup(shutil.rmtree, self.folder, True)

    def launch(self, name, *args):
        process = Process(["wine", program(name), *args], cwd=self.folder,
                          env=self.wine_env(self.server), start_new_session=True)

        def end():
            if process.poll() is None:
                process.kill()
                process.wait(timeout=30)
            process.forget()
        self.addCleanup(end)
        return process

    def window(self, title, timeout=60):
        return wait_until(lambda: self.server.find_window(title), timeout, f"the window {title!r}")[0]

    def keys(self, window, *keys):
        self.server.run(["xdotool", "windowfocus", "--sync", str(window)])
        self.server.run(["xdotool", "key", "--delay", "60", *keys])

    def answer(self, title, key):
        """Answers the box with the key, again while it is still there: a key that comes
        before Wine has given the box the focus is lost."""
        box = self.window(title)

        def answered():
            if box in self.server.find_window(title):
                self.keys(box, key)
            return wait_until_or_none(lambda: box not in self.server.find_window(title), 5)
        wait_until(answered, 120, f"the box {title!r} to go")

    def snapshot(self, window, number, size=(632, 576)):
        """The snapshot numbered number, P pressed until it is there (as above, a key may be
        lost; one P too many writes the next number, which the next call takes)."""
        path = os.path.join(self.folder, f"snap_{size[0]}_x_{size[1]}_{number}.png")

        def written():
            if not os.path.exists(path):
                self.keys(window, "p")
            return wait_until_or_none(lambda: os.path.exists(path) and pngfile.is_whole(path), 5)
        wait_until(written, 120, path)
        return path

    def start_windowed(self, name):
        process = self.launch(name)
        self.answer(QUESTION, "n")  # Wine's box: the key n answers No
        window = self.window("PepperCrumb")
        return process, window


@unittest.skipUnless(available(), "no Windows build or no Wine")
class UnderWine(WineCase):
    def test_discs_in_a_window_takes_its_keys_writes_snapshots_and_ends_on_escape(self):
        process, window = self.start_windowed("discs")
        x, y, width, height = self.server.geometry(window)
        self.assertEqual((width, height), (632, 576))
        self.assertLessEqual((x, y), (8, 31), "the frame at the top-left corner")

        # 1: ten wedges, after a glide of two seconds. Snapshots until one shows them, the key
        # pressed again now and then: it may be lost, or the scene may choose a layout of its
        # own meanwhile.
        number, pressed = 0, None

        def ten_wedges():
            nonlocal number, pressed
            if pressed is None or time.monotonic() > pressed + 5:  # the glide's time and more
                self.keys(window, "1")
                pressed = time.monotonic()
            number += 1
            path = self.snapshot(window, number)
            # Two wedges further round, the same picture, and no other turn; every other
            # wedge mirrored. While the glide is still under way, some of these do not hold.
            turned = rotation_mismatch(path, 72)
            return path if (turned < 0.06 and rotation_mismatch(path, 20) > turned + 0.02 and
                            mirror_mismatch(path) < 0.02) else None
        plain = wait_until(ten_wedges, 120, "a snapshot of ten mirrored wedges after 1")
        self.assertEqual(subprocess.run(["pngcheck", "-q", plain]).returncode, 0)

        self.keys(window, "s")
        # The snapshot holds the frame last drawn: on a busy machine that may still be one from
        # before the key. A few more, half a second apart, until a glowing frame is drawn.
        for _ in range(6):
            time.sleep(0.5)
            number += 1
            glowing = self.snapshot(window, number)
            if pngfile.dark_fraction(glowing) < pngfile.dark_fraction(plain) * 0.9:
                break
        self.assertLess(pngfile.dark_fraction(glowing), pngfile.dark_fraction(plain) * 0.9,
                        "the glow lights the dark")

        for key in "234567":
            self.keys(window, key)
        self.keys(window, "m", "m", "s")
        time.sleep(0.5)
        self.snapshot(window, number + 1)
        self.keys(window, "Escape")
        self.assertEqual(process.wait(timeout=30), 0, process.said())

    def test_yes_where_wine_cannot_switch_the_mode_warns_and_opens_a_1024_by_768_window(self):
        process = self.launch("discs")
        self.answer(QUESTION, "Return")  # Yes, the box's first button
        self.answer("Error", "Return")  # "Mode Switch Failed. Running In Windowed Mode."
        window = self.window("PepperCrumb")
        self.assertEqual(self.server.geometry(window)[2:], (1024, 768))
        self.snapshot(window, 1, size=(1024, 768))
        self.keys(window, "Escape")
        self.assertEqual(process.wait(timeout=30), 0, process.said())

    def test_clouds_closes_with_zero_and_f1_rebuilds_in_the_other_mode(self):
        process, window = self.start_windowed("clouds")
        self.snapshot(window, 1)
        self.keys(window, "F1")  # full screen at 640 × 640, which this screen does not offer
        self.answer("Error", "Return")
        rebuilt = wait_until(lambda: [w for w in self.server.find_window("PepperCrumb") if w != window],
                             60, "the rebuilt window")[0]
        self.assertEqual(self.server.geometry(rebuilt)[2:], (640, 640))
        self.snapshot(rebuilt, 2, size=(640, 640))
        self.keys(rebuilt, "alt+F4")  # closing the window, as its close box does
        self.assertEqual(process.wait(timeout=30), 0, process.said())


    def test_the_command_line_is_read_on_windows_too(self):
        # Answers on the standard streams, which Wine hands through.
        env = self.wine_env(self.server)
        version = subprocess.run(["wine", program("discs"), "--version"], env=env,
                                 capture_output=True, text=True, timeout=120)
        self.assertEqual((version.returncode, version.stdout), (0, "discs 1.0.0\n"))
        # xscreensaver's options are X's: Windows does not offer them.
        root = subprocess.run(["wine", program("clouds"), "--root"], env=env,
                              capture_output=True, text=True, timeout=120)
        self.assertEqual(root.returncode, 2, root.stderr)
        self.assertEqual(root.stderr.splitlines()[0], "clouds: unknown option '--root'")
        # --window answers the question before it is asked.
        process = self.launch("clouds", "--window", "--layout", "1")
        window = self.window("PepperCrumb")
        self.assertEqual(self.server.find_window(QUESTION), [])
        self.assertEqual(self.server.geometry(window)[2:], (632, 576))
        self.keys(window, "Escape")
        self.assertEqual(process.wait(timeout=60), 0, process.said())

    def test_help_reaches_the_command_prompt_or_else_a_box(self):
        # A GUI program has no console of its own. From a command prompt its text goes to the
        # prompt's streams, with Windows' line ends. (Files, not pipes: what Wine starts on the
        # way may keep a pipe open after the program has ended.)
        env = self.wine_env(self.server)
        exe = "Z:" + program("discs").replace("/", "\\")
        for args, code, stream, first in [
                (["--help"], 0, "out", "Usage: discs [OPTION]..."),
                (["--version"], 0, "out", "discs 1.0.0"),
                (["--bogus"], 2, "err", "discs: unknown option '--bogus'")]:
            with self.subTest(args=args):
                with tempfile.TemporaryFile() as out, tempfile.TemporaryFile() as err:
                    run = subprocess.run(["wine", "cmd", "/c", exe, *args], env=env, cwd=self.folder,
                                         stdin=subprocess.DEVNULL, stdout=out, stderr=err, timeout=120)
                    said = {}
                    for name, f in (("out", out), ("err", err)):
                        f.seek(0)
                        said[name] = f.read().decode()
                self.assertEqual(run.returncode, code, said)
                self.assertTrue(said[stream].startswith(first + "\r\n"), said)
                self.assertEqual(said["err" if stream == "out" else "out"], "")

        # Started with no console and no streams, as Explorer starts it: the text in a box,
        # whose caption is the program's name; the exit code as from a prompt.
        process = subprocess.Popen(["wine", "start", "/wait", "/unix", program("discs"), "--help"],
                                   env=env, cwd=self.folder, stdin=subprocess.DEVNULL,
                                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                                   start_new_session=True)
        self.addCleanup(lambda: process.poll() is None and (process.kill(), process.wait()))
        box = self.window("discs")
        _, _, width, height = self.server.geometry(box)
        self.assertGreater(height, 250, "a box as tall as the usage's twenty lines")
        if os.environ.get("KALEIDOSCOPE_TEST_PICTURES"):
            import xwd
            xwd.grab(self.server.display, box).save_png(
                os.path.join(os.environ["KALEIDOSCOPE_TEST_PICTURES"], "windows-help-box.png"))
        self.keys(box, "Return")
        self.assertEqual(process.wait(timeout=60), 0)  # it has no streams to say anything on
        self.assertEqual(self.server.find_window("PepperCrumb"), [], "it ran nothing else")


class WhatTheProgramsNeed(unittest.TestCase):
    @unittest.skipUnless(os.path.exists(program("discs")) and shutil.which("x86_64-w64-mingw32-objdump"),
                         "no Windows build")
    def test_the_programs_import_only_dlls_that_every_windows_has(self):
        every_windows = {"KERNEL32.dll", "USER32.dll", "GDI32.dll", "OPENGL32.dll", "GLU32.dll",
                         "msvcrt.dll", "ADVAPI32.dll"}
        for name in ("discs.exe", "clouds.exe", "discs.scr", "clouds.scr"):
            with self.subTest(program=name):
                dump = subprocess.run(["x86_64-w64-mingw32-objdump", "-p", os.path.join(WINDOWS_BUILD, name)],
                                      capture_output=True, text=True, check=True).stdout
                dlls = {line.split(":", 1)[1].strip() for line in dump.splitlines()
                        if line.strip().startswith("DLL Name:")}
                self.assertTrue(dlls, "no imports read")
                self.assertLessEqual(dlls, every_windows)


    def test_the_zip_holds_the_programs_the_screen_savers_and_the_readme(self):
        import glob
        import zipfile
        zips = glob.glob(os.path.join(ROOT, "dist", "discs-clouds-*-windows-x86_64.zip"))
        if not zips:
            self.skipTest("no zip built")
        with zipfile.ZipFile(max(zips, key=os.path.getmtime)) as shipped:
            self.assertEqual(sorted(shipped.namelist()),
                             ["README.txt", "clouds.exe", "clouds.scr", "discs.exe", "discs.scr"])
            self.assertIsNone(shipped.testzip())


# Tests of both builds that draw fixed states (a fixed seed and clock; the glow off and on; both
# scenes; both ways of drawing) and keep each frame as a picture where
# KALEIDOSCOPE_TEST_PICTURES says.
FIXED_FRAMES = [("scenes_tests", "DiscsFrames.*"), ("scenes_tests", "Discs.AFrameIsAKaleidoscopeOfDiscs"),
                ("scenes_tests", "Clouds.AFrameIsAKaleidoscopeOfClouds"),
                ("scenes_tests", "*/LightWay.DrawsEveryStateCloseToTheExactWay/*_632x576")]
LINUX_BUILD = os.environ.get("KALEIDOSCOPE_BUILD", os.path.join(ROOT, "build"))


@unittest.skipUnless(available() and os.path.exists(os.path.join(WINDOWS_BUILD, "tests", "scenes_tests.exe")),
                     "no Windows build of the tests or no Wine")
class BothSystems(WineCase):
    def frames(self, command, env):
        folder = tempfile.mkdtemp(prefix="frames-", dir=self.folder)
        for program, test in FIXED_FRAMES:
            result = subprocess.run([*command(program), f"--gtest_filter={test}"], cwd=self.folder,
                                    env={**env, "KALEIDOSCOPE_TEST_PICTURES": folder},
                                    capture_output=True, text=True, timeout=300)
            self.assertEqual(result.returncode, 0, result.stdout[-2000:])
        return {name: pngfile.rgb(os.path.join(folder, name)) for name in os.listdir(folder)}

    def test_the_same_states_draw_the_same_frames_to_the_byte(self):
        linux = self.frames(lambda program: [os.path.join(LINUX_BUILD, "tests", program)],
                            self.server.env())
        windows = self.frames(lambda program: ["wine", os.path.join(WINDOWS_BUILD, "tests", f"{program}.exe")],
                              self.wine_env(self.server))
        self.assertEqual(sorted(windows), sorted(linux))
        self.assertGreaterEqual(len(linux), 16 + 3 + 2)
        for name in sorted(linux):
            with self.subTest(frame=name):
                self.assertTrue(windows[name] == linux[name], "the frames differ")


if __name__ == "__main__":
    unittest.main()
