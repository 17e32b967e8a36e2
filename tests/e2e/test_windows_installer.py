"""What ships for Windows (scripts/build-windows): the four programs as the zip and the installer
hold them, read by python3-pefile, and the installer run silently under Wine: the files, the
Start-menu entries and the entry of Apps & features in place, the installed screen saver
drawing, an upgrade in place, the screen saver chosen and given back, and an uninstall that
leaves nothing of ours. Needs the Windows build, its installer and Wine; skipped where one is
missing.
"""

import filecmp
import glob
import os
import re
import shutil
import subprocess
import unittest
import zipfile

from harness import Process, wait_until, wait_until_or_none
from test_windows import ROOT, WINDOWS_BUILD
from test_windows_saver import SaverCase
import xwd

SHIP = os.path.join(WINDOWS_BUILD, "ship")
PROGRAMS = ("discs", "clouds")
SHIPPED = [f"{p}.{kind}" for p in PROGRAMS for kind in ("exe", "scr")]
MAKER = "The discs and clouds team"
UNINSTALL_KEY = r"HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\discs-clouds"
DESKTOP_KEY = r"HKCU\Control Panel\Desktop"
SETTINGS_KEY = r"HKCU\Software\discs-clouds"


def version():
    with open(os.path.join(ROOT, "CMakeLists.txt")) as cmake:
        return re.search(r"project\([^)]*VERSION ([0-9.]+)", cmake.read()).group(1)


def shipped(suffix):
    return os.path.join(ROOT, "dist", f"discs-clouds-{version()}-windows-x86_64{suffix}")


SETUP = shipped("-setup.exe")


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


@unittest.skipUnless(os.path.isdir(SHIP) and os.path.exists(SETUP), "no Windows build to ship")
class WhatShips(unittest.TestCase):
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
        self.wine(SETUP, "/S", *options)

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

    def ours_left(self):
        """Every file and folder under the Windows drive, registry key and Start-menu entry that
        is ours."""
        left = [path for path in glob.glob(os.path.join(self.drive, "**"), recursive=True)
                if re.search(r"discs|clouds", os.path.relpath(path, self.drive), re.I)]
        for key in (UNINSTALL_KEY, SETTINGS_KEY):
            if self.values(key) is not None:
                left.append(key)
        return left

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


if __name__ == "__main__":
    unittest.main()
