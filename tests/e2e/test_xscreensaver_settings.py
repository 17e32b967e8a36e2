"""The programs in xscreensaver's settings application (xscreensaver-settings), as a user meets
them there: its preview runs the selected display mode's line with --window-id added; its
Settings dialog, made from our XML, changes the line; its Close button ends the preview.

The application reads a mode's settings only from /usr/share/xscreensaver/config/<name>.xml
and puts /usr/libexec/xscreensaver first on the preview's PATH: it runs in a mount namespace
of its own where those two folders hold our XML files and our programs (with the spy), so that
nothing on the machine changes. Driven with keys, as its widgets have them: Alt+S opens the
Settings dialog; Alt+C twice, then Space, presses Close."""

import os
import subprocess
import unittest

import symmetry
import xwd
from harness import ANSWERING, PROGRAMS, STARTING, wait_until
from test_screen_saver import AsNobody

SETTINGS = "xscreensaver-settings"
CONFIG = "/usr/share/xscreensaver/config"
LIBEXEC = "/usr/libexec/xscreensaver"
SOURCE = os.path.join(os.path.dirname(__file__), "..", "..")


class InXScreenSaverSettings(AsNobody):
    window_manager = True  # without one, GTK takes no keys from xdotool
    server_options = ("-r",)  # no key repeats when a busy machine holds a key down too long

    def setUp(self):
        super().setUp()
        # Our programs by their own names, with the spy; our settings beside the system's.
        self.libexec = os.path.join(self.folder, "libexec")
        self.config = os.path.join(self.folder, "config")
        os.mkdir(self.libexec)
        os.mkdir(self.config)
        for name in PROGRAMS:
            script = os.path.join(self.libexec, name)
            with open(script, "w") as f:
                f.write(f'#!/bin/sh\nexec {self.spied(name)} "$@"\n')
            os.chmod(script, 0o755)
        for name in os.listdir(CONFIG):
            os.symlink(os.path.join(CONFIG, name), os.path.join(self.config, name))
        for name in PROGRAMS:
            with open(os.path.join(SOURCE, "programs", name, f"{name}.xml")) as f:
                xml = f.read()
            with open(os.path.join(self.config, f"{name}.xml"), "w") as f:
                f.write(xml)
        for folder in (self.libexec, self.config):
            os.chmod(folder, 0o755)
        # The application's own environment, which the preview inherits: no session bus to
        # start, no accessibility bridge, fixed mnemonics.
        self.env.update(LANG="C.UTF-8", DBUS_SESSION_BUS_ADDRESS="disabled:", NO_AT_BRIDGE="1",
                        PATH="/usr/bin:/bin")

    def start_settings(self):
        command = ["unshare", "--mount", "--propagation", "private", "--", "sh", "-c",
                   f'mount --bind "$0" {CONFIG} && mount --bind "$1" {LIBEXEC} && shift && exec "$@"',
                   self.config, self.libexec, *self.as_nobody(SETTINGS)]
        log = open(os.path.join(self.folder, "settings.log"), "w")
        self.addCleanup(log.close)
        settings = subprocess.Popen(command, env=self.env, cwd=self.home, stdin=subprocess.DEVNULL,
                                    stdout=log, stderr=subprocess.STDOUT, start_new_session=True)

        def stop():
            if settings.poll() is None:
                os.killpg(settings.pid, 9)
            settings.wait()
        self.addCleanup(stop)
        return settings

    def x(self, *args):
        return self.server.run(list(args))

    def settings_windows(self):
        """(main windows, dialogs): the application's visible top-level windows."""
        found = self.x("xdotool", "search", "--onlyvisible", "--classname", f"^{SETTINGS}$")
        main, dialogs = [], []
        for window in map(int, found.stdout.split()):
            transient = self.x("xprop", "-id", str(window), "WM_TRANSIENT_FOR").stdout
            (dialogs if "window id" in transient else main).append(window)
        return main, dialogs

    def focus(self, window):
        self.x("xdotool", "windowactivate", "--sync", str(window))
        wait_until(lambda: self.x("xdotool", "getwindowfocus").stdout.strip() == str(window), 30,
                   f"the focus on {window}")

    def keys(self, *names):
        self.x("xdotool", "key", "--delay", "50", *names)

    def preview(self, name, layout, other_than=None):
        """Waits for our program previewing with --layout layout; its process id, after checking
        its command line and that its window shows our kaleidoscope."""

        def started():
            for pid in self.running(name):
                if pid != other_than and "--window-id" in self.command_line(pid):
                    return pid
            return None

        pid = wait_until(started, STARTING, f"{name} in the preview")
        args = self.command_line(pid)[1:]
        window = args[-1]
        self.assertEqual(args, ["--root", "--layout", str(layout), "--window-id", window])
        self.assertEqual(self.environment(pid)["XSCREENSAVER_WINDOW"], window)
        spy = self.spies[name]
        wait_until(lambda: spy.swaps() >= 5 and spy.frames()[-1][0] >= 5, STARTING, f"{name}'s frames")
        _, _, width, height = self.server.geometry(int(window, 16))
        self.assertEqual(spy.status()["viewport"], (0, 0, width, height), "the stage fills the preview")

        # Many colours, mirrored: our kaleidoscope, not black, not the application's "No
        # Preview Available" (which is a label where the preview window is then unmapped).
        # The application may unmap the preview for a moment as its dialog goes: a grab then
        # waits for it to be shown again.
        def grab():
            def shown():
                try:
                    return xwd.grab(self.server.display, int(window, 16))
                except subprocess.CalledProcessError:
                    return None
            return wait_until(shown, STARTING, "the preview window shown")

        # discs draws into the visible buffer: on a busy machine most shots catch a frame
        # half drawn, so more of them are taken than elsewhere.
        mirrored, picture = symmetry.least(
            grab, lambda p: symmetry.mirror_mismatch(p.width, p.height, p.rgb), 0.02, tries=80)
        if os.environ.get("KALEIDOSCOPE_TEST_PICTURES"):
            picture.save_png(os.path.join(os.environ["KALEIDOSCOPE_TEST_PICTURES"],
                                          f"settings-preview-{name}-{layout}.png"))
        self.assertGreater(len(symmetry.colours(picture.rgb, 7)), 10, "many colours")
        self.assertLess(mirrored, 0.02, "mirrored about a wedge edge")
        self.assertIn("IsViewable", self.x("xwininfo", "-id", window).stdout)
        self.assertEqual(self.running(name), [pid], "one preview at a time")
        return pid

    def scenario(self, name, selected):
        lines = [f"GL: {program} --root --layout 2" for program in PROGRAMS]
        self.start_daemon(lines, selected)
        settings = self.start_settings()
        main = wait_until(lambda: (lambda m, d: m if len(m) == 1 and not d else None)(*self.settings_windows()),
                          30, "the settings window alone, with no warning over it")[0]
        first = self.preview(name, 2)

        # Settings…: another layout restarts the preview with it; Save keeps it.
        self.focus(main)
        self.keys("alt+s")
        dialog = wait_until(lambda: self.settings_windows()[1], STARTING, "the Settings dialog")[0]
        self.focus(dialog)
        self.keys("Down")  # the layout list, from "12 wedges" to "14 wedges"
        wait_until(lambda: first not in self.running(name), STARTING, "the first preview to end")
        self.keys("shift+Tab", "space")  # round to Save
        wait_until(lambda: not self.settings_windows()[1], STARTING, "the Settings dialog to close")
        self.preview(name, 3, other_than=first)

        def saved():
            with open(os.path.join(self.home, ".xscreensaver")) as f:
                return [line.split()[1:5] for line in f if f"{name} --root" in line]
        self.assertEqual(wait_until(saved, STARTING, "the settings saved"), [[name, "--root", "--layout", "3"]])

        # Close: the preview goes with the application.
        self.focus(main)
        self.keys("alt+c", "alt+c")
        self.keys("space")
        wait_until(lambda: not self.running(name), ANSWERING, f"{name} to end")
        self.assertEqual(settings.wait(timeout=STARTING), 0)

    def test_discs_is_previewed_set_and_closed(self):
        self.scenario("discs", 0)

    def test_clouds_is_previewed_set_and_closed(self):
        self.scenario("clouds", 1)


if __name__ == "__main__":
    unittest.main()
