"""One frame per display refresh: the programs draw no faster than the display shows, also after
F1 has rebuilt the window and its context. Xvfb's display has no known refresh rate, so the
programs take 60 Hz. Rates are measured on the stage clock's readings of each frame (the spy's
frame log), so a busy machine can only lower them."""

import statistics
import unittest

from harness import PROGRAMS, STARTING, EndToEnd, wait_until

MOST_FPS = 62.0
PERIOD_MS = 1000.0 / 60


class Pacing(EndToEnd):
    screen = "640x640x24"  # offers the 640 × 640 mode that F1 asks for after a windowed start

    def rate(self, program, seconds=5.0):
        """Frames a second over `seconds` of the stage clock, from the next frame on."""
        first = wait_until(lambda: program.frames(), STARTING, "frames")[-1]

        def span():
            frames = [f for f in program.frames() if f[0] >= first[0]]
            return frames if frames[-1][1] - first[1] >= seconds * 1000 else None
        frames = wait_until(span, 60, f"{seconds} s of frames")
        last = frames[-1]
        return (last[0] - first[0]) / ((last[1] - first[1]) / 1000.0)

    def test_discs_and_clouds_draw_at_most_one_frame_per_refresh_before_and_after_f1(self):
        for name in PROGRAMS:
            with self.subTest(program=name):
                program = self.launch(name)
                window = program.start(full_screen=False)
                program.wait_for_frames(5)
                self.assertLessEqual(self.rate(program), MOST_FPS)

                program.keys("F1", window=window)
                wait_until(lambda: [w for w in self.server.find_window("PepperCrumb")
                                    if w != window], STARTING, "the full-screen window")
                self.assertIn(("fullscreen", "on"), program.events())
                program.wait_for_frames(5)
                self.assertLessEqual(self.rate(program), MOST_FPS, "paced after the rebuild")
                program.close()

    def test_the_pacing_sleeps_out_the_rest_of_a_period_and_no_more(self):
        clouds = self.launch("clouds")
        clouds.start(full_screen=False)
        clouds.wait_for_frames(5)
        first = clouds.frames()[-1][0]
        log = wait_until(lambda: [f for f in clouds.frame_log() if f[0] > first][300:] and
                         [f for f in clouds.frame_log() if f[0] > first], 60, "300 frames")
        sleeps = [f[3] for f in log if f[3] > 0]
        self.assertTrue(sleeps, "the pacer slept")
        self.assertLessEqual(max(sleeps), PERIOD_MS, "never more than a period at once")
        # Where two frames in a row finished early, the second's sleep ended one period after
        # the first's: the frames come at the display's pace, not slower. The sleeps' own
        # lateness on a busy machine is allowed for by taking the median.
        paced = [b[4] - a[4] for a, b in zip(log, log[1:]) if a[3] > 0 and b[3] > 0]
        if len(paced) < 20:
            self.skipTest(f"the machine is too busy for the frames to finish early ({len(paced)})")
        self.assertLess(statistics.median(paced), PERIOD_MS + 1.0)
        self.assertGreater(statistics.median(paced), PERIOD_MS - 0.1)

if __name__ == "__main__":
    unittest.main()
