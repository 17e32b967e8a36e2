"""discs steered with real keys: layouts, mirroring, held keys, F1, minimising."""

import time
import unittest

from harness import SANITIZED, EndToEnd, wait_until

ANGLES = [360.0 / n for n in (10, 12, 14, 16, 18, 20, 22)]


def nearest_layout(angle):
    return min(range(7), key=lambda k: abs(ANGLES[k] - angle))


class Layouts(EndToEnd):
    def settled_angle(self, discs, timeout=6):
        """The wedge angle once a glide has ended: the same over half a second of frames."""
        def settled():
            first = discs.status()["wedge_angle"]
            time.sleep(0.5)
            second = discs.status()["wedge_angle"]
            still = abs(first - second) < 1e-6
            on_a_layout = abs(ANGLES[nearest_layout(first)] - first) < 1e-3
            return first if still and on_a_layout else None
        return wait_until(settled, timeout, "the glide to end")

    def choose(self, discs, window, key, expected):
        """Presses key and sees the picture reach layout `expected`. The scene itself now and then
        chooses a layout; should it do so within the glide, the key is pressed once more."""
        for _ in range(2):
            discs.keys(key, window=window)
            if nearest_layout(self.settled_angle(discs)) == expected:
                return
        self.fail(f"key {key} did not lead to layout {expected}")

    def test_keys_1_to_7_choose_layouts_0_to_6_and_8_9_0_do_nothing(self):
        discs = self.launch()
        window = discs.start()
        discs.wait_for_frames(5)
        for key, layout in zip("4172635", (3, 0, 6, 1, 5, 2, 4)):
            with self.subTest(key=key):
                self.choose(discs, window, key, layout)
                self.assertEqual(discs.status()["plane_calls"], 2 * ((10 + 2 * layout + 1) // 2))
        before = self.settled_angle(discs)
        discs.keys("8", "9", "0", window=window)
        time.sleep(1.0)
        self.assertEqual(nearest_layout(discs.status()["wedge_angle"]), nearest_layout(before))

    def test_a_held_key_repeats_its_command(self):
        discs = self.launch()
        window = discs.start()
        discs.wait_for_frames(5)
        self.choose(discs, window, "1", 0)
        # Each repeat restarts the glide from the angle shown, so while 7 is held the picture
        # hardly moves; one press alone reaches layout 6 within two seconds.
        self.server.focus(window)
        self.server.run(["xdotool", "keydown", "7"])
        time.sleep(3.0)
        held = discs.status()["wedge_angle"]
        self.server.run(["xdotool", "keyup", "7"])
        self.assertGreater(held, 22.0, "far from 16.4°: the glide kept restarting")
        self.assertEqual(nearest_layout(self.settled_angle(discs)), 6)

        changes = discs.status()["mirror_changes"]
        self.server.run(["xdotool", "keydown", "m"])
        time.sleep(2.0)
        self.server.run(["xdotool", "keyup", "m"])
        time.sleep(0.3)
        self.assertGreaterEqual(discs.status()["mirror_changes"] - changes, 6)


class Mirroring(EndToEnd):
    def test_m_switches_mirroring_once_per_press_with_or_without_shift(self):
        discs = self.launch()
        window = discs.start()
        discs.wait_for_frames(5)

        def mirrored():
            discs.wait_for_frames(3)
            return discs.status()["plane_calls"] > 1

        self.assertTrue(mirrored())
        for keys, expected in ((["m"], False), (["M"], True), (["shift+m"], False),
                               (["m", "m"], False), (["caps_lock", "m", "caps_lock"], True)):
            with self.subTest(keys=keys):
                discs.keys(*keys, window=window)
                self.assertEqual(mirrored(), expected)
                if not expected:
                    self.assertEqual(discs.status()["plane_calls"], 1, "one unclipped copy")


class Rebuilds(EndToEnd):
    screen = "640x640x24"  # offers the 640 × 640 mode that a windowed start asks for on F1

    @unittest.skipIf(SANITIZED, "AddressSanitizer keeps freed memory in quarantine; in this "
                     "build LeakSanitizer checks for leaks instead")
    def test_f1_rebuilds_window_context_and_stage_and_twenty_toggles_do_not_grow_memory(self):
        discs = self.launch()
        window = discs.start(full_screen=False)
        discs.wait_for_frames(5)

        def toggle(count):
            nonlocal window
            for _ in range(count):
                old = window
                discs.keys("F1", window=old)
                window = wait_until(lambda: [w for w in self.server.find_window("PepperCrumb")
                                             if w != old], 30, "the rebuilt window")[0]
                discs.wait_for_frames(3)

        toggle(1)
        self.assertEqual(self.server.geometry(window), (0, 0, 640, 640), "full screen now")
        self.assertIn(("fullscreen", "on"), discs.events())
        toggle(1)
        self.assertEqual(self.server.geometry(window)[2:], (632, 576), "a window again")

        toggle(4)  # let the first rebuilds settle what they allocate once
        before = discs.memory_kib()
        toggle(20)
        after = discs.memory_kib()
        # A window that is not released keeps at least its 640 × 640 back buffer (1.6 MB), so
        # twenty of them would add over 32 MB. Without a leak the size stays flat over a hundred
        # toggles, but under load the allocator can take a step of a few megabytes once.
        self.assertLess(after - before, 8192, f"resident memory grew from {before} to {after} KiB")
        self.assertEqual(discs.boxes()[1:], [], "no box on the way")

        discs.keys("Escape", window=window)
        self.assertEqual(discs.wait_exit(), 0)


class Minimising(EndToEnd):
    window_manager = True

    def test_minimised_no_frame_is_drawn_and_restored_drawing_resumes_at_the_new_size(self):
        discs = self.launch()
        window = discs.start()
        discs.wait_for_frames(5)

        self.server.run(["xdotool", "windowminimize", "--sync", str(window)])
        time.sleep(0.5)
        frames = discs.swaps()
        time.sleep(1.5)
        self.assertEqual(discs.swaps(), frames, "frames drawn while minimised")

        self.server.run(["xdotool", "windowactivate", "--sync", str(window)])
        discs.wait_for_frames(5)
        self.server.run(["xdotool", "windowsize", "--sync", str(window), "500", "400"])
        wait_until(lambda: discs.status()["viewport"] == (0, 0, 500, 400), 10,
                   "the stage to follow the new size")
        discs.keys("Escape", window=window)
        self.assertEqual(discs.wait_exit(), 0)


if __name__ == "__main__":
    unittest.main()
