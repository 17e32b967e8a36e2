"""What ships for Windows (scripts/build-windows): the four programs as the zip and the installer
hold them, read by python3-pefile, and the installer run silently under Wine: the files, the
Start-menu entries and the entry of Apps & features in place, the installed screen saver
drawing, an upgrade in place, the screen saver chosen and given back, and an uninstall that
leaves nothing of ours; and what the installer refuses or cannot do: a saver in use, a file it
cannot write, an uninstaller that is not the installed one, an unusable /D=, an older version
over a newer one. Needs the Windows build, its installer and Wine; skipped where one is
missing. KALEIDOSCOPE_SETUP names another installer to test, KALEIDOSCOPE_INSTALLER_SCRIPT the
script it was made from (as CMake wrote it), from which the downgrade tests make an installer
of a newer version, or KALEIDOSCOPE_SETUP_NEWER names one.
"""

import contextlib
import filecmp
import glob
import hashlib
import os
import re
import shutil
import signal
import socket
import subprocess
import tempfile
import unittest
import zipfile

from harness import PROGRAMS, Process, wait_until, wait_until_or_none
from test_windows import ROOT, WINDOWS_BUILD
from test_windows_saver import SaverCase, windows_path
import xwd

SHIP = os.path.join(WINDOWS_BUILD, "ship")
SHIPPED = [f"{p}.{kind}" for p in PROGRAMS for kind in ("exe", "scr")]
MAKER = "The discs and clouds team"
UNINSTALL_KEY = r"HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\discs-clouds"
DESKTOP_KEY = r"HKCU\Control Panel\Desktop"
SETTINGS_KEY = r"HKCU\Software\discs-clouds"
# What the installer wrote, and where.
RECORD_KEY = r"HKLM\Software\discs-clouds"
# Where Windows (and Wine) keeps the renames and deletions to do when it next starts.
SESSION_KEY = r"HKLM\System\CurrentControlSet\Control\Session Manager"
ERROR_SUCCESS_REBOOT_REQUIRED = 3010
ERROR_PRODUCT_VERSION = 1638
# Windows' MAX_PATH less the longest name the installer writes into its folder
# (uninstall.exe.~9, the uninstaller set aside), a backslash and the closing NUL.
LONGEST_FOLDER = 260 - len("uninstall.exe.~9") - 2


def version():
    with open(os.path.join(ROOT, "CMakeLists.txt")) as cmake:
        return re.search(r"project\([^)]*VERSION ([0-9.]+)", cmake.read()).group(1)


def shipped(suffix):
    return os.path.join(ROOT, "dist", f"discs-clouds-{version()}-windows-x86_64{suffix}")


SETUP = os.environ.get("KALEIDOSCOPE_SETUP", shipped("-setup.exe"))
SCRIPT = os.environ.get("KALEIDOSCOPE_INSTALLER_SCRIPT", os.path.join(WINDOWS_BUILD, "installer.nsi"))
NEWER = f"{int(version().split('.')[0]) + 1}.0.0"


def resources(path):
    """String 1, the version resource's texts and numbers, and whether there is an icon, of a PE
    file, as pefile reads them."""
    import pefile
    pe = pefile.PE(path)
    strings, icon = {}, False
    for entry in pe.DIRECTORY_ENTRY_RESOURCE.entries:
        if entry.id == pefile.RESOURCE_TYPE["RT_STRING"]:
            for block in entry.directory.entries:
                strings.update(getattr(block.directory, "strings", {}))
        icon = icon or entry.id == pefile.RESOURCE_TYPE["RT_GROUP_ICON"]
    texts = {}
    for info in pe.FileInfo[0]:
        for table in getattr(info, "StringTable", []):
            texts.update({k.decode(): v.decode() for k, v in table.entries.items()})
    fixed = pe.VS_FIXEDFILEINFO[0]
    numbers = (fixed.FileVersionMS >> 16, fixed.FileVersionMS & 0xFFFF,
               fixed.FileVersionLS >> 16, fixed.FileVersionLS & 0xFFFF)
    sections = [section.Name.rstrip(b"\0").decode() for section in pe.sections]
    return {"string 1": strings.get(1), "texts": texts, "numbers": numbers, "icon": icon,
            "sections": sections, "symbols": pe.FILE_HEADER.NumberOfSymbols,
            "machine": pe.FILE_HEADER.Machine}


ASM = "{urn:schemas-microsoft-com:asm.v1}"
ASM3 = "{urn:schemas-microsoft-com:asm.v3}"
COMPATIBILITY = "{urn:schemas-microsoft-com:compatibility.v1}"
SETTINGS_2005 = "{http://schemas.microsoft.com/SMI/2005/WindowsSettings}"
SETTINGS_2016 = "{http://schemas.microsoft.com/SMI/2016/WindowsSettings}"
# Windows 7, 8, 8.1, and 10 and 11, as a manifest's supportedOS names them.
WINDOWS_7_TO_11 = {"{35138b9a-5d96-4fbd-8e2d-a2440225f93a}", "{4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38}",
                   "{1f676c76-80e1-4239-95bb-83d0f6d0da78}", "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}"}


def manifest(path):
    """What Windows reads of a PE file before it runs it, as pefile finds it: its resources of
    type 24 (RT_MANIFEST) by id, and the XML of id 1, the one a program starts with, read back
    into the keys Windows acts on."""
    import pefile
    import xml.etree.ElementTree as ElementTree
    pe = pefile.PE(path)
    found = {}
    for entry in pe.DIRECTORY_ENTRY_RESOURCE.entries:
        if entry.id == pefile.RESOURCE_TYPE["RT_MANIFEST"]:
            for named in entry.directory.entries:
                for language in named.directory.entries:
                    data = language.data.struct
                    found[named.id] = pe.get_data(data.OffsetToData, data.Size)
    if 1 not in found:
        return {"ids": sorted(found)}
    root = ElementTree.fromstring(found[1])
    identity = root.find(f"{ASM}assemblyIdentity")
    controls = [a.attrib for a in root.iter(f"{ASM}assemblyIdentity")
                if a.get("name") == "Microsoft.Windows.Common-Controls"]
    settings = root.find(f"{ASM3}application/{ASM3}windowsSettings")
    def setting(name):
        element = settings.find(name) if settings is not None else None
        return element.text.strip() if element is not None else None
    return {
        "ids": sorted(found),
        "name": identity.get("name") if identity is not None else None,
        "version": identity.get("version") if identity is not None else None,
        "common controls": controls[0].get("version") if controls else None,
        "supported": {os_.get("Id").lower() for os_ in
                      root.iter(f"{COMPATIBILITY}supportedOS")},
        "dpiAware": setting(f"{SETTINGS_2005}dpiAware"),
        "dpiAwareness": [v.strip() for v in (setting(f"{SETTINGS_2016}dpiAwareness") or "").split(",")
                         if v.strip()],
    }


