"""discs writes snapshots on P, with the glow that S switches on."""

import os
import subprocess
import unittest

import pngfile
from harness import EndToEnd, wait_until


class Snapshots(EndToEnd):
    def test_p_writes_the_frame_and_after_s_the_frame_with_its_glow(self):
        discs = self.launch()
        window = discs.start()
        discs.wait_for_frames(5)

        def snapshot(number):
            path = os.path.join(discs.cwd, f"snap_632_x_576_{number}.png")
            discs.keys("p", window=window)
            wait_until(lambda: os.path.exists(path) and pngfile.is_whole(path), 10, path)
            return path

        # Three pairs of snapshots, without and with the glow, each pair close together in
        # time, so that the discs the two show are much alike.
        plain, glowing = [], []
        self.assertEqual(discs.status()["texture_copies"], 0, "no glow before S")
        for pair in range(3):
            plain.append(snapshot(2 * pair + 1))
            discs.keys("s", window=window)
            discs.wait_for_frames(3)
            glowing.append(snapshot(2 * pair + 2))
            discs.keys("s", window=window)
            discs.wait_for_frames(3)
        self.assertGreater(discs.status()["texture_copies"], 0, "the glow's capture ran")

        for path in plain + glowing:
            kinds = [kind for kind, _ in pngfile.chunks(path)]
            self.assertEqual([k for i, k in enumerate(kinds) if k != "IDAT" or kinds[i - 1] != "IDAT"],
                             ["IHDR", "tEXt", "tEXt", "zTXt", "IDAT", "IEND"])
            check = subprocess.run(["pngcheck", path], capture_output=True, text=True)
            self.assertEqual(check.returncode, 0, check.stdout)
        # The glow lights the black between the discs with a halo of their light.
        dark_plain = sum(map(pngfile.dark_fraction, plain)) / len(plain)
        dark_glowing = sum(map(pngfile.dark_fraction, glowing)) / len(glowing)
        self.assertLess(dark_glowing, dark_plain * 0.9, (dark_glowing, dark_plain))
        if os.environ.get("KALEIDOSCOPE_TEST_PICTURES"):
            for path in plain[:1] + glowing[:1]:
                subprocess.run(["cp", path, os.environ["KALEIDOSCOPE_TEST_PICTURES"]])

        discs.keys("Escape", window=window)
        self.assertEqual(discs.wait_exit(), 0)


if __name__ == "__main__":
    unittest.main()
