"""discs.scr and clouds.scr, the Windows screen savers, under Wine on an Xvfb of their own.

Windows starts a screen saver with /s, /p HANDLE or /c:HANDLE; here the tests start it so, or
through saver_host.exe, a window of ours that starts it with its own handle as Windows' Screen
Saver Settings does. What the saver says goes to the debugger's output, which Wine writes on
the standard error stream with WINEDEBUG=+debugstr. Needs the Windows build and Wine; skipped
where either is missing.
"""

import ctypes
import os
import re
import select
import subprocess
import time
import unittest

import symmetry
import xwd
from harness import PROGRAMS, Process, wait_until
from test_windows import WINDOWS_BUILD, WineCase

TITLE = "PepperCrumb"


def saver(name):
    return os.path.join(WINDOWS_BUILD, f"{name}.scr")


def windows_path(path):
    return "Z:" + path.replace("/", "\\")


HOST = os.path.join(WINDOWS_BUILD, "tests", "saver_host.exe")


def available():
    import shutil
    return shutil.which("wine") and all(os.path.exists(p) for p in (saver("discs"), saver("clouds"), HOST))


class _CursorImage(ctypes.Structure):
    _fields_ = [("x", ctypes.c_short), ("y", ctypes.c_short),
                ("width", ctypes.c_ushort), ("height", ctypes.c_ushort),
                ("xhot", ctypes.c_ushort), ("yhot", ctypes.c_ushort),
                ("cursor_serial", ctypes.c_ulong), ("pixels", ctypes.POINTER(ctypes.c_ulong)),
                ("atom", ctypes.c_ulong), ("name", ctypes.c_char_p)]


def visible_cursor_pixels(display):
    """How many pixels of the pointer's cursor, as the X server shows it now, are not clear."""
    xlib = ctypes.CDLL("libX11.so.6")
    xfixes = ctypes.CDLL("libXfixes.so.3")
    xlib.XOpenDisplay.restype = ctypes.c_void_p
    xlib.XOpenDisplay.argtypes = [ctypes.c_char_p]
    xlib.XCloseDisplay.argtypes = [ctypes.c_void_p]
    xlib.XFree.argtypes = [ctypes.c_void_p]
    xfixes.XFixesGetCursorImage.restype = ctypes.POINTER(_CursorImage)
    xfixes.XFixesGetCursorImage.argtypes = [ctypes.c_void_p]
    connection = xlib.XOpenDisplay(display.encode())
    try:
        image = xfixes.XFixesGetCursorImage(connection)
        cursor = image.contents
        count = sum(1 for i in range(cursor.width * cursor.height) if cursor.pixels[i] >> 24)
        xlib.XFree(image)
        return count
    finally:
        xlib.XCloseDisplay(connection)


def drawn(image):
    """The picture holds a kaleidoscope, not the black of a window before its first frame."""
    return len(symmetry.colours(image.rgb)) > 20


def differing_share(first, second):
    """The share of pixels of two pictures of one size whose colours differ by more than 48
    levels in some channel."""
    pixels = first.width * first.height
    differing = sum(1 for i in range(0, pixels * 3, 3)
                    if max(abs(first.rgb[i + c] - second.rgb[i + c]) for c in range(3)) > 48)
    return differing / pixels