@unittest.skipUnless(os.path.isdir(SHIP) and os.path.exists(SETUP), "no Windows build to ship")
class WhatShips(unittest.TestCase):
    def assert_draws_in_each_monitors_pixels(self, read, before_windows_10="true/pm"):
        """Per monitor (version 2 first) where Windows 10 knows it, before_windows_10 before;
        Windows 7 to 11 known; the common controls 6."""
        self.assertEqual(read["dpiAwareness"][:1], ["PerMonitorV2"])
        self.assertEqual(read["dpiAware"].lower(), before_windows_10)
        self.assertEqual(read["supported"] & WINDOWS_7_TO_11, WINDOWS_7_TO_11)
        self.assertEqual(read["common controls"], "6.0.0.0")

    def test_each_file_carries_one_manifest_that_names_it_and_asks_for_each_monitors_pixels(self):
        for name in SHIPPED:
            with self.subTest(file=name):
                read = manifest(os.path.join(SHIP, name))
                self.assertEqual(read["ids"], [1])
                self.assert_draws_in_each_monitors_pixels(read)
                self.assertEqual((read["name"], read["version"]),
                                 (f"discs-clouds.{name.split('.')[0]}", f"{version()}.0"))

    def test_the_installer_asks_for_each_monitors_pixels_too(self):
        # Before Windows 10 its pages are drawn at the system's DPI: NSIS lays them out once.
        self.assert_draws_in_each_monitors_pixels(manifest(SETUP), before_windows_10="true")

    def test_each_file_names_itself_and_carries_its_version_and_no_debug_sections(self):
        numbers = tuple(int(n) for n in version().split(".")) + (0,)
        for name in SHIPPED:
            program, kind = name.split(".")
            with self.subTest(file=name):
                read = resources(os.path.join(SHIP, name))
                # Windows' Screen Saver Settings lists a saver under its string 1.
                self.assertEqual(read["string 1"],
                                 program if kind == "scr" else "AURA screen saver")
                texts = read["texts"]
                self.assertEqual(
                    {key: texts.get(key) for key in ("ProductName", "FileVersion", "ProductVersion",
                                                     "CompanyName", "OriginalFilename")},
                    {"ProductName": "discs and clouds", "FileVersion": version(),
                     "ProductVersion": version(), "CompanyName": MAKER, "OriginalFilename": name})
                self.assertTrue(texts["FileDescription"].startswith(program))
                self.assertIn("screen saver" if kind == "scr" else "kaleidoscope",
                              texts["FileDescription"])
                self.assertEqual(texts["LegalCopyright"], f"Copyright 2026 {MAKER}")
                self.assertEqual(read["numbers"], numbers)
                self.assertTrue(read["icon"])
                self.assertEqual([s for s in read["sections"] if s.startswith((".debug", "/"))], [])
                self.assertEqual(read["symbols"], 0)

    def test_the_two_savers_have_two_names(self):
        self.assertEqual({resources(os.path.join(SHIP, f"{p}.scr"))["string 1"] for p in PROGRAMS},
                         set(PROGRAMS))

    def test_the_zip_holds_the_shipped_files(self):
        with zipfile.ZipFile(shipped(".zip")) as archive:
            self.assertEqual(sorted(archive.namelist()), sorted(SHIPPED + ["README.txt"]))
            for name in archive.namelist():
                with open(os.path.join(SHIP, name), "rb") as file:
                    self.assertEqual(archive.read(name), file.read(), name)

    def test_the_installer_is_a_64_bit_program_with_its_version(self):
        read = resources(SETUP)
        self.assertEqual(read["machine"], 0x8664)  # AMD64: this Wine runs no 32-bit program
        self.assertEqual((read["texts"]["ProductVersion"], read["texts"]["CompanyName"]),
                         (version(), MAKER))


BUILD_WINDOWS = os.path.join(ROOT, "scripts", "build-windows")


def signing_available():
    return (os.path.isdir(SHIP) and shutil.which("osslsigncode") and shutil.which("openssl")
            and shutil.which("makensis"))


class Certificate:
    """A throwaway code-signing certificate, made here with openssl: a CA of its own and a
    signer it vouches for, the signer as a .pfx under a password."""

    def __init__(self, folder):
        self.folder = folder
        self.password = "pass " + os.urandom(12).hex()
        self.ca = os.path.join(folder, "ca.pem")
        self.pfx = os.path.join(folder, "signer.pfx")
        key, signer, request = (os.path.join(folder, n) for n in ("ca.key", "signer.pem", "signer.csr"))
        extensions = os.path.join(folder, "signer.ext")
        with open(extensions, "w") as file:
            file.write("basicConstraints=CA:FALSE\nkeyUsage=critical,digitalSignature\n"
                       "extendedKeyUsage=codeSigning\n")
        for command in (
                ["req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", key, "-out", self.ca,
                 "-days", "30", "-subj", "/CN=discs and clouds test CA",
                 "-addext", "basicConstraints=critical,CA:TRUE",
                 "-addext", "keyUsage=critical,keyCertSign"],
                ["req", "-newkey", "rsa:2048", "-nodes", "-keyout", key + ".signer", "-out", request,
                 "-subj", "/CN=discs and clouds test signer"],
                ["x509", "-req", "-in", request, "-CA", self.ca, "-CAkey", key, "-CAcreateserial",
                 "-out", signer, "-days", "30", "-extfile", extensions],
                ["pkcs12", "-export", "-out", self.pfx, "-inkey", key + ".signer", "-in", signer,
                 "-certfile", self.ca, "-passout", "env:PFX_PASSWORD"]):
            subprocess.run(["openssl", *command], env={**os.environ, "PFX_PASSWORD": self.password},
                           capture_output=True, check=True, timeout=120)

    def verify(self, path):
        """osslsigncode's check of path's signature against this certificate's CA: (passed,
        what it said)."""
        run = subprocess.run(["osslsigncode", "verify", "-CAfile", self.ca, "-in", path],
                             capture_output=True, text=True, timeout=120)
        said = run.stdout + run.stderr
        return (run.returncode == 0 and "Signature verification: ok" in said
                and "/CN=discs and clouds test signer" in said), said


def build_windows(out, environment, argument_log=None, fail_on=None):
    """scripts/build-windows with the environment given, what ships going to out: (exit code,
    all it wrote). With argument_log, every osslsigncode it starts first writes its arguments
    there, one line each; with fail_on too, one whose arguments hold that text fails."""
    env = {key: value for key, value in os.environ.items() if not key.startswith("KALEIDOSCOPE_SIGN")}
    env.update(environment, KALEIDOSCOPE_WINDOWS_OUT=out)
    if argument_log:
        wrapper = os.path.join(os.path.dirname(argument_log), "bin")
        os.makedirs(wrapper, exist_ok=True)
        failing = (f'case "$*" in *"{fail_on}"*) echo "refused here" >&2; exit 1;; esac\n'
                   if fail_on else "")
        with open(os.path.join(wrapper, "osslsigncode"), "w") as file:
            file.write(f'#!/bin/sh\nprintf \'%s\\n\' "$*" >> "{argument_log}"\n{failing}'
                       f'exec {shutil.which("osslsigncode")} "$@"\n')
        os.chmod(os.path.join(wrapper, "osslsigncode"), 0o755)
        env["PATH"] = wrapper + os.pathsep + env["PATH"]
    run = subprocess.run([BUILD_WINDOWS], env=env, capture_output=True, text=True, timeout=900)
    return run.returncode, run.stdout + run.stderr


