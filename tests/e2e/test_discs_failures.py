"""The shell's failure paths, with one part of the platform made to fail (discs_with_fault)."""

import unittest

from harness import EndToEnd

QUESTION = ("Start FullScreen?", "Would You Like To Run In Fullscreen Mode?")
ALL_RELEASED = "open: classes 0 windows 0 contexts 0\n"


class FailurePaths(EndToEnd):
    def run_with_fault(self, fault, boxes):
        """Starts windowed with the fault, answers each expected box, and returns the exit code."""
        program = self.launch("discs_with_fault", fault)
        program.answer_box("Start FullScreen?", "Escape")
        for caption, _ in boxes:
            program.answer_box(caption, "Return")
        code = program.wait_exit()
        self.assertEqual(program.boxes(), [QUESTION, *boxes])
        self.assertEqual(program.output[0], ALL_RELEASED, "every handle released")
        return code

    def test_a_class_that_cannot_be_registered_ends_the_program_with_minus_one(self):
        code = self.run_with_fault("register-class", [("Error", "RegisterClassEx Failed!"),
                                                      ("Error", "Error Registering Window Class!")])
        self.assertEqual(code, 255, "-1 as the shell sees it")

    def test_a_window_that_cannot_be_built_ends_the_program_with_zero(self):
        for fault in ("create-window", "get-dc", "choose-pixel-format", "set-pixel-format",
                      "create-context", "make-current"):
            with self.subTest(fault=fault):
                code = self.run_with_fault(fault, [("Error", "Error Creating OpenGL Window")])
                self.assertEqual(code, 0)

    def test_a_stage_or_scene_that_cannot_be_allocated_ends_the_program_with_zero(self):
        for fault in ("no-memory-for-stage", "no-memory-for-scene"):
            with self.subTest(fault=fault):
                code = self.run_with_fault(fault, [("Error", "Not Enough Memory For The Kaleidoscope")])
                self.assertEqual(code, 0)


if __name__ == "__main__":
    unittest.main()
