"""The programs on the Wayland desktop's layers (--layer), under Debian's sway, headless, as
nobody (wayland.py): a kaleidoscope of its own on every output at the output's pixels, the
output chosen, outputs that come and go, frames only for outputs the compositor shows, the
overlay as a screen saver ended by the user's input, a locker's socket, and the one line of a
run that cannot start or loses its compositor.

A negative (no frame on an output, the program still running) is judged by what the program
did after the event it must not follow: frames committed elsewhere, or on the output itself,
once the log shows the event taken.
"""

import os
import signal
import subprocess
import unittest

import symmetry
from harness import ANSWERING, SANITIZED, STARTING, memory_kib, wait_until
from wayland import (TWO_OUTPUTS, ScriptedCompositor, Session, Sway, connected_socket, launch,
                     tools_missing)

# The layer shell's numbers of the layers.
LAYERS = {"background": 0, "bottom": 1, "top": 2, "overlay": 3}
# What the two outputs of TWO_OUTPUTS show: (width, height, scale) of their buffers.
BUFFERS = {"HEADLESS-1": (800, 600, 1), "HEADLESS-2": (640, 480, 2)}
# The first output's top left corner: a window's title bar there, a kaleidoscope's black.
CORNER = (0, 0, 120, 16)


def rgb(picture):
    return picture.width, picture.height, picture.tobytes()