_signed = {}


def signed_build():
    """One build signed with a throwaway certificate, made once for the module: (certificate,
    its output folder, its exit code and what it wrote, osslsigncode's arguments)."""
    if not _signed:
        folder = tempfile.mkdtemp(prefix="windows-certified-")
        certificate = Certificate(folder)
        out = os.path.join(folder, "out")
        arguments = os.path.join(folder, "arguments.log")
        code, said = build_windows(out, {"KALEIDOSCOPE_SIGN_PFX": certificate.pfx,
                                         "KALEIDOSCOPE_SIGN_PASSWORD": certificate.password},
                                   argument_log=arguments)
        with open(arguments) if os.path.exists(arguments) else contextlib.nullcontext(None) as file:
            started = file.read() if file else ""
        _signed.update(certificate=certificate, folder=folder, out=out, code=code, said=said,
                       arguments=started)
    return _signed


def tearDownModule():
    if _signed:
        shutil.rmtree(_signed["folder"], ignore_errors=True)


@unittest.skipUnless(signing_available(), "no Windows build, osslsigncode, openssl or makensis")
class Signing(unittest.TestCase):
    """scripts/build-windows with a certificate and without, each into a folder of its own."""

    def setUp(self):
        self.folder = tempfile.mkdtemp(prefix="windows-out-")
        self.addCleanup(shutil.rmtree, self.folder, ignore_errors=True)

    def test_a_certificate_signs_each_program_saver_and_the_installer_and_its_password_is_never_shown(self):
        build = signed_build()
        self.assertEqual(build["code"], 0, build["said"])
        out, certificate = build["out"], build["certificate"]
        setup = os.path.basename(SETUP)
        for name in SHIPPED + [setup]:
            with self.subTest(file=name):
                passed, said = certificate.verify(os.path.join(out, "ship" if name != setup else "", name))
                self.assertTrue(passed, said)
        # The zip holds the signed files.
        with zipfile.ZipFile(os.path.join(out, os.path.basename(shipped(".zip")))) as archive:
            for name in SHIPPED:
                with open(os.path.join(out, "ship", name), "rb") as file:
                    self.assertEqual(archive.read(name), file.read(), name)
        # Nothing it wrote, no file it left and no command line of osslsigncode holds the
        # password; and it does not say the build is unsigned.
        self.assertNotIn(certificate.password, build["said"])
        self.assertNotIn("Not signed", build["said"])
        self.assertGreaterEqual(build["arguments"].count("-pkcs12"), len(SHIPPED) + 2,
                                build["arguments"])
        self.assertNotIn(certificate.password, build["arguments"])
        for path in (glob.glob(os.path.join(out, "**"), recursive=True) +
                     glob.glob(os.path.join(WINDOWS_BUILD, "deps", "*.log"))):
            if os.path.isfile(path):
                with open(path, "rb") as file:
                    self.assertNotIn(certificate.password.encode(), file.read(), path)

    def test_without_a_certificate_nothing_is_signed_and_the_build_says_so_in_one_line(self):
        arguments = os.path.join(self.folder, "arguments.log")
        out = os.path.join(self.folder, "out")
        code, said = build_windows(out, {}, argument_log=arguments)
        self.assertEqual(code, 0, said)
        self.assertEqual([line for line in said.splitlines() if line.startswith("Not signed")],
                         ["Not signed: KALEIDOSCOPE_SIGN_PFX names no certificate "
                          "(README: Signing a release)"])
        self.assertFalse(os.path.exists(arguments), "osslsigncode was started")
        run = subprocess.run(["osslsigncode", "verify", "-in", os.path.join(out, "ship", "discs.exe")],
                             capture_output=True, text=True, timeout=120)
        self.assertNotEqual(run.returncode, 0)
        self.assertIn("No signature found", run.stdout + run.stderr)

    def test_a_signing_that_fails_fails_the_build_and_leaves_nothing_that_looks_shipped(self):
        certificate = Certificate(self.folder)
        # A timestamp server that refuses: a port bound here but never listened on.
        with socket.socket() as closed:
            closed.bind(("127.0.0.1", 0))
            refusing = f"http://127.0.0.1:{closed.getsockname()[1]}/"
            right = {"KALEIDOSCOPE_SIGN_PASSWORD": certificate.password}
            cases = [
                # (what goes wrong, the environment, osslsigncode refusing what, the words,
                #  whether the build starts: a certificate it cannot read stops it before)
                ("a wrong password", {"KALEIDOSCOPE_SIGN_PASSWORD": "not " + certificate.password},
                 None, "cannot sign", True),
                ("a timestamp server that refuses", {**right, "KALEIDOSCOPE_SIGN_TIMESTAMP": refusing},
                 None, "cannot sign", True),
                ("a certificate that is not there",
                 {"KALEIDOSCOPE_SIGN_PFX": os.path.join(self.folder, "none.pfx")}, None,
                 "which is not a file this build can read", False),
                # The installer's own signing, after makensis has written it.
                ("the installer's signing failing", right, "-setup.exe", "makensis could not make",
                 True),
            ]
            for case, environment, fail_on, why, starts in cases:
                with self.subTest(case):
                    out = os.path.join(self.folder, case.replace(" ", "-").replace("'", ""))
                    # What a build before left there: it must not stay as if shipped.
                    stale = os.path.join(out, os.path.basename(SETUP))
                    os.makedirs(os.path.join(out, "winget"))
                    with open(stale, "wb") as file:
                        file.write(b"an earlier build's installer")
                    code, said = build_windows(out, {"KALEIDOSCOPE_SIGN_PFX": certificate.pfx,
                                                     **environment},
                                               argument_log=os.path.join(out, "arguments.log"),
                                               fail_on=fail_on)
                    self.assertNotEqual(code, 0, said)
                    self.assertIn(why, said)
                    self.assertNotIn(certificate.password, said)
                    left = (glob.glob(os.path.join(out, "*.zip")) +
                            glob.glob(os.path.join(out, "*.exe")) +
                            glob.glob(os.path.join(out, "winget")))
                    self.assertEqual(left, [] if starts else [stale, os.path.join(out, "winget")],
                                     said)


WINGET = os.path.join(os.path.dirname(SETUP), "winget")


