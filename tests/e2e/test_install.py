"""cmake --install: the programs, their desktop entries and icons, and the installed programs
running from the prefix."""

import os
import re
import shutil
import subprocess
import tempfile
import unittest

import pngfile
import xwd
from harness import BUILD, PROGRAMS, SANITIZED, SPY, EndToEnd

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))


class Installed(EndToEnd):
    def setUp(self):
        super().setUp()
        self.prefix = tempfile.mkdtemp(prefix="prefix-")
        self.addCleanup(shutil.rmtree, self.prefix, ignore_errors=True)
        subprocess.run(["cmake", "--install", BUILD, "--prefix", self.prefix], check=True,
                       capture_output=True, timeout=120)

    def test_the_prefix_holds_exactly_the_programs_their_entries_icons_pages_and_screen_saver_files(self):
        found = sorted(os.path.relpath(os.path.join(folder, name), self.prefix)
                       for folder, _, names in os.walk(self.prefix) for name in names)
        expected = sorted(
            [f"bin/{p}" for p in PROGRAMS] +
            [f"share/applications/{p}.desktop" for p in PROGRAMS] +
            [f"share/metainfo/org.example.{p}.metainfo.xml" for p in PROGRAMS] +
            [f"share/icons/hicolor/{s}x{s}/apps/{p}.png" for p in PROGRAMS for s in (16, 32)] +
            [f"share/man/man6/{p}.6.gz" for p in PROGRAMS] +
            [f"share/xscreensaver/config/{p}.xml" for p in PROGRAMS] +
            [f"libexec/xscreensaver/{p}" for p in PROGRAMS] +
            ["libexec/discs-clouds/add-to-xscreensaver"])
        self.assertEqual(found, expected)

        for program in PROGRAMS:
            # xscreensaver's folder of display modes reaches the program in bin/.
            link = os.path.join(self.prefix, "libexec", "xscreensaver", program)
            self.assertEqual(os.readlink(link), f"../../bin/{program}")
            self.assertTrue(os.path.samefile(link, os.path.join(self.prefix, "bin", program)))

        for program in PROGRAMS:
            self.assertTrue(os.access(os.path.join(self.prefix, "bin", program), os.X_OK))
            entry = os.path.join(self.prefix, "share", "applications", f"{program}.desktop")
            check = subprocess.run(["desktop-file-validate", entry], capture_output=True, text=True)
            self.assertEqual((check.returncode, check.stdout + check.stderr), (0, ""), entry)
            with open(entry) as f:
                fields = dict(line.split("=", 1) for line in f.read().splitlines() if "=" in line)
            self.assertEqual(fields["Exec"], program)
            self.assertEqual(fields["Icon"], program)
            self.assertEqual(fields["StartupWMClass"], program)

            for size in (16, 32):
                path = os.path.join(self.prefix, f"share/icons/hicolor/{size}x{size}/apps/{program}.png")
                chunks = dict(pngfile.chunks(path))
                width, height, depth, colour = re.match(
                    rb"(.{4})(.{4})(.)(.)", chunks["IHDR"], re.S).groups()
                self.assertEqual((int.from_bytes(width, "big"), int.from_bytes(height, "big")),
                                 (size, size))
                self.assertEqual(colour[0], 3, "a palette image")
                self.assertLessEqual(len(chunks["PLTE"]) // 3, 16, "at most 16 colours")
                self.assertEqual(subprocess.run(["pngcheck", "-q", path]).returncode, 0)

    def test_the_installed_programs_run_from_the_prefix_and_read_none_of_their_own_files(self):
        for program in PROGRAMS:
            with self.subTest(program=program):
                log = os.path.join(self.prefix, f"{program}.strace")
                # The spy goes into the program only, not into strace (in the sanitizer build it
                # needs the sanitizer's runtime, which only the program has). LeakSanitizer
                # cannot work under strace; the other end-to-end tests look for leaks.
                extra = ["-E", f"ASAN_OPTIONS={os.environ['ASAN_OPTIONS']}:detect_leaks=0"] \
                    if SANITIZED else []
                run = self.launch(program, path=os.path.join(self.prefix, "bin", program),
                                  spy=False,
                                  wrapper=["strace", "-f", "-qq", "-e", "trace=open,openat",
                                           "-o", log, "-E", f"LD_PRELOAD={SPY}", *extra])
                window = run.start(full_screen=False)
                run.wait_for_frames(5)
                picture = xwd.grab(self.server.display, window)
                colours = {picture.rgb[i:i + 3] for i in range(0, len(picture.rgb), 3 * 31)}
                self.assertGreater(len(colours), 10, "a kaleidoscope on the screen")
                wm_class = self.server.run(["xprop", "-id", str(window), "WM_CLASS"]).stdout
                self.assertIn(f'"{program}", "{program}"', wm_class, "the desktop entry finds it")
                run.keys("Escape", window=window)
                self.assertExits(run, 0)

                # Every file the program opened belongs to the system (libraries, drivers,
                # settings); none is the program's own, none lies under the prefix, the sources,
                # the build or the working directory. The spy's own files are left out.
                with open(log) as f:
                    opened = [m.group(1) for m in re.finditer(r'open(?:at)?\([^"]*"([^"]+)".*\) = \d+', f.read())]
                ours = [path for path in opened
                        if not path.startswith(run.spy_folder) and not path.endswith("libe2e_spy.so")
                        and (path.startswith(self.prefix) or path.startswith(ROOT)
                             or re.search(r"\.(jpg|ico|png|bmp)$", path))]
                self.assertTrue(opened, "strace saw the program open its libraries")
                self.assertEqual(ours, [])
                os.remove(log)


if __name__ == "__main__":
    unittest.main()
