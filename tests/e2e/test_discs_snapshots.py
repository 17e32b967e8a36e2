"""discs writes snapshots on P, with the glow that S switches on."""

import os
import pwd
import shutil
import signal
import subprocess
import tempfile
import unittest

import pngfile
from harness import ANSWERING, SPY, EndToEnd, program_path


class Snapshots(EndToEnd):
    def test_p_writes_the_frame_and_after_s_the_frame_with_its_glow(self):
        # The frame clock stands still: every frame shows the same moment, so the snapshots
        # differ by the glow alone.
        discs = self.launch(env={"KALEIDOSCOPE_STILL": "1"})
        window = discs.start()
        discs.wait_for_frames(5)

        def snapshot(number):
            path = os.path.join(discs.cwd, f"snap_632_x_576_{number}.png")
            discs.keys("p", window=window)
            discs.wait_until(lambda: os.path.exists(path) and pngfile.is_whole(path), ANSWERING, path)
            return path

        def switch_glow():
            discs.press("s", window)
            discs.wait_for_frames(2)

        self.assertEqual(discs.status()["texture_copies"], 0, "no glow before S")
        plain = snapshot(1)
        switch_glow()
        self.assertGreater(discs.status()["texture_copies"], 0, "the glow's capture ran")
        glowing = snapshot(2)
        switch_glow()
        plain_again = snapshot(3)

        for path in (plain, glowing, plain_again):
            kinds = [kind for kind, _ in pngfile.chunks(path)]
            self.assertEqual([k for i, k in enumerate(kinds) if k != "IDAT" or kinds[i - 1] != "IDAT"],
                             ["IHDR", "tEXt", "tEXt", "zTXt", "IDAT", "IEND"])
            check = subprocess.run(["pngcheck", path], capture_output=True, text=True)
            self.assertEqual(check.returncode, 0, check.stdout)
        # The glow only adds light, and lights the black between the discs with a halo of
        # theirs; switched off, it leaves the frame as it was.
        darker, lit = pngfile.added_light(pngfile.rgb(plain), pngfile.rgb(glowing))
        self.assertEqual(darker, 0, "no channel darker with the glow")
        self.assertGreater(lit, 0.1, "the share of the dark that the glow lights")
        self.assertEqual(pngfile.rgb(plain_again), pngfile.rgb(plain))
        if os.environ.get("KALEIDOSCOPE_TEST_PICTURES"):
            for path in (plain, glowing):
                subprocess.run(["cp", path, os.environ["KALEIDOSCOPE_TEST_PICTURES"]])

        discs.keys("Escape", window=window)
        self.assertExits(discs, 0)


class SnapshotsEndedBySignals(EndToEnd):
    """A termination signal in the middle of writing a snapshot (the spy raises it at the
    snapshot's first write): the program ends as the user ends it, with 0, after the snapshot
    is whole and in place, and no hidden file of a snapshot half written stays behind."""

    def test_hup_term_and_int_end_the_program_after_the_snapshot_and_leave_no_hidden_file(self):
        for number in (signal.SIGHUP, signal.SIGTERM, signal.SIGINT):
            with self.subTest(signal=number.name):
                folder = tempfile.mkdtemp(prefix="snapshots-")
                self.addCleanup(shutil.rmtree, folder, ignore_errors=True)
                discs = self.launch("discs", "--window", cwd=folder,
                                    env={"KALEIDOSCOPE_SPY_SIGNAL": str(int(number))})
                window = discs.main_window()
                discs.wait_for_frames(3)
                discs.keys("p", window=window)
                self.assertExits(discs, 0)
                self.assertEqual(os.listdir(folder), ["snap_632_x_576_1.png"], "no hidden file")
                check = subprocess.run(["pngcheck", os.path.join(folder, "snap_632_x_576_1.png")],
                                       capture_output=True, text=True)
                self.assertEqual(check.returncode, 0, check.stdout)

    def test_a_program_started_to_ignore_hup_goes_on(self):
        # nohup's way, and the spy preloaded into discs only (it leaves no LD_PRELOAD to a child).
        discs = self.launch("discs", "--window", spy=False,
                            env={"KALEIDOSCOPE_SPY_SIGNAL": str(int(signal.SIGHUP))},
                            wrapper=("sh", "-c", f'trap "" HUP; exec env LD_PRELOAD={SPY} "$@"', "sh"))
        window = discs.main_window()
        discs.wait_for_frames(3)
        discs.keys("p", window=window)
        path = os.path.join(discs.cwd, "snap_632_x_576_1.png")
        discs.wait_until(lambda: os.path.exists(path) and pngfile.is_whole(path), ANSWERING, path)
        discs.wait_for_frames(3)
        self.assertIsNone(discs.process.poll(), "still running after the ignored SIGHUP")
        discs.keys("Escape", window=window)
        self.assertExits(discs, 0)