@unittest.skipUnless(os.path.isdir(WINGET) and os.path.exists(SETUP), "no winget manifests")
class Winget(unittest.TestCase):
    """The winget manifests the build writes beside the installer, read with Debian's
    python3-yaml and checked against the schema's documented requirements."""

    def read(self):
        import winget_schema
        return {manifest["ManifestType"]: manifest
                for _, manifest in winget_schema.read(WINGET).values()}

    def test_the_manifests_pass_the_schemas_requirements(self):
        import winget_schema
        self.assertEqual(winget_schema.problems(WINGET), [])

    def test_they_name_the_installer_by_its_sha256_and_as_its_entry_in_apps_and_features(self):
        with open(SETUP, "rb") as file:
            digest = hashlib.sha256(file.read()).hexdigest()
        manifests = self.read()
        installer = manifests["installer"]
        (only,) = installer["Installers"]
        self.assertEqual(only["InstallerSha256"].lower(), digest)
        self.assertTrue(only["InstallerUrl"].endswith("/" + os.path.basename(SETUP)), only)
        self.assertEqual((only["Architecture"], installer["InstallerType"], installer["Scope"]),
                         ("x64", "nullsoft", "machine"))
        self.assertEqual(installer["InstallerSwitches"]["Silent"], "/S")
        self.assertEqual(installer["InstallerSwitches"]["SilentWithProgress"], "/S")
        entry_name = UNINSTALL_KEY.rsplit("\\", 1)[1]
        self.assertEqual(installer["ProductCode"], entry_name)
        self.assertEqual(installer["AppsAndFeaturesEntries"],
                         [{"DisplayName": "discs and clouds", "Publisher": MAKER,
                           "ProductCode": entry_name}])
        # The codes the installer ends with besides 0 (its script's header).
        self.assertEqual({c["InstallerReturnCode"]: c["ReturnResponse"]
                          for c in installer["ExpectedReturnCodes"]},
                         {ERROR_SUCCESS_REBOOT_REQUIRED: "rebootRequiredToFinish",
                          ERROR_PRODUCT_VERSION: "downgrade"})
        for manifest in manifests.values():
            self.assertEqual(manifest["PackageVersion"], version())
        self.assertEqual((manifests["defaultLocale"]["Publisher"],
                          manifests["defaultLocale"]["PackageName"]), (MAKER, "discs and clouds"))

    def test_the_check_finds_what_the_schema_refuses(self):
        import winget_schema
        cases = [
            # (what is wrong, file, a pattern, what takes its place, the problem's words)
            ("a required field missing", ".locale.en-US.yaml", r"License: Proprietary\n", "",
             "the required License is missing"),
            ("an identifier of one part", ".yaml", r"PackageIdentifier: DiscsAndClouds\.DiscsAndClouds",
             "PackageIdentifier: DiscsAndClouds", "PackageIdentifier"),
            ("a SHA-256 a digit short", ".installer.yaml", r"InstallerSha256: [0-9a-f]",
             "InstallerSha256: ", "InstallerSha256"),
            ("an address that is not https", ".installer.yaml", r"InstallerUrl: 'https://",
             "InstallerUrl: 'http://", "not https"),
            ("another version in one file", ".installer.yaml", rf"PackageVersion: {re.escape(version())}",
             "PackageVersion: 9.9.9", "do not agree on PackageVersion"),
            ("a response winget does not know", ".installer.yaml", r"rebootRequiredToFinish",
             "rebootRequired", "ReturnResponse"),
            ("an installer type winget does not know", ".installer.yaml", r"InstallerType: nullsoft",
             "InstallerType: nsis", "InstallerType"),
            ("a short description too short", ".locale.en-US.yaml", r"ShortDescription: .*",
             "ShortDescription: ab", "ShortDescription is 2 characters"),
        ]
        package = "DiscsAndClouds.DiscsAndClouds"
        for case, suffix, pattern, replacement, words in cases:
            with self.subTest(case), tempfile.TemporaryDirectory() as folder:
                for name, (text, _) in winget_schema.read(WINGET).items():
                    if name == package + suffix:
                        text, count = re.subn(pattern, replacement, text, count=1)
                        self.assertEqual(count, 1, pattern)
                    with open(os.path.join(folder, name), "w", encoding="utf-8") as file:
                        file.write(text)
                found = winget_schema.problems(folder)
                self.assertTrue(any(words in problem for problem in found), found)


def under_wine_available():
    return shutil.which("wine") and os.path.exists(SETUP)