class SaverCase(WineCase):
    def start(self, name, *args, path=None):
        """The saver (the build's, or the one at path), its debugger output in a file of the
        test's."""
        process = Process(["wine", path or saver(name), *args], cwd=self.folder,
                          env=self.wine_env(self.server, WINEDEBUG="-all,+debugstr"),
                          start_new_session=True)

        def end():
            if process.poll() is None:
                process.kill()
                process.wait(timeout=30)
            process.forget()
        self.addCleanup(end)
        return process

    @classmethod
    def wine_env(cls, server, **extra):
        return {**super().wine_env(server), **extra}

    def said(self, process):
        return re.findall(r'OutputDebugStringA "(.*?)\\n"', process.written()[1])

    def full_screen(self, name, path=None):
        """A /s saver (the build's, or the one at path) that has drawn on the whole screen: the
        process and its window."""
        process = self.start(name, "/s", path=path)
        window = self.window(TITLE)
        self.assertEqual(self.server.geometry(window), (0, 0, *self.server.screen_size()), "no frame")
        def shown():
            try:
                return drawn(xwd.grab(self.server.display, window))
            except subprocess.CalledProcessError:
                raise AssertionError(f"the saver's window went before its first frames; "
                                     f"{process.said()}") from None
        wait_until(shown, 60, "the first frames")
        return process, window

    def values(self, key):
        """A registry key's values as wine reg query reads them, name: (type, data) (None: no
        such key)."""
        run = subprocess.run(["wine", "reg", "query", key], env=self.wine_env(self.server),
                             capture_output=True, text=True, timeout=300)
        if run.returncode != 0:
            return None
        return {name: (kind, data) for name, kind, data in
                re.findall(r"^ {4}(\S+) {4}(REG_\w+) {4}(.*?)\r?$", run.stdout, re.M)}

    def reg_query(self, name):
        """A saver's settings: its DWORD values, in hexadecimal digits."""
        values = self.values(f"HKCU\\Software\\discs-clouds\\{name}") or {}
        return {key: data[2:] for key, (kind, data) in values.items() if kind == "REG_DWORD"}


class Host:
    """saver_host.exe with a window of width × height, starting the saver with arguments."""

    def __init__(self, case, width, height, name, *arguments):
        self.process = subprocess.Popen(
            ["wine", HOST, str(width), str(height), windows_path(saver(name)), *arguments],
            cwd=case.folder, env=case.wine_env(case.server, WINEDEBUG="-all"),
            stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
            start_new_session=True)
        case.addCleanup(self.close)
        self.heard = b""  # read from the pipe, not yet taken as lines
        self.window = int(self.line().split()[1])

    def line(self, timeout=120):
        """The host's next line. Read from the pipe by hand: a buffered reader would take in
        lines that select() then no longer sees."""
        deadline = time.monotonic() + timeout
        while b"\n" not in self.heard:
            ready, _, _ = select.select([self.process.stdout], [], [], max(0, deadline - time.monotonic()))
            chunk = os.read(self.process.stdout.fileno(), 4096) if ready else b""
            if not chunk:
                raise AssertionError(f"saver_host said nothing more after {self.heard!r}")
            self.heard += chunk
        line, self.heard = self.heard.split(b"\n", 1)
        return line.decode().strip()

    def ask(self, command, timeout=120):
        self.process.stdin.write(command.encode() + b"\n")
        self.process.stdin.flush()
        return self.line(timeout)

    def children(self):
        count = int(self.ask("children").split()[1])
        return [tuple(int(v) for v in self.line().split()[1:]) for _ in range(count)]

    def close(self):
        if self.process.poll() is None:
            self.process.stdin.close()
            try:
                self.process.wait(timeout=30)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait(timeout=30)
        self.process.stdout.close()


