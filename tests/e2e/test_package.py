"""The Debian package as debian/ builds it: the source package and its binaries made with
dpkg-buildpackage from the files git tracks, twice, in two folders, its files and fields, what
lintian says of the whole upload, the same bytes from both builds, its xscreensaver settings,
manual pages and AppStream metadata, and an install and removal with apt; then an install in a
clean Debian 12 (mmdebstrap, from the archive the machine's apt uses) with no recommended
package, where the program draws. (scripts/package builds the same in a clean chroot.)"""

import fcntl
import glob
import os
import shutil
import signal
import subprocess
import tempfile
import unittest
import xml.etree.ElementTree as ElementTree

import symmetry
import xwd
from harness import PROGRAMS, STARTING, Process, XServer, wait_until

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))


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


def build(folder, environment=None, umask=0o022):
    """dpkg-buildpackage in folder/discs-clouds-<version>, in the environment and with the
    umask given: the .changes of the source and binaries."""
    version = subprocess.run(["dpkg-parsechangelog", "-l", os.path.join(ROOT, "debian", "changelog"),
                              "-S", "Version"], capture_output=True, text=True, check=True,
                             timeout=60).stdout.strip()
    tree = os.path.join(folder, f"discs-clouds-{version}")
    # The source as scripts/package takes it: the files git tracks.
    subprocess.run([os.path.join(ROOT, "scripts", "lib", "copy-source"), tree], check=True,
                   timeout=120)
    run = subprocess.run(["dpkg-buildpackage", "--no-sign"], cwd=tree, capture_output=True,
                         text=True, timeout=900, env=environment, preexec_fn=lambda: os.umask(umask))
    if run.returncode != 0:
        raise AssertionError(f"dpkg-buildpackage failed:\n{run.stdout[-3000:]}{run.stderr[-3000:]}")
    return glob.glob(os.path.join(folder, "discs-clouds_*.changes"))[0]


def archive_entries(codename):
    """The machine's apt entries of Debian's binary packages for codename, as deb822 stanzas:
    the archive (a mirror, a proxy) this machine already takes its packages from."""
    stanzas = []
    for path in sorted(glob.glob("/etc/apt/sources.list.d/*.sources")):
        with open(path) as f:
            for block in f.read().split("\n\n"):
                fields = {}
                for line in block.splitlines():
                    if line and not line.startswith("#") and ":" in line and not line[0].isspace():
                        name, value = line.split(":", 1)
                        fields[name.strip().lower()] = value.strip()
                suites = [s for s in fields.get("suites", "").split() if s.startswith(codename)]
                if "deb" in fields.get("types", "").split() and suites and fields.get("enabled") != "no":
                    stanza = (f"Types: deb\nURIs: {fields['uris']}\nSuites: {' '.join(suites)}\n"
                              f"Components: {fields.get('components', 'main')}\n")
                    if "signed-by" in fields:
                        stanza += f"Signed-By: {fields['signed-by']}\n"
                    stanzas.append(stanza)
    for path in ["/etc/apt/sources.list", *sorted(glob.glob("/etc/apt/sources.list.d/*.list"))]:
        if not os.path.exists(path):
            continue
        with open(path) as f:
            for line in f:
                words = line.split("#", 1)[0].split()
                options = []
                if words[1:2] and words[1].startswith("["):
                    while words[1:] and not words[1].endswith("]"):
                        options.append(words.pop(1))
                    options.append(words.pop(1))
                if len(words) >= 4 and words[0] == "deb" and words[2].startswith(codename):
                    keyring = [o.split("=", 1)[1].rstrip("]") for o in options if "signed-by=" in o]
                    stanzas.append(f"Types: deb\nURIs: {words[1]}\nSuites: {words[2]}\n"
                                   f"Components: {' '.join(words[3:])}\n" +
                                   (f"Signed-By: {keyring[0]}\n" if keyring else ""))
    return "\n".join(stanzas)