@unittest.skipUnless(under_wine_available(), "no installer or no Wine")
class Installer(SaverCase):
    """The installer and the uninstaller as Apps & features runs them, /S, in one Wine prefix;
    each test ends with nothing of ours installed."""

    def setUp(self):
        super().setUp()
        self.drive = os.path.join(self.prefix, "drive_c")
        self.folder_installed = os.path.join(self.drive, "Program Files", "discs-clouds")
        self.menu = os.path.join(self.drive, "ProgramData", "Microsoft", "Windows", "Start Menu",
                                 "Programs", "discs and clouds")
        self.system32 = os.path.join(self.drive, "windows", "system32")
        self.addCleanup(self.uninstall_if_installed)
        # No screen saver chosen, as in a new Wine prefix, whatever a test before set.
        for value in ("SCRNSAVE.EXE", "ScreenSaveActive"):
            self.wine("reg", "delete", DESKTOP_KEY, "/v", value, "/f", check=False)

    def wine(self, *args, check=True):
        run = subprocess.run(["wine", *args], env=self.wine_env(self.server), capture_output=True,
                             text=True, timeout=300)
        if check:
            self.assertEqual(run.returncode, 0, f"wine {args}: {run.stdout}{run.stderr}")
        return run

    def install(self, *options):
        run = self.wine(SETUP, "/S", *options, check=False)
        if run.returncode == 1 and not (run.stdout or run.stderr):
            # The installer never answers 1 (only 0, 2, 1638 or 3010): a 1 with no word is the
            # installer not run at all, which one run on a machine with every core busy gave
            # once. Once more, after the Wine server has ended.
            subprocess.run(["wineserver", "-w"], env=self.wine_env(self.server), timeout=300)
            run = self.wine(SETUP, "/S", *options, check=False)
        self.assertEqual(run.returncode, 0, f"wine {SETUP} /S {options}: {run.stdout}{run.stderr}")

    def uninstall(self):
        entry = self.values(UNINSTALL_KEY)
        command = entry["QuietUninstallString"][1]
        program, arguments = re.fullmatch(r'"([^"]+)"(.*)', command).groups()
        self.wine(program, *arguments.split())
        # The uninstaller goes on from a copy of itself in the temporary folder, so that it can
        # take itself away: the Wine server ends once it has.
        subprocess.run(["wineserver", "-w"], env=self.wine_env(self.server), timeout=300)

    def uninstall_if_installed(self):
        if self.values(UNINSTALL_KEY) is not None:
            self.uninstall()

    def ours_left(self, fixture=()):
        """Every file and folder under the Windows drive, registry key and Start-menu entry that
        is ours; but the test's fixture (paths under the drive) and the folders that hold it."""
        mine = [os.path.join(self.drive, path) for path in fixture]
        left = [path for path in glob.glob(os.path.join(self.drive, "**"), recursive=True)
                if re.search(r"discs|clouds", os.path.relpath(path, self.drive), re.I)
                and not any(path == m or m.startswith(path + os.sep) for m in mine)]
        for key in (UNINSTALL_KEY, SETTINGS_KEY, RECORD_KEY):
            if self.values(key) is not None:
                left.append(key)
        return left

    def state(self):
        """What is installed: each file of ours under the drive with its bytes (None for a
        folder), the entry of Apps & features and the installer's record."""
        files = {}
        for path in self.ours_left():
            if os.path.isfile(path):
                with open(path, "rb") as file:
                    files[path] = file.read()
            elif os.path.isdir(path):
                files[path] = None
        return files, self.values(UNINSTALL_KEY), self.values(RECORD_KEY)

    @contextlib.contextmanager
    def made(self, fixture):
        """Files (bytes) and folders (None) under the drive, for the length of the block."""
        tops = []
        try:
            for path, data in fixture.items():
                full = os.path.join(self.drive, path)
                top = full
                while not os.path.exists(os.path.dirname(top)):
                    top = os.path.dirname(top)
                if not os.path.exists(top):
                    tops.append(top)
                if data is None:
                    os.makedirs(full, exist_ok=True)
                else:
                    os.makedirs(os.path.dirname(full), exist_ok=True)
                    with open(full, "wb") as file:
                        file.write(data)
            yield
        finally:
            for top in reversed(tops):
                if os.path.isdir(top):
                    shutil.rmtree(top)
                elif os.path.exists(top):
                    os.remove(top)

    def assert_unchanged(self, fixture):
        for path, data in fixture.items():
            full = os.path.join(self.drive, path)
            if data is None:
                self.assertTrue(os.path.isdir(full), path)
            else:
                with open(full, "rb") as file:
                    self.assertEqual(file.read(), data, path)

    def assert_refused(self, options, fixture, said_part):
        """A silent install with options, over the fixture, ends with 2, says why, and leaves
        nothing of ours and the fixture as it was."""
        with self.made(fixture):
            try:
                code, said = self.run_setup("/S", *options)
                self.assertEqual(code, 2, said)
                self.assertIn(said_part, said)
                self.assertEqual(self.ours_left(fixture), [])
                self.assert_unchanged(fixture)
            finally:
                self.leave_nothing_of_ours()

    def leave_nothing_of_ours(self):
        """Takes away by hand whatever of ours a case left (one that failed), so that the next
        case starts from nothing installed."""
        for path in sorted(self.ours_left(), key=len, reverse=True):
            if path in (UNINSTALL_KEY, SETTINGS_KEY, RECORD_KEY):
                self.wine("reg", "delete", path, "/f", check=False)
            elif os.path.isdir(path) and not os.path.islink(path):
                shutil.rmtree(path, ignore_errors=True)
            elif os.path.lexists(path):
                os.remove(path)

    def unix_path(self, path):
        """The file of a path on the Windows drive C:."""
        self.assertRegex(path, r"^[Cc]:\\")
        return os.path.join(self.drive, *path[3:].split("\\"))

    def run_line(self, line, wait=True):
        """Runs a Windows command line from a batch file, as a script on Windows does: the line
        reaches the program as written (wine would quote an argument with a space, and NSIS then
        takes neither /D= nor _?= from it), and the exit code comes whole (a Unix exit status
        keeps 8 bits of it). (code, what it wrote on stderr); with wait=False, the process of
        the batch file, whose output file the code goes into."""
        batch = tempfile.mkdtemp(prefix="batch-", dir=self.folder)
        with open(os.path.join(batch, "run.cmd"), "w", newline="") as file:
            file.write(f"@{line}\r\n@echo exit=%ERRORLEVEL%\r\n")
        command = ["wine", "cmd", "/c", windows_path(os.path.join(batch, "run.cmd"))]
        if not wait:
            process = Process(command, env=self.wine_env(self.server), start_new_session=True,
                              stdin=subprocess.DEVNULL)

            def end():
                # The program the batch file started is a process of its own, in the group.
                try:
                    os.killpg(process.pid, signal.SIGKILL)
                except ProcessLookupError:
                    pass
                process.wait(timeout=30)
                process.forget()
            self.addCleanup(end)
            return process
        # Files, not pipes: what Wine starts on the way may keep a pipe open.
        with tempfile.TemporaryFile() as out, tempfile.TemporaryFile() as err:
            subprocess.run(command, env=self.wine_env(self.server), stdin=subprocess.DEVNULL,
                           stdout=out, stderr=err, timeout=300)
            out.seek(0)
            err.seek(0)
            said, stderr = out.read().decode(errors="replace"), err.read().decode(errors="replace")
        return self.exit_code(said, stderr), stderr

    def exit_code(self, stdout, stderr=""):
        code = re.search(r"^exit=(-?\d+)\r?$", stdout, re.M)
        self.assertIsNotNone(code, f"no exit code in {stdout!r} {stderr!r}")
        return int(code.group(1))

    def run_setup(self, *options, program=SETUP):
        """The installer, run with options as a script on Windows runs it: (code, stderr)."""
        return self.run_line(" ".join([f'"{windows_path(program)}"', *options]))

    def uninstall_waiting(self, folder=None):
        """The uninstaller in folder (the installed one's by default) run as it runs itself,
        from a copy elsewhere with _?= naming its folder, but waited for, so that the exit code
        is its own: (code, stderr)."""
        folder = folder or self.values(UNINSTALL_KEY)["InstallLocation"][1]
        copy = os.path.join(tempfile.mkdtemp(prefix="uninstaller-", dir=self.folder), "un.exe")
        shutil.copy(os.path.join(self.unix_path(folder), "uninstall.exe"), copy)
        return self.run_line(f'"{windows_path(copy)}" /S _?={folder}')

    def pending(self):
        """The deletions and renames of our files that Windows is to do when it next starts:
        {source: target}, "" the target of a deletion."""
        run = self.wine("reg", "query", SESSION_KEY, "/v", "PendingFileRenameOperations", check=False)
        found = re.search(r"PendingFileRenameOperations\s+REG_MULTI_SZ\s+(.*?)\r?$", run.stdout, re.M)
        names = found.group(1).split("\\0") if found else []
        names += [""] * (len(names) % 2)
        return {source: target for source, target in zip(names[::2], names[1::2])
                if re.search("discs|clouds", source + target, re.I)}

    def start_again(self):
        """Windows' next start, as Wine has it: once every program and the Wine server have
        ended, the next Wine program's start (wineboot) does what was left for it."""
        subprocess.run(["wineserver", "-w"], env=self.wine_env(self.server), timeout=300)
        wait_until(lambda: self.pending() == {}, 60, "the deletions left for the next start")

    def running_saver(self):
        """The installed discs.scr running, as Screen Saver Settings keeps its preview running:
        here its own settings dialog (/c), which holds the file in use as well and needs no
        window of another program. After the test, it is ended and Wine started again."""
        path = os.path.join(self.system32, "discs.scr")
        self.addCleanup(self.start_again)
        process = self.start("discs", "/c", path=path)

        def mapped():
            try:
                with open(f"/proc/{process.pid}/maps") as maps:
                    return path in maps.read()
            except OSError:
                return False
        wait_until(mapped, 120, "discs.scr to run")
        return process

    def end(self, process):
        process.kill()
        process.wait(timeout=30)

    @classmethod
    def newer_setup(cls):
        """An installer of the same files that calls itself the next major version: made once
        from the installer's script, unless KALEIDOSCOPE_SETUP_NEWER names one."""
        if os.environ.get("KALEIDOSCOPE_SETUP_NEWER"):
            return os.environ["KALEIDOSCOPE_SETUP_NEWER"]
        if "_newer" not in cls.__dict__:
            if not (shutil.which("makensis") and os.path.exists(SCRIPT)):
                raise unittest.SkipTest("no makensis or no installer script to make a newer installer")
            newer = os.path.join(cls.prefix, f"discs-clouds-{NEWER}-windows-x86_64-setup.exe")
            made = subprocess.run(["makensis", "-V2", f"-DFILES={SHIP}", f"-DOUTFILE={newer}",
                                   f"-DVERSION={NEWER}", SCRIPT],
                                  capture_output=True, text=True, timeout=300)
            if made.returncode != 0:
                raise AssertionError(f"makensis: {made.stdout}{made.stderr}")
            cls._newer = newer
        return cls._newer

    def test_a_silent_install_puts_everything_in_place_and_the_uninstaller_takes_it_away(self):
        self.assertEqual(self.ours_left(), [])
        self.install()
        for name in ("discs.exe", "clouds.exe", "README.txt"):
            self.assertTrue(filecmp.cmp(os.path.join(self.folder_installed, name),
                                        os.path.join(SHIP, name), shallow=False), name)
        self.assertTrue(os.path.exists(os.path.join(self.folder_installed, "uninstall.exe")))
        # The savers in the 64-bit System32, where Windows looks for them.
        for name in ("discs.scr", "clouds.scr"):
            self.assertTrue(filecmp.cmp(os.path.join(self.system32, name),
                                        os.path.join(SHIP, name), shallow=False), name)
        self.assertEqual(sorted(os.listdir(self.menu)),
                         ["README.lnk", "Uninstall discs and clouds.lnk", "clouds.lnk", "discs.lnk"])
        # What each shortcut starts (the shell link's local path, in ANSI), and where: the
        # programs in the shared Pictures folder, where their snapshots go (its working
        # folder, in UTF-16).
        for link, target, folder in (
                ("discs", r"C:\Program Files\discs-clouds\discs.exe", r"C:\users\Public\Pictures"),
                ("clouds", r"C:\Program Files\discs-clouds\clouds.exe", r"C:\users\Public\Pictures"),
                ("README", r"C:\Program Files\discs-clouds\README.txt", None),
                ("Uninstall discs and clouds", r"C:\Program Files\discs-clouds\uninstall.exe", None)):
            with open(os.path.join(self.menu, f"{link}.lnk"), "rb") as file:
                data = file.read()
            self.assertIn(target.encode("ascii") + b"\0", data, link)
            if folder:
                self.assertIn(folder.encode("utf-16-le"), data, link)

        entry = self.values(UNINSTALL_KEY)
        folder = r"C:\Program Files\discs-clouds"
        self.assertEqual({name: data for name, (kind, data) in entry.items() if kind == "REG_SZ"}, {
            "DisplayName": "discs and clouds", "DisplayVersion": version(), "Publisher": MAKER,
            "DisplayIcon": folder + r"\discs.exe,0", "InstallLocation": folder,
            "UninstallString": f'"{folder}\\uninstall.exe"',
            "QuietUninstallString": f'"{folder}\\uninstall.exe" /S'})
        self.assertEqual((entry["NoModify"], entry["NoRepair"]), (("REG_DWORD", "0x1"),) * 2)
        files = [os.path.join(self.folder_installed, n) for n in os.listdir(self.folder_installed)]
        files += [os.path.join(self.system32, f"{p}.scr") for p in PROGRAMS]
        kilobytes = sum(os.path.getsize(path) for path in files) / 1024
        self.assertAlmostEqual(int(entry["EstimatedSize"][1], 16), kilobytes, delta=len(files))
        # The screen saver is left as it was.
        self.assertNotIn("SCRNSAVE.EXE", self.values(DESKTOP_KEY))

        # The installed saver, started as Windows starts it, covers the screen and draws.
        process, window = self.full_screen("discs", path=os.path.join(self.system32, "discs.scr"))
        self.keys(window, "a")
        self.assertEqual(process.wait(timeout=60), 0, process.said())
        # Its settings, as its settings dialog keeps them.
        self.wine("reg", "add", SETTINGS_KEY + r"\discs", "/v", "Layout", "/t", "REG_DWORD",
                  "/d", "3", "/f")

        self.uninstall()
        self.assertEqual(self.ours_left(), [])

    @unittest.skipUnless(signing_available(), "no osslsigncode, openssl or makensis")
    def test_a_signed_installer_writes_an_uninstaller_signed_with_the_same_certificate(self):
        build = signed_build()
        self.assertEqual(build["code"], 0, build["said"])
        self.wine(os.path.join(build["out"], os.path.basename(SETUP)), "/S")
        uninstaller = os.path.join(self.folder_installed, "uninstall.exe")
        passed, said = build["certificate"].verify(uninstaller)
        self.assertTrue(passed, said)
        read = manifest(uninstaller)
        self.assertEqual(read["dpiAwareness"][:1], ["PerMonitorV2"])
        self.assertEqual(read["common controls"], "6.0.0.0")
        for name in SHIPPED:
            folder = self.system32 if name.endswith(".scr") else self.folder_installed
            self.assertTrue(build["certificate"].verify(os.path.join(folder, name))[0], name)

    def test_installing_again_upgrades_in_place_and_keeps_one_entry(self):
        self.install()
        # An older file in its place, as an earlier version would have left it.
        with open(os.path.join(self.system32, "clouds.scr"), "wb") as old:
            old.write(b"MZ an older clouds.scr")
        self.install()
        self.assertTrue(filecmp.cmp(os.path.join(self.system32, "clouds.scr"),
                                    os.path.join(SHIP, "clouds.scr"), shallow=False))
        keys = self.wine("reg", "query", UNINSTALL_KEY.rsplit("\\", 1)[0]).stdout
        self.assertEqual(len(re.findall(r"\\discs-clouds\r?$", keys, re.M)), 1)
        self.assertEqual(len(os.listdir(self.menu)), 4)
        self.uninstall()
        self.assertEqual(self.ours_left(), [])

    def test_installing_again_into_another_folder_moves_the_programs_there(self):
        self.install()
        self.install(r"/D=C:\Kaleidoscopes")  # NSIS takes the folder as the last option
        moved = os.path.join(self.drive, "Kaleidoscopes")
        self.assertEqual(sorted(os.listdir(moved)),
                         ["README.txt", "clouds.exe", "discs.exe", "uninstall.exe"])
        self.assertFalse(os.path.exists(self.folder_installed))
        self.assertEqual(self.values(UNINSTALL_KEY)["InstallLocation"][1], r"C:\Kaleidoscopes")
        # The next upgrade, with no folder named, goes where the last one went.
        self.install()
        self.assertFalse(os.path.exists(self.folder_installed))
        self.uninstall()
        self.assertFalse(os.path.exists(moved))
        self.assertEqual(self.ours_left(), [])

    def test_a_chosen_saver_becomes_the_current_one_and_the_uninstaller_puts_the_old_one_back(self):
        self.wine("reg", "add", DESKTOP_KEY, "/v", "SCRNSAVE.EXE", "/t", "REG_SZ", "/d",
                  r"C:\windows\system32\other.scr", "/f")
        self.wine("reg", "add", DESKTOP_KEY, "/v", "ScreenSaveActive", "/t", "REG_SZ", "/d", "0",
                  "/f")
        for choice in ("clouds", "discs"):  # chosen again by an upgrade: the first one stays kept
            self.install(f"/SAVER={choice}")
            desktop = self.values(DESKTOP_KEY)
            self.assertEqual((desktop["SCRNSAVE.EXE"][1], desktop["ScreenSaveActive"][1]),
                             (f"C:\\windows\\system32\\{choice}.scr", "1"))
        self.uninstall()
        desktop = self.values(DESKTOP_KEY)
        self.assertEqual((desktop["SCRNSAVE.EXE"][1], desktop["ScreenSaveActive"][1]),
                         (r"C:\windows\system32\other.scr", "0"))
        self.assertEqual(self.ours_left(), [])

    def test_the_installers_pages_offer_the_screen_saver_and_install_the_one_chosen(self):
        process = Process(["wine", SETUP], env=self.wine_env(self.server), start_new_session=True)
        self.addCleanup(process.forget)
        self.addCleanup(lambda: process.poll() is None and (process.kill(), process.wait(30)))
        window = self.window("discs and clouds Setup ")  # NSIS's caption ends in a space

        def picture(header_only):
            """The window's pixels, or those of its header alone, which names the page (the
            folder's page has a caret, which blinks)."""
            image = xwd.grab(self.server.display, window)
            rows = image.height // 6 if header_only else image.height
            return bytes(image.rgb[:image.width * 3 * rows])

        def press_until_it_changes(key, header_only=True):
            """Presses the key, again while the window still looks as before (a key sent
            before the page took the focus is lost)."""
            before = picture(header_only)

            def changed():
                self.keys(window, key)
                return wait_until_or_none(lambda: picture(header_only) != before, 10)
            wait_until(changed, 60, f"the installer to answer {key}")

        def painted():
            """The first page drawn, and drawn still: its header the same twice in a row."""
            first = picture(True)
            return len(set(first)) > 2 and wait_until_or_none(lambda: picture(True) == first, 1)
        wait_until(painted, 60, "the installer's first page")

        press_until_it_changes("Return")                     # the folder: Next
        press_until_it_changes("alt+d", header_only=False)   # the screen saver: discs
        press_until_it_changes("alt+i")                      # Install
        wait_until(lambda: os.path.exists(os.path.join(self.system32, "discs.scr")), 60, "the files")

        def closed():
            if process.poll() is None:
                self.keys(window, "Return")       # Close, once the files are in
            return wait_until_or_none(lambda: process.poll() is not None, 2)
        wait_until(closed, 60, "the installer to close")
        self.assertEqual(process.returncode, 0, process.said())
        self.assertEqual(self.values(DESKTOP_KEY)["SCRNSAVE.EXE"][1], r"C:\windows\system32\discs.scr")
        self.uninstall()
        desktop = self.values(DESKTOP_KEY)
        self.assertNotIn("SCRNSAVE.EXE", desktop)
        self.assertNotIn("ScreenSaveActive", desktop, "set by the installer, so taken away again")
        self.assertEqual(self.ours_left(), [])

    def test_a_saver_that_is_not_ours_is_refused_and_nothing_is_installed(self):
        run = self.wine(SETUP, "/S", "/SAVER=mystify", check=False)
        self.assertEqual(run.returncode, 2, run.stdout + run.stderr)
        self.assertEqual(self.ours_left(), [])


    def test_an_upgrade_over_a_running_saver_replaces_it_at_once_and_deletes_the_old_file_at_the_next_start(self):
        self.install()
        # An earlier discs.scr, and a runnable one: clouds' saver under its name.
        scr = os.path.join(self.system32, "discs.scr")
        shutil.copy(os.path.join(SHIP, "clouds.scr"), scr)
        saver = self.running_saver()
        code, said = self.run_setup("/S")
        self.assertEqual(code, ERROR_SUCCESS_REBOOT_REQUIRED, said)
        self.assertIn("discs.scr was in use", said)
        # Windows renames a running program's file: the new saver is in its place now, the
        # old one beside it under a name Screen Saver Settings does not list, to be deleted.
        self.assertTrue(filecmp.cmp(scr, os.path.join(SHIP, "discs.scr"), shallow=False))
        self.assertTrue(filecmp.cmp(scr + ".~1", os.path.join(SHIP, "clouds.scr"), shallow=False))
        self.assertEqual(self.pending(), {r"\??\C:\windows\system32\discs.scr.~1": ""})
        self.end(saver)
        self.start_again()
        self.assertFalse(os.path.exists(scr + ".~1"))
        self.assertTrue(filecmp.cmp(scr, os.path.join(SHIP, "discs.scr"), shallow=False))
        self.uninstall()
        self.assertEqual(self.ours_left(), [])

    def test_an_uninstall_while_the_saver_runs_takes_it_away_at_the_next_start_and_says_so(self):
        self.install()
        saver = self.running_saver()
        code, said = self.uninstall_waiting()
        self.assertEqual(code, ERROR_SUCCESS_REBOOT_REQUIRED, said)
        self.assertIn("discs.scr is in use", said)
        # All else is gone now; the saver's file is out of its place and goes at the next
        # start (under its own name it would take a saver installed again before then).
        aside = os.path.join(self.system32, "discs.scr.~1")
        self.assertEqual(self.ours_left(), [aside])
        self.assertEqual(self.pending(), {r"\??\C:\windows\system32\discs.scr.~1": ""})
        self.end(saver)
        self.start_again()
        self.assertEqual(self.ours_left(), [])

    def test_a_file_it_cannot_write_stops_the_install_which_takes_away_what_it_wrote(self):
        # Wine's root writes anywhere; what it cannot write is a file where a folder is.
        menu = os.path.relpath(self.menu, self.drive)
        system32 = os.path.relpath(self.system32, self.drive)
        for where, options, fixture, said_part in [
                ("the programs' folder, before anything is written", [r"/D=C:\Kaleidoscopes"],
                 {"Kaleidoscopes/clouds.exe/file": b""}, r"C:\Kaleidoscopes already has a clouds.exe"),
                ("System32, after the programs", [], {f"{system32}/clouds.scr/file": b""},
                 r"C:\windows\system32\clouds.scr is a folder"),
                ("the Start menu, after the savers", [], {f"{menu}/README.lnk/file": b""},
                 r"discs and clouds\README.lnk is a folder")]:
            with self.subTest(where=where):
                self.assert_refused(options, fixture, said_part)

    def test_an_upgrade_that_cannot_write_a_file_leaves_the_install_as_it_was(self):
        self.install()
        for path in (os.path.join(self.folder_installed, "discs.exe"), os.path.join(self.system32, "discs.scr")):
            with open(path, "wb") as old:
                old.write(b"MZ an older " + os.path.basename(path).encode())
        link = os.path.join(self.menu, "README.lnk")
        os.remove(link)
        os.mkdir(link)
        before = self.state()
        code, said = self.run_setup("/S")
        self.assertEqual(code, 2, said)
        self.assertIn(r"README.lnk is a folder", said)
        # The files it had replaced by then are the older ones again.
        self.assertEqual(self.state(), before)
        os.rmdir(link)
        self.uninstall()
        self.assertEqual(self.ours_left(), [])

    def test_an_uninstaller_that_is_not_the_installed_one_changes_nothing(self):
        for case, said_part in (("installed elsewhere", r"installed in C:\Program Files\discs-clouds"),
                                ("nothing installed", "not installed")):
            with self.subTest(case):
                self.install()
                with open(os.path.join(self.folder_installed, "uninstall.exe"), "rb") as file:
                    uninstaller = file.read()
                if case == "nothing installed":
                    self.uninstall()
                # A folder of the user's, with files named as ours, and a copy of the uninstaller.
                papers = {"Papers/README.txt": b"my notes", "Papers/discs.exe": b"MZ my own discs",
                          "Papers/uninstall.exe": uninstaller}
                with self.made(papers):
                    try:
                        before = self.state()
                        # As Explorer starts it: it goes on from a copy of itself, and NSIS's
                        # first process ends with 0 at once.
                        self.wine(r"C:\Papers\uninstall.exe", "/S")
                        subprocess.run(["wineserver", "-w"], env=self.wine_env(self.server), timeout=300)
                        self.assertEqual(self.state(), before)
                        code, said = self.uninstall_waiting(r"C:\Papers")
                        self.assertEqual(code, 2, said)
                        self.assertIn(said_part, said)
                        self.assertEqual(self.state(), before)
                        self.assert_unchanged(papers)
                    finally:
                        self.uninstall_if_installed()
                        self.leave_nothing_of_ours()

    def test_a_command_line_it_cannot_follow_is_refused_with_exit_2_and_changes_nothing(self):
        # 368 characters, in folders of 60 (a name of Linux's takes 255 at most).
        long = "C:\\" + "\\".join(["k" * 60] * 6)
        one_too_many = "C:\\" + "k" * (LONGEST_FOLDER - 2)
        self.assertFalse(os.path.lexists(os.path.join(self.prefix, "dosdevices", "q:")))
        for what, options, fixture, said_part in [
                ("a file where the folder goes", [r"/D=C:\Kaleidoscopes"], {"Kaleidoscopes": b"a file"},
                 r"C:\Kaleidoscopes is a file"),
                ("a folder below a file", [r"/D=C:\Kaleidoscopes\programs"], {"Kaleidoscopes": b"a file"},
                 r"C:\Kaleidoscopes is a file"),
                ("a relative path", ["/D=Kaleidoscopes"], {}, "not a full path"),
                ("the top of a drive", ["/D=C:\\"], {}, "top of a drive"),
                ("a drive that does not exist", [r"/D=Q:\Kaleidoscopes"], {}, "no drive Q:"),
                ("a quoted path", [r'/D="C:\Program Files\Kaleidoscopes"'], {}, "without quotes"),
                ("/D= before another option", [r"/D=C:\Kaleidoscopes", "/SAVER=discs"], {}, "/D= comes last"),
                ("a path that climbs back", [r"/D=C:\Program Files\.."], {}, "has .. in it"),
                ("368 characters", ["/D=" + long], {}, "368 characters long"),
                ("one character more than Windows takes", ["/D=" + one_too_many], {},
                 f"{LONGEST_FOLDER + 1} characters long"),
                ("a folder with a file of the user's named as ours", [r"/D=C:\Papers"],
                 {"Papers/README.txt": b"my notes"}, r"C:\Papers already has a README.txt"),
                ("/SAVER= twice", ["/SAVER=discs", "/SAVER=clouds"], {}, "/SAVER= is given 2 times"),
                ("/SAVER= twice the same", ["/SAVER=clouds", "/SAVER=clouds"], {}, "/SAVER= is given 2 times")]:
            with self.subTest(what):
                self.assert_refused(options, fixture, said_part)

    def test_a_folder_as_long_as_windows_takes_gets_the_programs_and_their_shortcuts(self):
        folder = "C:\\Kaleidoscopes\\" + "k" * (LONGEST_FOLDER - len("C:\\Kaleidoscopes\\"))
        code, said = self.run_setup("/S", "/D=" + folder)
        self.assertEqual(code, 0, said)
        self.assertEqual(sorted(os.listdir(self.unix_path(folder))),
                         ["README.txt", "clouds.exe", "discs.exe", "uninstall.exe"])
        for link, target in (("discs", "discs.exe"), ("Uninstall discs and clouds", "uninstall.exe")):
            with open(os.path.join(self.menu, f"{link}.lnk"), "rb") as file:
                self.assertIn(f"{folder}\\{target}".encode("ascii") + b"\0", file.read(), link)
        self.uninstall()
        # Both folders it made go, the one it made to hold the other too.
        self.assertFalse(os.path.exists(os.path.join(self.drive, "Kaleidoscopes")))
        self.assertEqual(self.ours_left(), [])

    def test_a_folder_that_was_there_keeps_what_is_in_it_and_stays_after_the_uninstall(self):
        tools = os.path.join(self.drive, "Tools")
        for fixture in ({"Tools": None}, {"Tools/notes.txt": b"my notes"}):
            with self.subTest(fixture=fixture), self.made(fixture):
                mine = sorted(os.listdir(tools))
                code, said = self.run_setup("/S", r"/D=C:\Tools")
                self.assertEqual(code, 0, said)
                self.assertEqual(sorted(os.listdir(tools)),
                                 sorted(mine + ["README.txt", "clouds.exe", "discs.exe", "uninstall.exe"]))
                self.uninstall()
                self.assertTrue(os.path.isdir(tools), "the installer did not make it: it stays")
                self.assertEqual(sorted(os.listdir(tools)), mine)
                self.assert_unchanged(fixture)
                self.assertEqual(self.ours_left(), [])

    def test_an_older_version_over_a_newer_one_is_refused_when_silent_with_1638(self):
        newer = self.newer_setup()
        self.install()
        code, said = self.run_setup("/S", program=newer)  # an upgrade goes through
        self.assertEqual(code, 0, said)
        self.assertEqual(self.values(UNINSTALL_KEY)["DisplayVersion"][1], NEWER)
        # A mark in a file that an install would write again.
        with open(os.path.join(self.folder_installed, "README.txt"), "ab") as file:
            file.write(b"as the newer version left it")
        before = self.state()
        code, said = self.run_setup("/S", "/SAVER=discs")
        self.assertEqual(code, ERROR_PRODUCT_VERSION, said)
        self.assertIn(f"discs and clouds {NEWER} is installed, which is newer", said)
        self.assertEqual(self.state(), before)
        self.assertNotIn("SCRNSAVE.EXE", self.values(DESKTOP_KEY))

    def test_the_pages_ask_before_an_older_version_replaces_a_newer_one_and_no_keeps_it(self):
        code, said = self.run_setup("/S", program=self.newer_setup())
        self.assertEqual(code, 0, said)
        before = self.state()
        process = self.run_line(f'"{windows_path(SETUP)}"', wait=False)
        self.answer("discs and clouds Setup", "n")  # the box's title; the pages' ends in a space
        process.wait(timeout=120)
        self.assertEqual(self.exit_code(*process.written()), ERROR_PRODUCT_VERSION)
        self.assertEqual(self.state(), before)
        self.assertEqual(self.server.find_window("discs and clouds Setup "), [], "no pages after No")

if __name__ == "__main__":
    unittest.main()
