"""One frame per display refresh: the programs draw no faster than the display shows, also after
F1 has rebuilt the window and its context. Xvfb's display has no known refresh rate, so the
programs take 60 Hz. Rates are measured on the stage clock's readings of each frame (the spy's
frame log), so a busy machine can only lower them."""

import os
import shutil
import statistics
import tempfile
import time
import unittest

from harness import ANSWERING, PROGRAMS, STARTING, EndToEnd, other_window, wait_until

MOST_FPS = 62.0
PERIOD_MS = 1000.0 / 60


def stage_rate(program, seconds=5.0):
    """Frames a second over `seconds` of the stage clock, from the next frame on."""
    first = wait_until(lambda: program.frames(), STARTING, "frames")[-1]

    def span():
        frames = [f for f in program.frames() if f[0] >= first[0]]
        return frames if frames[-1][1] - first[1] >= seconds * 1000 else None
    frames = wait_until(span, 90, f"{seconds} s of frames")
    last = frames[-1]
    return (last[0] - first[0]) / ((last[1] - first[1]) / 1000.0)


class Pacing(EndToEnd):
    screen = "640x640x24"  # offers the 640 × 640 mode that F1 asks for after a windowed start

    def rate(self, program, seconds=5.0):
        return stage_rate(program, seconds)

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

def power_supply(folder, mains_online):
    """A stand-in for /sys/class/power_supply: a laptop's mains charger, online or not, and its
    battery, discharging while the charger is offline."""
    for name, files in (("AC", {"type": "Mains", "online": "1" if mains_online else "0"}),
                        ("BAT0", {"type": "Battery", "present": "1", "scope": "System",
                                  "status": "Charging" if mains_online else "Discharging"})):
        os.makedirs(os.path.join(folder, name), exist_ok=True)
        for file, text in files.items():
            with open(os.path.join(folder, name, file), "w") as f:
                f.write(text + "\n")


def idle_share(program, seconds):
    """(frames swapped, share of one core used) over `seconds` of waiting."""
    swaps, cpu, start = program.swaps(), program.cpu_seconds(), time.monotonic()
    time.sleep(seconds)
    return program.swaps() - swaps, (program.cpu_seconds() - cpu) / (time.monotonic() - start)


def settled(program):
    """Waits until no frame has come for half a second: the frames swapped."""
    def still():
        before = program.swaps()
        time.sleep(0.5)
        return program.swaps() == before and before
    return wait_until(still, ANSWERING, "the frames to stop")


class Cadence(EndToEnd):
    """--frame-rate, the power supply, and a window nobody sees."""

    def test_the_frame_rate_caps_the_frames_a_second(self):
        for rate in (10, 30):
            with self.subTest(rate=rate):
                discs = self.launch("discs", "--window", "--frame-rate", str(rate))
                discs.wait_for_frames(3)
                measured = stage_rate(discs, 4.0)
                self.assertLessEqual(measured, rate * 1.05, discs.said())
                self.assertGreater(measured, 0)
                discs.close()

    def test_on_battery_the_rate_halves_and_pause_waits_for_the_mains(self):
        supply = tempfile.mkdtemp(prefix="power-supply-")
        self.addCleanup(shutil.rmtree, supply)
        power_supply(supply, mains_online=False)
        env = {"KALEIDOSCOPE_POWER_SUPPLY": supply}

        discs = self.launch("discs", "--window", "--frame-rate", "20", env=env)
        discs.wait_for_frames(3)
        self.assertLessEqual(stage_rate(discs, 4.0), 10 * 1.05, discs.said())
        discs.close()

        clouds = self.launch("clouds", "--window", "--on-battery", "pause", env=env)
        clouds.main_window()
        settled(clouds)
        frames, share = idle_share(clouds, 2.0)
        self.assertEqual(frames, 0, "frames drawn on battery with --on-battery pause")
        self.assertLessEqual(share, 0.1, "the share of a core used while held")
        before = clouds.swaps()
        power_supply(supply, mains_online=True)
        # The supply is looked at every five seconds.
        clouds.wait_until(lambda: clouds.swaps() >= before + 5, ANSWERING, "frames on mains")
        clouds.keys("Escape")
        self.assertExits(clouds, 0)

    def test_a_window_wholly_covered_draws_nothing_until_it_is_uncovered(self):
        discs = self.launch("discs", "--window")
        window = discs.main_window()
        discs.wait_for_frames(5)
        logo, _ = other_window(self, "1400x1100+0+0")
        settled(discs)
        frames, share = idle_share(discs, 2.0)
        self.assertLessEqual(frames, 4, "at most two frames a second while covered")
        self.assertLessEqual(share, 0.1, "the share of a core used while covered")

        before = discs.swaps()
        logo.kill()
        logo.wait()
        discs.wait_until(lambda: discs.swaps() >= before + 10, ANSWERING, "frames uncovered")
        discs.keys("Escape", window=window)
        self.assertExits(discs, 0)


if __name__ == "__main__":
    unittest.main()
