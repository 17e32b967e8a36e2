"""The shell's failure paths: with one part of the platform made to fail (discs_with_fault),
and on an X server without OpenGL. A failure shows its box, says the reason in one line on
stderr, and ends the program with a status that is not 0."""

import unittest

from harness import PROGRAMS, EndToEnd, other_window

QUESTION = ("Start FullScreen?", "Would You Like To Run In Fullscreen Mode?")
ALL_RELEASED = "open: classes 0 windows 0 contexts 0\n"
CREATING = ("Error", "Error Creating OpenGL Window")
MADE_TO_FAIL = "made to fail by a test"

# (fault, the boxes after the question, exit status, the line on stderr)
FAILURES = [
    ("register-class", [("Error", "RegisterClassEx Failed!"), ("Error", "Error Registering Window Class!")],
     255, f"discs: Error Registering Window Class!: {MADE_TO_FAIL}"),  # WinMain's -1
    *[(fault, [CREATING], 1, f"discs: Error Creating OpenGL Window: {MADE_TO_FAIL}")
      for fault in ("create-window", "get-dc", "choose-pixel-format", "set-pixel-format",
                    "create-context", "make-current")],
    *[(fault, [("Error", "Not Enough Memory For The Kaleidoscope")], 1,
       "discs: Not Enough Memory For The Kaleidoscope: out of memory")
      for fault in ("no-memory-for-stage", "no-memory-for-scene")],
]


class FailurePaths(EndToEnd):
    def test_each_failure_shows_its_boxes_says_why_and_ends_with_its_status(self):
        for fault, boxes, status, said in FAILURES:
            with self.subTest(fault=fault):
                program = self.launch("discs_with_fault", fault)
                program.answer_box("Start FullScreen?", "Escape")
                for caption, _ in boxes:
                    program.answer_box(caption, "Return")
                self.assertExits(program, status)
                self.assertEqual(program.boxes(), [QUESTION, *boxes])
                self.assertEqual(program.output, (ALL_RELEASED, said + "\n"), "every handle released")

    def test_a_question_that_cannot_be_shown_is_said_on_stderr_and_answered_with_a_window(self):
        program = self.launch("discs_with_fault", "message-box")
        window = program.main_window()
        program.wait_for_frames(3)
        self.assertEqual(program.events(), [], "no box, no cursor, no display mode")
        self.assertEqual(self.server.geometry(window)[2:], (632, 576), "the window of the answer No")
        program.keys("Escape", window=window)
        self.assertExits(program, 0)
        self.assertEqual(program.output, (ALL_RELEASED, (
            "discs: [Start FullScreen?] Would You Like To Run In Fullscreen Mode? "
            f"(no box could be shown: {MADE_TO_FAIL})\n"
            "discs: the start-up question had no answer: starting in a window\n")))


class WithoutOpenGL(EndToEnd):
    """An X server without GLX: no OpenGL window can be made on it."""

    server_options = ("-extension", "GLX")

    def test_no_window_can_be_built_the_box_says_so_stderr_says_why_and_the_status_is_1(self):
        for name in PROGRAMS:
            with self.subTest(program=name):
                program = self.launch(name, "--window")
                program.answer_box("Error", "Return")
                self.assertExits(program, 1)
                self.assertEqual(program.boxes(), [CREATING])
                self.assertEqual(program.output,
                                 ("", f"{name}: Error Creating OpenGL Window: GLX is not supported\n"))

    def test_in_another_programs_window_it_is_stderr_alone(self):
        _, area = other_window(self, "300x200+40+30")
        for args in (["--window-id", hex(area)], ["--root"]):
            with self.subTest(args=args):
                program = self.launch("discs", *args)
                self.assertExits(program, 1)
                self.assertEqual(program.events(), [], "no box")
                self.assertEqual(program.output,
                                 ("", "discs: Error Creating OpenGL Window: GLX is not supported\n"))


if __name__ == "__main__":
    unittest.main()