@unittest.skipIf(tools_missing(), f"needs {', '.join(tools_missing())}")
class Layers(unittest.TestCase):
    def setUp(self):
        self.session = Session(self)

    def sway(self, *lines, outputs=2):
        return Sway(self.session, [*TWO_OUTPUTS, *lines], outputs=outputs)

    def assertKaleidoscope(self, sway, output, size):
        """grim's picture of the output is a kaleidoscope of that size: mirrored about its
        vertical centre line and of many colours."""
        picture = sway.picture(output)
        self.assertEqual(picture.size, size, output)
        mismatch = symmetry.mirror_mismatch(*rgb(picture))
        self.assertLess(mismatch, 0.03, f"{output} is not mirrored")
        self.assertGreater(len(symmetry.colours(picture.tobytes())), 50, f"{output} is plain")
        return picture

    def assertEndsWith(self, program, code):
        self.assertEqual(program.wait_exit(), code, program.said())

    def test_every_output_gets_a_kaleidoscope_of_its_own_at_its_pixels_until_a_signal(self):
        sway = self.sway()
        for layer, stop in (("background", signal.SIGTERM), ("bottom", signal.SIGINT),
                            ("top", signal.SIGHUP)):
            with self.subTest(layer=layer, signal=stop.name):
                discs = sway.launch("discs", "--layer", layer)
                for output in BUFFERS:
                    discs.wait_for_frames(output, 3)
                pictures = {output: self.assertKaleidoscope(sway, output, size[:2])
                            for output, size in BUFFERS.items()}
                # Each output's stage draws a scene of its own.
                small = [pictures[o].resize((160, 120)).tobytes() for o in BUFFERS]
                self.assertNotEqual(small[0], small[1], "both outputs show the same picture")
                for output, buffer in BUFFERS.items():
                    surface, = discs.on(output)
                    self.assertEqual(surface["layer"], LAYERS[layer])
                    # At scale 2 the buffer has twice the logical size: the output's pixels.
                    self.assertEqual(set(surface["buffers"]), {buffer}, output)
                # A wallpaper takes no input: no seat is asked for.
                self.assertNotIn("wl_seat", " ".join(e[4] for e in discs.log() if e[3] == "bind"))
                discs.send(stop)
                self.assertEndsWith(discs, 0)
                self.assertEqual(discs.own_lines(), [])
                self.assertTrue(all(s["destroyed"] for s in discs.surfaces()), "its surfaces go")

    def test_the_output_drawn_on_is_the_one_named_or_the_lockers(self):
        sway = self.sway()
        for args, locker, output in (
                (("--output", "HEADLESS-2"), None, "HEADLESS-2"),
                ((), "HEADLESS-1", "HEADLESS-1"),
                (("--output", "HEADLESS-2"), "HEADLESS-1", "HEADLESS-2")):
            with self.subTest(args=args, locker=locker):
                clouds = sway.launch("clouds", "--layer", "background", *args,
                                     env=sway.env(SWAYLOCK_PLUGIN_OUTPUT_NAME=locker))
                clouds.wait_for_frames(output, 10)
                self.assertKaleidoscope(sway, output, BUFFERS[output][:2])
                self.assertEqual([s["output"] for s in clouds.surfaces()], [output])
                clouds.send(signal.SIGTERM)
                self.assertEndsWith(clouds, 0)

    def test_an_output_that_comes_gets_a_kaleidoscope(self):
        sway = self.sway("output HEADLESS-3 mode 400x300@20Hz", "output HEADLESS-4 mode 320x200@20Hz")
        discs = sway.launch("discs", "--layer", "background")
        clouds = sway.launch("clouds", "--layer", "bottom", "--output", "HEADLESS-4")
        discs.wait_for_frames("HEADLESS-1", 3)
        sway.msg("create_output")  # HEADLESS-3
        discs.wait_for_frames("HEADLESS-3", 3)
        self.assertEqual(discs.on("HEADLESS-3")[0]["buffers"][-1], (400, 300, 1))
        self.assertKaleidoscope(sway, "HEADLESS-3", (400, 300))
        sway.msg("create_output")  # HEADLESS-4, the one clouds waits for
        clouds.wait_for_frames("HEADLESS-4", 3)
        self.assertEqual([s["output"] for s in clouds.surfaces()], ["HEADLESS-4"])
        for program in (discs, clouds):
            program.send(signal.SIGTERM)
            self.assertEndsWith(program, 0)
            self.assertEqual(program.own_lines(), [])

    def test_outputs_that_go_or_are_hidden_draw_nothing_and_the_others_go_on(self):
        # The headless backend can neither hide nor remove an output: a sway nested in it can,
        # whose outputs are windows of the outer one.
        outer = Sway(self.session, ["output HEADLESS-1 mode 1000x700@20Hz", "default_border none"],
                     outputs=1)
        inner = Sway(self.session, [], outputs=2, inside=outer)
        discs = inner.launch("discs", "--layer", "top")
        for output in ("WL-1", "WL-2"):
            discs.wait_for_frames(output, 3)

        # WL-1's window to a workspace nobody sees: the compositor asks for no more frames.
        outer.msg('[title="wlroots - WL-1"] move to workspace 9')
        hidden = len(discs.log())
        discs.wait_for_frames("WL-2", 20, after=hidden)
        drawn = [p for s in discs.on("WL-1") for p in s["commits"] if p > hidden]
        self.assertLessEqual(len(drawn), 2, "frames drawn for a hidden output")
        outer.msg('[title="wlroots - WL-1"] move to workspace 1')
        discs.wait_for_frames("WL-1", 5, after=hidden)

        # WL-2 goes: its screen with it; WL-1 goes on, and a new output is covered.
        outer.msg('[title="wlroots - WL-2"] kill')
        wait_until(lambda: all(s["destroyed"] for s in discs.on("WL-2")), STARTING,
                   "WL-2's surface to go; " + discs.said())
        discs.wait_for_frames("WL-1", 5, after=len(discs.log()))
        inner.msg("create_output")
        discs.wait_for_frames("WL-3", 3)
        self.assertIsNone(discs.process.poll())
        discs.send(signal.SIGTERM)
        self.assertEndsWith(discs, 0)
        self.assertEqual(discs.own_lines(), [])

    @unittest.skipIf(SANITIZED, "AddressSanitizer keeps freed memory in quarantine; in this "
                     "build LeakSanitizer checks for leaks instead")
    def test_outputs_that_come_and_go_twenty_times_do_not_grow_memory(self):
        outer = Sway(self.session, ["output HEADLESS-1 mode 1000x700@20Hz", "default_border none"],
                     outputs=1)
        inner = Sway(self.session, [], outputs=1, inside=outer)
        discs = inner.launch("discs", "--layer", "background")
        discs.wait_for_frames("WL-1", 3)

        def come_and_go(count):
            for _ in range(count):
                inner.msg("create_output")
                name = wait_until(lambda: [s["output"] for s in discs.surfaces()
                                           if not s["destroyed"] and s["output"] != "WL-1"
                                           and s["commits"]], STARTING,
                                  "a new output's frame; " + discs.said())[0]
                outer.msg(f'[title="wlroots - {name}"] kill')
                wait_until(lambda: all(s["destroyed"] for s in discs.on(name)), STARTING,
                           f"{name}'s surface to go")

        come_and_go(4)  # what the first screens allocate once
        before = memory_kib(discs.process.pid)
        come_and_go(20)
        after = memory_kib(discs.process.pid)
        # A screen not taken down keeps its stage, its context and at least two of its
        # output's buffers (3.5 MB each at 1280 x 720): twenty would add well over 64 MB.
        self.assertLess(after - before, 16384, f"resident memory grew from {before} to {after} KiB")
        discs.send(signal.SIGTERM)
        self.assertEndsWith(discs, 0)

    def test_the_overlay_covers_the_windows_and_the_users_input_ends_it(self):
        sway = self.sway()
        # A window of ours on the first output, under SDL: sway puts its title bar on top.
        window = self.session.spawn([self.session.program("clouds"), "--window"],
                                    sway.env(SDL_VIDEODRIVER="wayland"))
        wait_until(lambda: "PepperCrumb" in sway.msg("-t", "get_tree"), STARTING,
                   "the window; " + window.said())
        wait_until(lambda: bright(sway.picture("HEADLESS-1").crop(CORNER)), STARTING,
                   "the window's title bar")

        discs = sway.launch("discs", "--layer", "overlay")
        discs.wait_for_frames("HEADLESS-1", 3)
        self.assertKaleidoscope(sway, "HEADLESS-1", (800, 600))
        self.assertFalse(bright(sway.picture("HEADLESS-1").crop(CORNER)),
                         "the window's title bar shows through")
        # wtype's keyboard is the seat's only while wtype runs: a key it types before the
        # program has taken that keyboard on reaches nobody, and wtype is run again.
        def typed():
            result = self.session.run(["wtype", "-s", "200", "x"], sway.env())
            self.assertEqual(result.returncode, 0, result.stderr)
            return any(e[1] == "wl_keyboard" and e[3] == "key" for e in discs.log())
        wait_until(typed, STARTING, "a key to reach the program; " + discs.said())
        self.assertEndsWith(discs, 0)
        self.assertEqual(discs.own_lines(), [])

    def test_on_the_overlay_a_button_or_a_long_move_ends_it_and_a_short_move_does_not(self):
        sway = self.sway()
        for steps, ends in ((["move 3 2", "move 2 -3"], False), (["move 40 0"], True),
                            (["button"], True)):
            with self.subTest(steps=steps):
                discs = sway.launch("discs", "--layer", "overlay")
                discs.wait_for_frames("HEADLESS-1", 3)
                pointer = self.session.spawn([self.session.program("virtual_pointer")], sway.env(),
                                             stdin=subprocess.PIPE)
                step = stepper(pointer)
                # The pointer's first move makes it a device of the seat; the program hears of it,
                # and its place, as the pointer next enters the overlay. Moves of nothing leave
                # that place where it was.
                wait_until(lambda: step("move 0 0") and entered(discs), STARTING,
                           "the pointer to enter; " + discs.said())
                mark = len(discs.log())
                for line in steps:
                    step(line)
                if ends:
                    self.assertEndsWith(discs, 0)
                else:
                    taken = wait_until(lambda: pointer_motions(discs, mark)[len(steps) - 1:],
                                       STARTING, "the moves to be taken; " + discs.said())[-1]
                    discs.wait_for_frames("HEADLESS-1", 3, after=taken)
                    self.assertIsNone(discs.process.poll(), discs.said())
                    discs.send(signal.SIGTERM)
                    self.assertEndsWith(discs, 0)
                pointer.stdin.close()
                self.assertEqual(pointer.wait(timeout=ANSWERING), 0, pointer.said())

    def test_with_only_a_lockers_socket_it_draws(self):
        # A locker hands the program a connected socket and nothing else of the session.
        sway = self.sway()
        connection = connected_socket(sway)
        self.addCleanup(connection.close)
        env = sway.env(WAYLAND_SOCKET=str(connection.fileno()), WAYLAND_DISPLAY=None,
                       XDG_RUNTIME_DIR=None, SWAYSOCK=None)
        discs = sway.launch("discs", "--layer", "overlay", env=env,
                            pass_fds=(connection.fileno(),))
        connection.close()
        for output, buffer in BUFFERS.items():
            discs.wait_for_frames(output, 3)
            self.assertKaleidoscope(sway, output, buffer[:2])
        bound = " ".join(e[4] for e in discs.log() if e[3] == "bind")
        self.assertNotIn("xdg_wm_base", bound, "only the layer shell is needed")
        discs.send(signal.SIGTERM)
        self.assertEndsWith(discs, 0)

    def test_a_run_that_cannot_start_or_loses_its_compositor_says_why_in_one_line(self):
        bare = self.session.spawn([self.session.program("bare_compositor"), "wayland-bare"],
                                  self.session.env())
        wait_until(lambda: os.path.exists(os.path.join(self.session.runtime, "wayland-bare")),
                   STARTING, "the bare compositor; " + bare.said())
        advice = ": run discs in a window or full screen"
        for display, extra, line in (
                ("wayland-bare", {}, "discs: the Wayland compositor wayland-bare has no layer shell"),
                (None, {}, "discs: there is no Wayland display to draw on (WAYLAND_DISPLAY is not set)"),
                ("wayland-9", {}, "discs: the Wayland display wayland-9 cannot be opened: "
                                  "No such file or directory"),
                ("wayland-bare", {"XDG_RUNTIME_DIR": None},
                 "discs: the Wayland display wayland-bare cannot be opened: "
                 "XDG_RUNTIME_DIR is not set")):
            with self.subTest(display=display, extra=extra):
                env = self.session.env(WAYLAND_DISPLAY=display, **extra)
                discs = launch(self.session, "discs", "--layer", "top", env=env)
                self.assertEndsWith(discs, 1)
                self.assertEqual(discs.own_lines(), [line + advice])

        sway = self.sway()
        discs = sway.launch("discs", "--layer", "background")
        discs.wait_for_frames("HEADLESS-1", 3)
        os.killpg(sway.process.pid, signal.SIGKILL)
        self.assertEndsWith(discs, 1)
        lines = discs.own_lines()
        self.assertEqual(len(lines), 1, lines)
        self.assertTrue(lines[0].startswith("discs: lost the Wayland compositor: "), lines)


