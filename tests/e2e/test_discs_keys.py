"""discs steered with real keys: layouts, mirroring, held keys, the pause, F1, minimising."""

import collections
import os
import time
import unittest

import pngfile
import xwd
from harness import ANSWERING, SANITIZED, STARTING, EndToEnd, wait_until

ANGLES = [360.0 / n for n in (10, 12, 14, 16, 18, 20, 22)]
GLIDE_MS = 2000


def nearest_layout(angle):
    return min(range(7), key=lambda k: abs(ANGLES[k] - angle))


def glides_to(angles, target):
    """Whether the angles move steadily towards target, never away, and end exactly on it."""
    steady = all(abs(b - target) <= abs(a - target) + 1e-6 for a, b in zip(angles, angles[1:]))
    return steady and abs(angles[-1] - target) < 1e-3  # the clip planes carry float error


class Layouts(EndToEnd):
    """The scene itself picks a layout now and then (about every hundred seconds), which
    redirects whatever glide is running. So the tests follow each key from the frame at which
    the program took it: a glide the scene redirected is not the key's doing, and the key is
    pressed again."""

    def angles_from(self, discs, frame, span_ms):
        """The wedge angles of frame `frame` and of those after it, up to the first frame whose
        stage clock reads span_ms or more past that frame's reading."""
        def collected():
            frames = [f for f in discs.frames() if f[0] >= frame]
            if frames and frames[0][0] == frame and frames[-1][1] >= frames[0][1] + span_ms:
                return frames
            return None
        frames = discs.wait_until(collected, STARTING, f"{span_ms} ms of frames after frame {frame}")
        end = next(i for i, (_, ms, _) in enumerate(frames) if ms >= frames[0][1] + span_ms)
        return [angle for _, _, angle in frames[:end + 1]]

    def choose(self, discs, window, key, expected):
        """Presses key and sees the glide it starts reach layout `expected`."""
        for _ in range(5):
            frame = discs.press(key, window)
            # A glide lasts two seconds of the stage clock from the frame before the key: the
            # first frame at or past them shows the layout itself.
            if glides_to(self.angles_from(discs, frame, GLIDE_MS), ANGLES[expected]):
                return
        self.fail(f"key {key} did not lead to layout {expected}")

    def assert_does_nothing(self, discs, window, key):
        """A key that starts no glide: the frame after it shows the angle of the frame before.
        That says something only when no glide was running as the key came."""
        for _ in range(5):
            frame = discs.press(key, window)
            def three():
                frames = {n: angle for n, _, angle in discs.frames()}
                return [frames.get(n) for n in (frame - 1, frame, frame + 1)] if frame + 1 in frames else None
            before, at, after = wait_until(three, STARTING, f"the frame after the key {key}")
            if before == at:
                self.assertEqual(after, at, f"key {key} moved the picture")
                return
            time.sleep(2.5)  # the scene's glide is running: let it end, and try again
        self.fail(f"a glide was running whenever {key} came")

    def test_keys_1_to_7_choose_layouts_0_to_6_and_8_9_0_do_nothing(self):
        discs = self.launch()
        window = discs.start()
        discs.wait_for_frames(5)
        for key, layout in zip("4172635", (3, 0, 6, 1, 5, 2, 4)):
            with self.subTest(key=key):
                self.choose(discs, window, key, layout)
                self.assertEqual(discs.status()["plane_calls"], 2 * ((10 + 2 * layout + 1) // 2))
        for key in "890":
            with self.subTest(key=key):
                self.assert_does_nothing(discs, window, key)

    def test_a_held_key_repeats_its_command(self):
        discs = self.launch()
        window = discs.start()
        discs.wait_for_frames(5)
        self.choose(discs, window, "1", 0)
        # Each repeat restarts the glide from the angle shown, so while 7 is held the picture
        # hardly moves; one press alone reaches layout 6 within two seconds.
        presses = len(discs.key_presses())
        self.server.focus(window)
        self.server.run(["xdotool", "keydown", "7"])
        time.sleep(3.0)
        held = discs.status()["wedge_angle"]
        self.server.run(["xdotool", "keyup", "7"])
        self.assertGreater(len(discs.key_presses()) - presses, 10, "the key repeated")
        self.assertGreater(held, 22.0, "far from 16.4°: the glide kept restarting")
        time.sleep(0.3)
        last = discs.key_presses()[-1][1]
        if not glides_to(self.angles_from(discs, last, GLIDE_MS), ANGLES[6]):
            self.choose(discs, window, "7", 6)  # the scene redirected the last glide

        # Each M the program takes turns the mirroring over, so the frame after the presses
        # that one frame took turns it over when they are an odd number.
        changes = discs.status()["mirror_changes"]
        presses = len(discs.key_presses())
        self.server.run(["xdotool", "keydown", "m"])
        time.sleep(2.0)
        self.server.run(["xdotool", "keyup", "m"])

        def taken():
            """Every M, once two frames have followed the last one taken."""
            held = [p for p in discs.key_presses()[presses:] if p[0] == "M"]
            return held if held and discs.swaps() > held[-1][1] + 1 else None

        held = discs.wait_until(taken, ANSWERING, "the program to take every M")
        per_frame = collections.Counter(frame for _, frame in held)
        self.assertGreater(len(held), 10, "the key repeated")
        self.assertEqual(discs.status()["mirror_changes"] - changes,
                         sum(1 for count in per_frame.values() if count % 2))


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


class Pausing(EndToEnd):
    def test_space_holds_the_picture_draws_nothing_and_space_again_goes_on(self):
        discs = self.launch()
        window = discs.start()
        discs.wait_for_frames(5)

        discs.keys("space", window=window)
        taken = discs.wait_until(lambda: [n for key, n in discs.key_presses() if key == "Space"],
                                 ANSWERING, "the program to take Space")[0]
        # Paused between frames: the frame before the key is the picture, and no other is drawn.
        discs.wait_until(lambda: discs.swaps() >= taken, ANSWERING, "the status of that frame")
        first = xwd.grab(self.server.display, window)
        cpu, start = discs.cpu_seconds(), time.monotonic()
        time.sleep(1.0)
        share = (discs.cpu_seconds() - cpu) / (time.monotonic() - start)
        second = xwd.grab(self.server.display, window)
        self.assertEqual(discs.swaps(), taken, "frames drawn while paused")
        self.assertLessEqual(share, 0.1, "the share of a core used while paused")
        self.assertEqual(first.rgb, second.rgb, "the paused picture moved")

        # A snapshot of the paused picture is that picture.
        path = os.path.join(discs.cwd, "snap_632_x_576_1.png")
        discs.keys("p", window=window)
        discs.wait_until(lambda: os.path.exists(path) and pngfile.is_whole(path), ANSWERING, path)
        width, height, rgb = pngfile.rgb(path)
        self.assertEqual((width, height), (first.width, first.height))
        self.assertEqual(bytes(rgb), first.rgb)
        self.assertEqual(discs.swaps(), taken, "the snapshot drew no frame")

        discs.keys("space", window=window)
        discs.wait_for_frames(taken + 5)
        self.assertNotEqual(xwd.grab(self.server.display, window).rgb, first.rgb,
                            "the picture goes on")
        discs.keys("Escape", window=window)
        self.assertExits(discs, 0)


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
                                             if w != old], STARTING, "the rebuilt window")[0]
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
        self.assertExits(discs, 0)


