"""The Debian package: made by CPack from the test command's build, its files and fields, what
lintian says of it, its xscreensaver settings and manual pages, and an install and removal
with dpkg."""

import glob
import os
import shutil
import subprocess
import tempfile
import unittest
import xml.etree.ElementTree as ElementTree

from harness import BUILD

PROGRAMS = ("discs", "clouds")


def files_of(deb):
    """Every path the package holds (folders left out), with a link's target after ' -> '."""
    listing = subprocess.run(["dpkg-deb", "-c", deb], capture_output=True, text=True, check=True,
                             timeout=60).stdout
    paths = []
    for line in listing.splitlines():
        if line.startswith("d"):
            continue
        path = line.split(None, 5)[5]
        paths.append(path[2:] if path.startswith("./") else path)
    return sorted(paths)


class Package(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.folder = tempfile.mkdtemp(prefix="package-")
        subprocess.run(["cpack", "-G", "DEB", "--config", os.path.join(BUILD, "CPackConfig.cmake"),
                        "-B", cls.folder], check=True, capture_output=True, timeout=900)
        cls.deb = glob.glob(os.path.join(cls.folder, "discs-clouds_*.deb"))[0]
        cls.tree = os.path.join(cls.folder, "tree")
        subprocess.run(["dpkg-deb", "-x", cls.deb, cls.tree], check=True, timeout=60)

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.folder, ignore_errors=True)

    def field(self, name):
        return subprocess.run(["dpkg-deb", "-f", self.deb, name], capture_output=True, text=True,
                              check=True, timeout=60).stdout.strip()

    def test_the_package_holds_both_programs_and_their_files_under_usr(self):
        expected = sorted(
            [f"usr/bin/{p}" for p in PROGRAMS] +
            [f"usr/libexec/xscreensaver/{p} -> ../../bin/{p}" for p in PROGRAMS] +
            [f"usr/share/applications/{p}.desktop" for p in PROGRAMS] +
            [f"usr/share/icons/hicolor/{s}x{s}/apps/{p}.png" for p in PROGRAMS for s in (16, 32)] +
            [f"usr/share/man/man6/{p}.6.gz" for p in PROGRAMS] +
            [f"usr/share/xscreensaver/config/{p}.xml" for p in PROGRAMS] +
            ["usr/share/doc/discs-clouds/copyright", "usr/share/doc/discs-clouds/changelog.gz"])
        self.assertEqual(files_of(self.deb), expected)
        self.assertEqual(os.path.basename(self.deb), f"discs-clouds_1.0.0_{self.field('Architecture')}.deb")
        self.assertEqual((self.field("Package"), self.field("Version")), ("discs-clouds", "1.0.0"))

    def test_dependencies_come_from_the_programs_and_xscreensaver_is_only_suggested(self):
        depends = self.field("Depends")
        for library in ("libc6", "libsdl2-2.0-0", "libjpeg62-turbo", "libpng16-16", "libx11-6",
                        "libstdc++6"):
            self.assertIn(library, depends)
        self.assertIn("(>=", depends, "versions from the symbols the programs use")
        self.assertNotIn("xscreensaver", depends + self.field("Recommends"))
        self.assertEqual(self.field("Suggests"), "xscreensaver")

    def test_lintian_finds_no_error_and_no_warning(self):
        run = subprocess.run(["lintian", "--tag-display-limit", "0", self.deb], capture_output=True,
                             text=True, timeout=300)
        complaints = [line for line in run.stdout.splitlines() if line[:2] in ("E:", "W:")]
        self.assertEqual(complaints, [])

    def test_the_xscreensaver_settings_are_valid_and_every_option_in_them_is_taken(self):
        for program in PROGRAMS:
            with self.subTest(program=program):
                path = os.path.join(self.tree, f"usr/share/xscreensaver/config/{program}.xml")
                check = subprocess.run(["xmllint", "--noout", path], capture_output=True, text=True)
                self.assertEqual((check.returncode, check.stderr), (0, ""))
                root = ElementTree.parse(path).getroot()
                self.assertEqual((root.tag, root.get("name"), root.get("gl")),
                                 ("screensaver", program, "yes"))
                self.assertEqual(root.find("command").get("arg"), "--root")
                options = [element.get(key) for element in root.iter()
                           for key in ("arg", "arg-set", "arg-unset") if element.get(key)]
                self.assertIn("--no-mirror", options)
                self.assertEqual("--glow" in options, program == "discs")
                self.assertEqual(len([o for o in options if o.startswith("--layout ")]), 7)
                for option in options:
                    # The program reads the option, then answers --version.
                    run = subprocess.run([os.path.join(self.tree, "usr/bin", program),
                                          *option.split(), "--version"],
                                         capture_output=True, text=True, timeout=30)
                    self.assertEqual((run.returncode, run.stderr), (0, ""), option)

    def test_the_manual_pages_render_without_a_warning_and_tell_every_option(self):
        for program in PROGRAMS:
            with self.subTest(program=program):
                page = os.path.join(self.tree, f"usr/share/man/man6/{program}.6.gz")
                run = subprocess.run(["man", "--warnings", "-l", page], capture_output=True,
                                     text=True, timeout=60, env={**os.environ, "MANWIDTH": "80"})
                self.assertEqual((run.returncode, run.stderr), (0, ""))
                text = run.stdout
                for section in ("SYNOPSIS", "OPTIONS", "KEYS", "SCREEN SAVER", "FILES"):
                    self.assertIn(section, text)
                usage = subprocess.run([os.path.join(self.tree, "usr/bin", program), "--help"],
                                       capture_output=True, text=True, timeout=30).stdout
                for option in (word for line in usage.splitlines() for word in line.split()
                               if word.startswith("--")):
                    self.assertIn(option, text)
                self.assertIn(f"GL: {program} --root", text)

    @unittest.skipUnless(os.getuid() == 0, "installing needs root")
    def test_dpkg_installs_it_where_xscreensaver_finds_it_and_removes_it_again(self):
        installed = subprocess.run(["dpkg-query", "-W", "-f", "${Status}", "discs-clouds"],
                                   capture_output=True, text=True).stdout
        if "installed" in installed:
            self.skipTest("discs-clouds is installed here already; left as it is")
        self.addCleanup(subprocess.run, ["dpkg", "--purge", "discs-clouds"], capture_output=True,
                        timeout=120)
        install = subprocess.run(["dpkg", "-i", self.deb], capture_output=True, text=True, timeout=300)
        self.assertEqual(install.returncode, 0, install.stderr)
        for program in PROGRAMS:
            run = subprocess.run([f"/usr/libexec/xscreensaver/{program}", "--version"],
                                 capture_output=True, text=True, timeout=30)
            self.assertEqual(run.stdout, f"{program} 1.0.0\n")
            self.assertTrue(os.path.exists(f"/usr/share/xscreensaver/config/{program}.xml"))
            self.assertEqual(subprocess.run(["man", "-w", "6", program], capture_output=True,
                                            text=True).stdout.strip(),
                             f"/usr/share/man/man6/{program}.6.gz")
        remove = subprocess.run(["dpkg", "--purge", "discs-clouds"], capture_output=True, text=True,
                                timeout=120)
        self.assertEqual(remove.returncode, 0, remove.stderr)
        for path in ("/usr/bin/discs", "/usr/libexec/xscreensaver/clouds",
                     "/usr/share/man/man6/discs.6.gz", "/usr/share/doc/discs-clouds"):
            self.assertFalse(os.path.lexists(path), path)


if __name__ == "__main__":
    unittest.main()