class Package(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.folder = tempfile.mkdtemp(prefix="package-")
        # Two builds, one after the other, in folders of other names and depths, in another
        # time zone, language and umask.
        cls.changes = build(os.path.join(cls.folder, "first"))
        cls.again = build(os.path.join(cls.folder, "second", "elsewhere"),
                          {**os.environ, "TZ": "Pacific/Chatham", "LC_ALL": "C.UTF-8"}, 0o002)
        cls.deb = glob.glob(os.path.join(cls.folder, "first", "discs-clouds_*.deb"))[0]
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
            [f"usr/share/metainfo/org.example.{p}.metainfo.xml" for p in PROGRAMS] +
            [f"usr/share/icons/hicolor/{s}x{s}/apps/{p}.png" for p in PROGRAMS for s in (16, 32)] +
            [f"usr/share/man/man6/{p}.6.gz" for p in PROGRAMS] +
            [f"usr/share/xscreensaver/config/{p}.xml" for p in PROGRAMS] +
            ["usr/libexec/discs-clouds/add-to-xscreensaver",
             "usr/share/doc/discs-clouds/copyright", "usr/share/doc/discs-clouds/changelog.gz",
             "usr/share/doc/discs-clouds/README.Debian"])
        self.assertEqual(files_of(self.deb), expected)
        self.assertEqual(os.path.basename(self.deb), f"discs-clouds_1.0.0_{self.field('Architecture')}.deb")
        self.assertEqual((self.field("Package"), self.field("Version")), ("discs-clouds", "1.0.0"))
        # The upload holds the source package too.
        with open(self.changes) as changes:
            listed = changes.read()
        for name in ("discs-clouds_1.0.0.dsc", "discs-clouds_1.0.0.tar.xz",
                     os.path.basename(self.deb)):
            self.assertIn(name, listed)

    def test_dependencies_come_from_the_programs_and_xscreensaver_is_only_suggested(self):
        depends = self.field("Depends")
        for library in ("libc6", "libsdl2-2.0-0", "libjpeg62-turbo", "libpng16-16", "libx11-6",
                        "libstdc++6", "libglu1-mesa",
                        # what SDL opens itself to draw, which no symbol names
                        "libgl1", "libglx-mesa0 | libglx-vendor",
                        # the Wayland desktop's layers, and the EGL that draws on them
                        "libwayland-client0", "libwayland-egl1", "libegl1",
                        "libegl-mesa0 | libegl-vendor"):
            self.assertIn(library, depends)
        self.assertIn("(>=", depends, "versions from the symbols the programs use")
        self.assertNotIn("xscreensaver", depends + self.field("Recommends"))
        self.assertEqual(self.field("Suggests"), "xscreensaver")

    def test_lintian_finds_no_error_and_no_warning_in_the_source_or_the_binaries(self):
        run = subprocess.run(["lintian", "--pedantic", "--display-info", "--tag-display-limit", "0",
                              self.changes], capture_output=True, text=True, timeout=600)
        complaints = [line for line in run.stdout.splitlines() if line[:2] in ("E:", "W:")]
        self.assertEqual(complaints, [])
        self.assertNotIn("error", run.stderr.lower())

    def test_two_builds_in_two_folders_give_the_same_bytes(self):
        debs = sorted(os.path.basename(d) for d in glob.glob(os.path.join(self.folder, "first", "*.deb")))
        self.assertEqual(debs, sorted(os.path.basename(d) for d in
                                      glob.glob(os.path.join(os.path.dirname(self.again), "*.deb"))))
        self.assertIn("discs-clouds-dbgsym_1.0.0_amd64.deb", debs)
        for deb in debs:
            with open(os.path.join(self.folder, "first", deb), "rb") as first, \
                    open(os.path.join(os.path.dirname(self.again), deb), "rb") as second:
                self.assertTrue(first.read() == second.read(), f"{deb} differs between the builds")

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
                # A number's option (a slider's) with its least, its default and its most.
                options = [element.get(key).replace("%", element.get(end) or "")
                           for element in root.iter()
                           for key in ("arg", "arg-set", "arg-unset") if element.get(key)
                           for end in (("low", "default", "high") if "%" in element.get(key)
                                       else (None,))]
                self.assertIn("--speed 0.1", options)
                self.assertIn("--speed 4.0", options)
                self.assertIn("--no-mirror", options)
                self.assertIn("--frame-rate 10", options)
                self.assertIn("--on-battery pause", options)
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

    def test_the_appstream_metadata_is_valid_and_describes_each_program(self):
        for program in PROGRAMS:
            with self.subTest(program=program):
                path = os.path.join(self.tree, f"usr/share/metainfo/org.example.{program}.metainfo.xml")
                check = subprocess.run(["appstreamcli", "validate", "--pedantic", "--no-net",
                                        "--no-color", path], capture_output=True, text=True,
                                       timeout=120)
                self.assertEqual(check.returncode, 0, check.stdout + check.stderr)
                self.assertNotRegex(check.stdout, r"^[EW]:", check.stdout)
                root = ElementTree.parse(path).getroot()
                self.assertEqual(root.find("id").text, f"org.example.{program}")
                self.assertEqual(root.find("launchable").text, f"{program}.desktop")
                self.assertTrue(os.path.exists(os.path.join(
                    self.tree, "usr/share/applications", root.find("launchable").text)))
                self.assertEqual(root.find("provides/binary").text, program)
                self.assertEqual(root.find("releases/release").get("version"), self.field("Version"))

    @unittest.skipUnless(os.getuid() == 0, "installing needs root")
    def test_apt_installs_it_where_xscreensaver_finds_it_and_removes_it_again(self):
        # The machine's packages are everybody's: a second test run on this machine waits
        # here, rather than install or remove the package under this one.
        lock = open("/run/lock/discs-clouds-package-test", "w")
        self.addCleanup(lock.close)
        fcntl.flock(lock, fcntl.LOCK_EX)
        installed = subprocess.run(["dpkg-query", "-W", "-f", "${Status}", "discs-clouds"],
                                   capture_output=True, text=True).stdout
        if "installed" in installed:
            self.skipTest("discs-clouds is installed here already; left as it is")
        apt = ["apt-get", "--yes", "--quiet", "--no-install-recommends",
               "-o", "DPkg::Lock::Timeout=120"]
        environment = {**os.environ, "DEBIAN_FRONTEND": "noninteractive"}
        self.addCleanup(subprocess.run, apt + ["purge", "discs-clouds"], capture_output=True,
                        timeout=300, env=environment)
        install = subprocess.run(apt + ["install", self.deb], capture_output=True, text=True,
                                 timeout=300, env=environment)
        self.assertEqual(install.returncode, 0, install.stdout + install.stderr)
        for program in PROGRAMS:
            run = subprocess.run([f"/usr/libexec/xscreensaver/{program}", "--version"],
                                 capture_output=True, text=True, timeout=30)
            self.assertEqual(run.stdout, f"{program} 1.0.0\n")
            self.assertTrue(os.path.exists(f"/usr/share/xscreensaver/config/{program}.xml"))
            self.assertEqual(subprocess.run(["man", "-w", "6", program], capture_output=True,
                                            text=True).stdout.strip(),
                             f"/usr/share/man/man6/{program}.6.gz")
            # AppStream's own index of the system's metadata finds it by its id.
            found = subprocess.run(["appstreamcli", "dump", f"org.example.{program}"],
                                   capture_output=True, text=True, timeout=120)
            self.assertIn(f"<binary>{program}</binary>", found.stdout)
        remove = subprocess.run(apt + ["purge", "discs-clouds"], capture_output=True, text=True,
                                timeout=300, env=environment)
        self.assertEqual(remove.returncode, 0, remove.stdout + remove.stderr)
        for path in ("/usr/bin/discs", "/usr/libexec/xscreensaver/clouds",
                     "/usr/share/man/man6/discs.6.gz", "/usr/share/metainfo/org.example.discs.metainfo.xml",
                     "/usr/share/doc/discs-clouds"):
            self.assertFalse(os.path.lexists(path), path)


    def test_a_clean_debian_installs_it_without_recommends_and_a_program_draws_there(self):
        """Debian 12 with apt alone, then the package with what it depends on and nothing it
        recommends: clouds --root draws on an X server of the test's, from inside it. What
        apt fetches is kept for the next run, beside scripts/package's."""
        folder = tempfile.mkdtemp(prefix="clean-debian-")
        root = os.path.join(folder, "root")
        self.addCleanup(remove_chroot, folder, root)
        sources = os.path.join(folder, "archive.sources")
        with open(sources, "w") as f:
            f.write(archive_entries("bookworm"))
        cache = os.path.join(ROOT, "build-package", "apt-cache")
        os.makedirs(cache, exist_ok=True)
        deb = os.path.basename(self.deb)
        made = subprocess.run(
            ["mmdebstrap", "--quiet", "--variant=apt", '--aptopt=Acquire::Retries "3"',
             '--setup-hook=mkdir -p "$1/var/cache/apt/archives"',
             f"--setup-hook=sync-in '{cache}' /var/cache/apt/archives",
             f"--customize-hook=copy-in '{self.deb}' /tmp",
             '--customize-hook=chroot "$1" env DEBIAN_FRONTEND=noninteractive apt-get install '
             f'--yes --quiet=2 --no-install-recommends /tmp/{deb}',
             f"--customize-hook=sync-out /var/cache/apt/archives '{cache}'",
             '--customize-hook=rm -f "$1"/var/cache/apt/archives/*.deb',
             "bookworm", root, sources],
            capture_output=True, text=True, timeout=900)
        self.assertEqual(made.returncode, 0, f"mmdebstrap: {made.stdout[-3000:]}{made.stderr[-3000:]}")
        for name in glob.glob(os.path.join(cache, "lock")) + glob.glob(os.path.join(cache, "partial", "*")):
            if os.path.isfile(name):
                os.remove(name)
        installed = subprocess.run(["chroot", root, "dpkg-query", "-W", "-f", "${Package}\n"],
                                   capture_output=True, text=True, check=True, timeout=60).stdout.split()
        self.assertIn("discs-clouds", installed)
        self.assertNotIn("xscreensaver", installed, "a suggestion only")

        server = XServer()
        self.addCleanup(server.close)
        # The chroot's own /dev, /proc and /sys, in a mount namespace that goes with the program.
        mounts = (f'mount --rbind /dev "{root}/dev" && mount -t proc proc "{root}/proc" && '
                  f'mount --rbind /sys "{root}/sys" && exec chroot "{root}" env -i '
                  f"PATH=/usr/bin:/bin HOME=/root DISPLAY={server.display} clouds --root")
        clouds = Process(["unshare", "--mount", "--propagation", "private", "--fork", "--kill-child",
                          "sh", "-c", mounts], start_new_session=True)

        def end():
            """SIGTERM to clouds itself (unshare's child, after its execs): unshare then ends
            with clouds' status."""
            if clouds.poll() is None:
                try:
                    with open(f"/proc/{clouds.pid}/task/{clouds.pid}/children") as f:
                        children = [int(pid) for pid in f.read().split()]
                except OSError:
                    children = []
                for pid in children:
                    os.kill(pid, signal.SIGTERM)
                try:
                    clouds.wait(timeout=30)
                except subprocess.TimeoutExpired:
                    os.killpg(clouds.pid, signal.SIGKILL)
                    clouds.wait()
        self.addCleanup(clouds.forget)
        self.addCleanup(end)

        def drawn():
            if clouds.poll() is not None:
                raise AssertionError(f"clouds ended with {clouds.returncode}: {clouds.written()[1]!r}")
            return len(symmetry.colours(xwd.grab(server.display).rgb)) > 10
        try:
            wait_until(drawn, STARTING, "clouds to draw from the clean Debian")
        except AssertionError as failure:
            raise AssertionError(f"{failure}; {clouds.said()}") from None
        end()
        self.assertEqual(clouds.returncode, 0, clouds.written()[1])


def remove_chroot(folder, root):
    """Removes the chroot, unless something is still mounted inside it (then only its files
    would go, and those of what is mounted)."""
    with open("/proc/self/mountinfo") as f:
        mounted = [line.split()[4] for line in f]
    if any(point == root or point.startswith(root + "/") for point in mounted):
        raise AssertionError(f"left in place: something is still mounted in {root}")
    shutil.rmtree(folder, ignore_errors=True)


if __name__ == "__main__":
    unittest.main()