class SnapshotsOfTwoRuns(EndToEnd):
    def test_the_second_runs_snapshot_takes_the_next_number_and_leaves_the_first_as_it_was(self):
        folder = tempfile.mkdtemp(prefix="snapshots-")
        self.addCleanup(shutil.rmtree, folder, ignore_errors=True)
        written = []
        for run in range(2):
            discs = self.launch("discs", "--window", cwd=folder)
            window = discs.main_window()
            discs.wait_for_frames(3)
            before = set(os.listdir(folder))
            discs.keys("p", window=window)
            # The snapshot under its own name: the hidden file it is written into first goes
            # once it is in place.
            new = discs.wait_until(lambda: [n for n in set(os.listdir(folder)) - before
                                            if not n.startswith(".") and
                                            pngfile.is_whole(os.path.join(folder, n))],
                                   ANSWERING, "the snapshot")
            with open(os.path.join(folder, new[0]), "rb") as f:
                written.append((new[0], f.read()))
            discs.keys("Escape", window=window)
            self.assertExits(discs, 0)
        self.assertEqual([name for name, _ in written],
                         ["snap_632_x_576_1.png", "snap_632_x_576_2.png"])
        with open(os.path.join(folder, "snap_632_x_576_1.png"), "rb") as f:
            self.assertEqual(f.read(), written[0][1], "the first run's snapshot as it was")
        self.assertEqual(sorted(os.listdir(folder)), [name for name, _ in written])


@unittest.skipUnless(os.getuid() == 0 and shutil.which("setpriv"),
                     "needs root, to mount a small file system and to become nobody")
class SnapshotsThatCannotBeWritten(EndToEnd):
    """A folder the user cannot write to, then a full file system: no file, one line on stderr
    for each, and the program goes on. discs runs as nobody (root may write anywhere), from a
    folder nobody can read."""

    def setUp(self):
        super().setUp()
        self.folder = tempfile.mkdtemp(prefix="snapshots-")
        self.addCleanup(shutil.rmtree, self.folder, ignore_errors=True)
        os.chmod(self.folder, 0o755)
        self.program = shutil.copy(program_path("discs"), self.folder)
        self.spy = shutil.copy(SPY, self.folder)
        self.spy_folder = os.path.join(self.folder, "spy")
        os.mkdir(self.spy_folder)
        os.chmod(self.spy_folder, 0o777)
        # A file system of one page, which the program works in.
        self.disk = os.path.join(self.folder, "disk")
        os.mkdir(self.disk)
        subprocess.run(["mount", "-t", "tmpfs", "-o", "size=4k,mode=0555", "tmpfs", self.disk], check=True)
        self.addCleanup(subprocess.run, ["umount", "-l", self.disk])

    def test_p_says_why_leaves_nothing_and_the_next_p_that_can_write_takes_the_next_number(self):
        nobody = pwd.getpwnam("nobody")
        # The spy is preloaded into discs, not into setpriv, which would drop it.
        discs = self.launch("discs", "--window", path=self.program, cwd=self.disk, spy=False,
                            wrapper=("setpriv", f"--reuid={nobody.pw_uid}", f"--regid={nobody.pw_gid}",
                                     "--clear-groups", "env", f"LD_PRELOAD={self.spy}",
                                     f"KALEIDOSCOPE_SPY={self.spy_folder}"))
        discs.spy_folder = self.spy_folder
        window = discs.main_window()
        discs.wait_for_frames(3)

        def press_p():
            discs.press("p", window)
            discs.wait_for_frames(2)  # the snapshot is made before the next frame

        press_p()  # the folder is not nobody's to write
        self.assertEqual(os.listdir(self.disk), [])
        os.chmod(self.disk, 0o777)
        press_p()  # a page is too small for the snapshot
        self.assertEqual(os.listdir(self.disk), [], "no file, whole or broken")
        subprocess.run(["mount", "-o", "remount,size=16m", self.disk], check=True)
        press_p()
        self.assertEqual(os.listdir(self.disk), ["snap_632_x_576_3.png"])
        path = os.path.join(self.disk, "snap_632_x_576_3.png")
        check = subprocess.run(["pngcheck", path], capture_output=True, text=True)
        self.assertEqual(check.returncode, 0, check.stdout)
        self.assertEqual(os.stat(path).st_uid, nobody.pw_uid)

        discs.keys("Escape", window=window)
        self.assertExits(discs, 0)
        self.assertEqual(discs.output[1], "discs: snapshot snap_632_x_576_1.png not saved: Permission denied\n"
                                          "discs: snapshot snap_632_x_576_2.png not saved: No space left on device\n")


if __name__ == "__main__":
    unittest.main()