class Minimising(EndToEnd):
    window_manager = True

    def test_minimised_no_frame_is_drawn_and_restored_drawing_resumes_at_the_new_size(self):
        discs = self.launch()
        window = discs.start()
        discs.wait_for_frames(5)

        self.server.run(["xdotool", "windowminimize", "--sync", str(window)])
        discs.wait_until(lambda: os.path.exists(os.path.join(discs.spy_folder, "minimised")),
                         ANSWERING, "the program to be told it is minimised")
        frames = discs.swaps()
        last_before = discs.frames()[-1]
        time.sleep(2.0)  # how long it is left minimised
        self.assertEqual(discs.swaps(), frames, "frames drawn while minimised")

        self.server.run(["xdotool", "windowactivate", "--sync", str(window)])
        discs.wait_for_frames(5)
        # The scene's time ran on: the first frame after restoring reads the clock at least
        # the two seconds this test waited since the last frame before minimising.
        first_after = next(f for f in discs.frames() if f[0] == last_before[0] + 1)
        self.assertGreaterEqual(first_after[1] - last_before[1], 2000.0)
        self.server.run(["xdotool", "windowsize", "--sync", str(window), "500", "400"])
        wait_until(lambda: discs.status()["viewport"] == (0, 0, 500, 400), ANSWERING,
                   "the stage to follow the new size")
        discs.keys("Escape", window=window)
        self.assertExits(discs, 0)


if __name__ == "__main__":
    unittest.main()
