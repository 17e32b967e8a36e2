"""scripts/run as a newcomer meets it on a machine with none of the packages: it asks apt for
what building and running need and for no test tool, builds, runs the program, and leaves a
build that `cmake --install` installs. apt and dpkg are stand-ins that record what they are
asked; the build is real, in a copy of the source as a clone has it."""

import os
import shutil
import stat
import subprocess
import tempfile
import unittest

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
# What only the tests need: none of it for building and running.
TEST_TOOLS = {"clang", "libclang-rt-14-dev", "libgtest-dev", "valgrind", "xvfb", "openbox",
              "xdotool", "wmctrl", "strace", "pngcheck", "wine", "xscreensaver", "chromium",
              "firefox-esr", "lintian", "debhelper"}


def stand_in(folder, name, script):
    path = os.path.join(folder, name)
    with open(path, "w") as f:
        f.write("#!/bin/sh\n" + script)
    os.chmod(path, os.stat(path).st_mode | stat.S_IXUSR | stat.S_IXGRP | stat.S_IXOTH)


@unittest.skipUnless(os.getuid() == 0, "scripts/run installs packages only as root")
class RunCommand(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.mkdtemp(prefix="run-command-")
        self.addCleanup(shutil.rmtree, self.folder, ignore_errors=True)
        self.tree = os.path.join(self.folder, "tree")
        subprocess.run([os.path.join(ROOT, "scripts", "lib", "copy-source"), self.tree],
                       check=True, timeout=120)
        self.tools = os.path.join(self.folder, "tools")
        os.mkdir(self.tools)
        self.asked = os.path.join(self.folder, "apt")
        # A machine without a package of ours: dpkg knows none of them; apt notes what it is
        # asked, one line a call.
        stand_in(self.tools, "dpkg-query", "exit 1\n")
        stand_in(self.tools, "apt-get", f'echo "$*" >> {self.asked}\n')

    def test_it_asks_for_no_test_tool_and_leaves_a_build_to_install(self):
        env = {"PATH": f"{self.tools}:/usr/bin:/bin", "HOME": self.folder}  # no display
        run = subprocess.run([os.path.join(self.tree, "scripts", "run"), "discs"], env=env,
                             capture_output=True, text=True, timeout=1800)
        with open(self.asked) as f:
            calls = f.read().splitlines()
        installs = [call.split() for call in calls if " install " in f" {call} "]
        self.assertEqual(len(installs), 1, calls)
        asked = set(installs[0]) - {"install", "-y", "-qq", "--no-install-recommends"}
        self.assertEqual(asked & TEST_TOOLS, set(), "test tools asked for")
        self.assertLessEqual({"cmake", "libsdl2-dev", "libjpeg62-turbo-dev", "libpng-dev"}, asked)
        # The program ran, and found no display to show itself on.
        self.assertNotEqual(run.returncode, 0)
        self.assertIn("no display", run.stderr)

        prefix = os.path.join(self.folder, "prefix")
        install = subprocess.run(["cmake", "--install", os.path.join(self.tree, "build"),
                                  "--prefix", prefix], capture_output=True, text=True,
                                 timeout=120)
        self.assertEqual(install.returncode, 0, install.stdout + install.stderr)
        for path in ("bin/discs", "bin/clouds", "share/man/man6/discs.6.gz",
                     "share/man/man6/clouds.6.gz", "share/xscreensaver/config/discs.xml"):
            self.assertTrue(os.path.exists(os.path.join(prefix, path)), path)
        manifest = os.path.join(self.tree, "build", "install_manifest.txt")
        with open(manifest) as f:
            self.assertIn(os.path.join(prefix, "bin", "discs"), f.read().split())


if __name__ == "__main__":
    unittest.main()