@unittest.skipUnless(available(), "no Windows build of the screen savers or no Wine")
class FullScreen(SaverCase):
    def setUp(self):
        super().setUp()
        # The pointer rests in the middle of the screen, where the saver's window will be.
        width, height = self.server.screen_size()
        self.server.run(["xdotool", "mousemove", "--sync", str(width // 2), str(height // 2)], check=True)

    def test_each_saver_covers_the_screen_mirrored_hides_the_cursor_and_ends_on_input(self):
        # A key, a button, a move of 20 pixels each end it; a jitter of 2 does not.
        endings = {"key": lambda window: self.keys(window, "a"),
                   "button": lambda window: self.server.run(["xdotool", "click", "1"], check=True),
                   "move": lambda window: self.server.run(["xdotool", "mousemove_relative", "20", "0"],
                                                          check=True)}
        for name in PROGRAMS:
            for ending, end in endings.items():
                with self.subTest(saver=name, ending=ending):
                    process, window = self.full_screen(name)
                    self.assertIn("full screen on 1 monitor(s), layout 0, mirrors on, glow off, light way on",
                                  [line.split(": ", 1)[1] for line in self.said(process)])
                    self.assertEqual(visible_cursor_pixels(self.server.display), 0, "the cursor is hidden")
                    if ending == "key":
                        mismatch, _ = symmetry.least(lambda: xwd.grab(self.server.display, window),
                                                 lambda image: symmetry.mirror_mismatch(
                                                     image.width, image.height, image.rgb), 0.02)
                        self.assertLess(mismatch, 0.02, "every other wedge mirrored")
                    if ending == "move":
                        self.server.run(["xdotool", "mousemove_relative", "2", "2"], check=True)
                        time.sleep(1)
                        self.assertIsNone(process.poll(), "two pixels are jitter")
                        self.server.run(["xdotool", "mousemove_relative", "--", "-2", "-2"], check=True)
                    end(window)
                    self.assertEqual(process.wait(timeout=60), 0, process.said())
                    wait_until(lambda: not self.server.find_window(TITLE), 30, "the window to go")
                    self.assertGreater(visible_cursor_pixels(self.server.display), 0, "the cursor is back")
                    width, height = self.server.screen_size()
                    self.server.run(["xdotool", "mousemove", "--sync", str(width // 2), str(height // 2)], check=True)

    def test_a_second_full_screen_saver_leaves_the_first_alone(self):
        first, window = self.full_screen("discs")
        for name in PROGRAMS:
            second = self.start(name, "/s")
            self.assertEqual(second.wait(timeout=120), 0, second.said())
            self.assertEqual(self.said(second), [f"{name}.scr: a screen saver is running already"])
            self.assertEqual(self.server.find_window(TITLE), [window])
        self.assertIsNone(first.poll())
        self.keys(window, "Escape")
        self.assertEqual(first.wait(timeout=60), 0, first.said())

    def test_what_needs_no_window_is_answered_at_once(self):
        for args, code, said in [(["/a"], 0, []), (["-A", "1234"], 0, []),
                                 (["/x"], 2, ["discs.scr: unknown argument '/x'"]),
                                 (["/p"], 2, ["discs.scr: '/p' needs a window handle"]),
                                 (["/p", "12345"], 1, ["discs.scr: there is no window 12345 to preview in"])]:
            with self.subTest(args=args):
                process = self.start("discs", *args)
                self.assertEqual(process.wait(timeout=120), code, process.said())
                self.assertEqual(self.said(process), said)
                self.assertEqual(self.server.find_window(TITLE), [], "nothing shown")


@unittest.skipUnless(available(), "no Windows build of the screen savers or no Wine")
class HostedByAWindow(SaverCase):
    def test_the_preview_fills_the_hosts_window_follows_its_size_and_ends_with_it(self):
        for name in PROGRAMS:
            with self.subTest(saver=name):
                host = Host(self, 320, 240, name, "/p", "{}")
                wait_until(lambda: host.children() == [(320, 240)], 120, "the preview's window")
                self.assertEqual(host.ask("resize 400 300"), "resized")
                wait_until(lambda: host.children() == [(400, 300)], 60, "the preview to follow")
                self.assertEqual(host.ask("destroy"), "destroyed")
                self.assertEqual(host.ask("wait"), "exit 0")

    def test_no_preview_covers_the_desktop(self):
        host = Host(self, 320, 240, "discs", "/p", "{desktop}")
        self.assertEqual(host.ask("wait"), "exit 1")
        self.assertEqual(host.children(), [])
        self.assertEqual(self.server.find_window(TITLE), [], "nothing shown")

    def test_the_settings_dialog_is_owned_by_the_host_and_saves_on_ok_only(self):
        host = Host(self, 320, 240, "discs", "/c:{}")
        title = "discs screen saver"
        dialog = self.window(title)
        self.assertEqual(host.ask(f"owner {title}"), "owner yes")
        owner = self.server.run(["xprop", "-id", str(dialog), "WM_TRANSIENT_FOR"]).stdout
        self.assertEqual(int(owner.split("#")[1], 16), self.window("saver host"))
        # The layout list has the focus: three down is 14 wedges; then the mirrors off; past the
        # glow and the light way, the speed list one down, twice its pace (200 hundredths); the
        # frame-rate list three down, at most 10 a second; the battery list one down, paused; OK.
        self.keys(dialog, "Down", "Down", "Down", "Tab", "space", "Tab", "Tab", "Tab", "Down",
                  "Tab", "Down", "Down", "Down", "Tab", "Down", "Return")
        self.assertEqual(host.ask("wait"), "exit 0")
        saved = {"Layout": "3", "Mirror": "0", "Glow": "0", "Light": "1", "Speed": "c8",
                 "FrameRate": "a", "OnBattery": "1"}
        self.assertEqual(self.reg_query("discs"), saved)

        # Cancel keeps what was stored.
        host = Host(self, 320, 240, "discs", "/c", "{}")
        dialog = self.window(title)
        self.keys(dialog, "Down", "Tab", "space", "Tab", "space", "Escape")
        self.assertEqual(host.ask("wait"), "exit 0")
        self.assertEqual(self.reg_query("discs"), saved)

        # The next full-screen saver starts with the settings; clouds has its own.
        process, window = self.full_screen("discs")
        self.assertIn("discs.scr: full screen on 1 monitor(s), layout 3, mirrors off, glow off, light way on",
                      self.said(process))
        self.keys(window, "Escape")
        self.assertEqual(process.wait(timeout=60), 0, process.said())
        self.assertEqual(self.reg_query("clouds"), {})


@unittest.skipUnless(available(), "no Windows build of the screen savers or no Wine")
class TwoMonitors(SaverCase):
    """Two monitors side by side, as Wine sees them through Xinerama: RandR 1.5 monitors on one
    2048 × 768 screen, with Wine's RandR path switched off."""

    screen = "2048x768x24"

    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        server = cls.boot_server
        for monitor in ("left 1024/270x768/200+0+0 screen", "right 1024/270x768/200+1024+0 none"):
            server.run(["xrandr", "--setmonitor", *monitor.split()], check=True)
        env = cls.wine_env(server)
        subprocess.run(["wine", "reg", "add", "HKCU\\Software\\Wine\\X11 Driver", "/v", "UseXRandR",
                        "/t", "REG_SZ", "/d", "N", "/f"], env=env, timeout=120, check=True,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        subprocess.run(["wineserver", "-w"], env=env, timeout=120, check=True)

    def test_each_monitor_has_its_own_kaleidoscope_and_input_on_either_ends_both(self):
        self.server.run(["xdotool", "mousemove", "1536", "384"], check=True)
        process = self.start("discs", "/s")
        windows = wait_until(lambda: len(self.server.find_window(TITLE)) == 2 and self.server.find_window(TITLE),
                             120, "a window on each monitor")
        self.assertEqual(sorted(self.server.geometry(w) for w in windows),
                         [(0, 0, 1024, 768), (1024, 0, 1024, 768)])
        # Said once both windows have their stages, a moment after they show.
        wait_until(lambda: "discs.scr: full screen on 2 monitor(s), layout 0, mirrors on, glow off, "
                           "light way on" in self.said(process), 60, "the saver's start line")
        pictures = []
        for window in windows:
            with self.subTest(monitor=self.server.geometry(window)[0]):
                def grab():
                    return xwd.grab(self.server.display, window)
                wait_until(lambda: drawn(grab()), 60, "the first frames")
                mismatch, picture = symmetry.least(grab, lambda image: symmetry.mirror_mismatch(
                    image.width, image.height, image.rgb), 0.02)
                self.assertLess(mismatch, 0.02, "mirrored about its own monitor's centre")
                pictures.append(picture)
        # Each monitor's stage draws a sequence of its own: not the same discs side by side.
        self.assertGreater(differing_share(*pictures), 0.05, "the two monitors show alike")
        if os.environ.get("KALEIDOSCOPE_TEST_PICTURES"):
            xwd.grab(self.server.display, windows[0]).save_png(
                os.path.join(os.environ["KALEIDOSCOPE_TEST_PICTURES"], "windows-saver-two-monitors.png"))
        right = [w for w in windows if self.server.geometry(w)[0] == 1024][0]
        self.keys(right, "a")
        self.assertEqual(process.wait(timeout=60), 0, process.said())
        wait_until(lambda: not self.server.find_window(TITLE), 30, "both windows to go")


if __name__ == "__main__":
    unittest.main()
