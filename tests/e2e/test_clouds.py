"""clouds as a user runs it: frames, no glow on S, a snapshot on P, F1, Escape."""

import os
import subprocess
import unittest

import pngfile
from harness import ANSWERING, EndToEnd, wait_until


class Clouds(EndToEnd):
    screen = "640x640x24"  # offers the 640 × 640 mode that a windowed start asks for on F1

    def test_clouds_draws_ignores_s_snapshots_on_p_rebuilds_on_f1_and_ends_on_escape(self):
        clouds = self.launch("clouds")
        window = clouds.start(full_screen=False)
        self.assertEqual(self.server.geometry(window)[2:], (632, 576))
        clouds.wait_for_frames(5)
        self.assertGreater(clouds.status()["plane_calls"], 1, "mirrored")

        clouds.keys("s", window=window)
        clouds.wait_for_frames(5)
        self.assertEqual(clouds.status()["texture_copies"], 0, "S does nothing in clouds")

        clouds.keys("p", window=window)
        path = os.path.join(clouds.cwd, "snap_632_x_576_1.png")
        wait_until(lambda: os.path.exists(path) and pngfile.is_whole(path), ANSWERING, path)
        self.assertEqual(subprocess.run(["pngcheck", "-q", path]).returncode, 0)
        width, height, pixels = pngfile.rgb(path)
        self.assertEqual((width, height), (632, 576))
        self.assertGreater(len(set(pixels[i:i + 3] for i in range(0, len(pixels), 3 * 97))), 50,
                           "clouds in many shades")
        if os.environ.get("KALEIDOSCOPE_TEST_PICTURES"):
            subprocess.run(["cp", path, os.path.join(os.environ["KALEIDOSCOPE_TEST_PICTURES"],
                                                     "clouds_snapshot.png")])

        clouds.keys("F1", window=window)
        rebuilt = wait_until(lambda: [w for w in self.server.find_window("PepperCrumb") if w != window],
                             30, "the rebuilt window")[0]
        clouds.wait_for_frames(5)
        self.assertEqual(self.server.geometry(rebuilt), (0, 0, 640, 640))
        clouds.keys("p", window=rebuilt)
        wait_until(lambda: os.path.exists(os.path.join(clouds.cwd, "snap_640_x_640_2.png")), 10,
                   "the second snapshot, numbered on across the rebuild")

        clouds.keys("Escape", window=rebuilt)
        self.assertExits(clouds, 0)
        self.assertEqual(len(clouds.boxes()), 1, "only the start-up question")


if __name__ == "__main__":
    unittest.main()