class Scripted(unittest.TestCase):
    """Under our own compositor, which draws nothing and says when a frame may come: frames
    counted exactly, and the fractional scale no compositor the tests can run offers."""

    def test_a_frame_is_drawn_for_an_output_only_when_its_compositor_asks_for_one(self):
        compositor = ScriptedCompositor(self, 0, "A:400:300:2", "B:320:200:1")
        discs = compositor.launch("discs", "--layer", "background")
        compositor.wait_for_commits("A", 1, discs)
        compositor.wait_for_commits("B", 1, discs)
        for count in range(2, 7):
            compositor.step("frame A")
            compositor.wait_for_commits("A", count, discs)
        # Five frames on A, asked for one by one; B, asked for none, drew none meanwhile.
        self.assertEqual(len(compositor.commits("A")), 6)
        self.assertEqual(len(compositor.commits("B")), 1)
        compositor.step("frame B")
        compositor.wait_for_commits("B", 2, discs)
        # A whole scale: the buffer at the output's pixels, its scale said, no viewport.
        self.assertEqual(set(compositor.commits("A")), {(800, 600, 2, -1, -1)})
        self.assertEqual(set(compositor.commits("B")), {(320, 200, 1, -1, -1)})
        discs.send_signal(signal.SIGTERM)
        self.assertEqual(discs.wait(timeout=ANSWERING), 0, discs.said())
        self.assertEqual(discs.written()[1], "")

    def test_a_surface_the_compositor_closes_ends_the_run_unless_its_output_goes_with_it(self):
        compositor = ScriptedCompositor(self, 0, "A:400:300:1", "B:320:200:1")
        discs = compositor.launch("discs", "--layer", "overlay")
        compositor.wait_for_commits("A", 1, discs)
        compositor.step("close A")  # the user's end, or the locker's
        self.assertEqual(discs.wait(timeout=ANSWERING), 0, discs.said())
        self.assertEqual(discs.written()[1], "")
        for order in ("close-remove", "remove-close"):
            with self.subTest(order=order):
                compositor = ScriptedCompositor(self, 0, "A:400:300:1", "B:320:200:1")
                discs = compositor.launch("discs", "--layer", "background")
                compositor.wait_for_commits("A", 1, discs)
                compositor.wait_for_commits("B", 1, discs)
                compositor.step(f"{order} A")
                wait_until(lambda: compositor.gone("A") == 1, STARTING,
                           "A's surface to go; " + discs.said())
                # B goes on, and the run with it.
                compositor.step("frame B")
                compositor.wait_for_commits("B", 2, discs)
                self.assertIsNone(discs.poll(), discs.said())
                discs.send_signal(signal.SIGTERM)
                self.assertEqual(discs.wait(timeout=ANSWERING), 0, discs.said())
                self.assertEqual(discs.written()[1], "")

    def test_at_a_fractional_scale_the_buffer_has_the_outputs_pixels_shown_at_its_logical_size(self):
        for scale120, buffer in ((180, (1200, 900)), (150, (1000, 750)), (120, (800, 600))):
            with self.subTest(scale=scale120 / 120):
                compositor = ScriptedCompositor(self, scale120, "A:800:600:2")
                clouds = compositor.launch("clouds", "--layer", "top")
                compositor.wait_for_commits("A", 1, clouds)
                compositor.step("frame A")
                compositor.wait_for_commits("A", 2, clouds)
                self.assertEqual(set(compositor.commits("A")), {(*buffer, 1, 800, 600)})
                clouds.send_signal(signal.SIGTERM)
                self.assertEqual(clouds.wait(timeout=ANSWERING), 0, clouds.said())


def bright(picture):
    """Whether a strip of a picture has a bright pixel: sway's title bar has, the kaleidoscope's
    black corners have not."""
    return any(sum(pixel) > 150 for pixel in picture.getdata())


def stepper(pointer):
    """A function that gives the virtual pointer a step and waits for its answer."""
    def step(line):
        pointer.stdin.write((line + "\n").encode())
        pointer.stdin.flush()
        wait_until(lambda: pointer.written()[0].count("done") >= step.count + 1, STARTING,
                   f"the pointer to take {line!r}; " + pointer.said())
        step.count += 1
        return True
    step.count = 0
    return step


def entered(program):
    return any(e[1] == "wl_pointer" and e[3] == "enter" and not e[0] for e in program.log())


def pointer_motions(program, after):
    """The log's places of the pointer's moves the program was told of after the place after."""
    return [place for place, e in enumerate(program.log())
            if place > after and e[1] == "wl_pointer" and e[3] == "motion" and not e[0]]


if __name__ == "__main__":
    unittest.main()
