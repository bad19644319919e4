"""The retry prompt on FreeDOS: a destination on a drive FreeDOS does not have is refused, a key the
prompt does not take changes nothing, Enter gives the field back with the typed text, Escape at
the prompt and in the destination field abort."""
import unittest

from dostest import Drive, OnScreen
from dostest.freedos import Keys, run_freedos, skip_without_freedos
from freedos_package import lines, widget_files
from widget_package import ABORTED, AUTHOR, LEGEND

SCREEN_SHOWN = "ENTER=Accept"
WARNED = "[Escape] to Abort"
PROMPT = "[Enter] to retry, [Escape] to abort"


class RetryPrompt(unittest.TestCase):
    KEYS = (Keys().wait(WARNED).key("Enter").wait(SCREEN_SHOWN).text("q").key("Enter")   # Q: does not exist
            .wait(PROMPT).snap().key("x").key("Enter")                                    # 1 refused; x, then retry
            .snap().key("Enter").wait(PROMPT).key("Esc")                                  # 2 the field again
            .wait(WARNED).key("Enter").wait(SCREEN_SHOWN).key("Esc"))                     # Escape in the destination

    @classmethod
    def setUpClass(cls):
        skip_without_freedos()
        cls.result = run_freedos([OnScreen("ZEPHINST")] * 2, keys=cls.KEYS, cwd="C:\\SETUP",
                                 drives=[Drive("c", files=widget_files("SETUP\\", notice=False))])
        cls.result.require_finished()

    def test_a_drive_freedos_does_not_have_is_refused_with_the_retry_prompt(self):
        refused, retried = self.result.snapshots[0], self.result.snapshots[1]
        shown = refused.text_rows()
        self.assertEqual(shown[9][4:14], "Q:\\WIDGET\\")
        self.assertEqual(shown[12].rstrip(), "    Invalid Destination")
        self.assertEqual(shown[13].rstrip(), "    " + PROMPT)
        self.assertEqual(refused.attribute_rows(LEGEND)[12][4:24], "r" * 19 + "b")
        self.assertFalse(refused.cursor_visible)
        # x is refused at the prompt; Enter puts the cursor back into the field with the typed text.
        shown = retried.text_rows()
        self.assertEqual(shown[9], "    Q:\\WIDGET\\".ljust(80))
        self.assertEqual(shown[12:14], refused.text_rows()[12:14])
        self.assertEqual((retried.cursor_row, retried.cursor_column, retried.cursor_visible), (10, 5, True))
        self.assertEqual(set(self.result.files["c"]), set(widget_files("SETUP\\", notice=False)))

    def test_escape_at_the_prompt_and_in_the_destination_field_abort(self):
        self.assertEqual(self.result.exit_codes, [1, 1], self.result.describe())
        for screen in self.result.end_screens:
            self.assertEqual(lines(screen), [ABORTED, "", AUTHOR])


if __name__ == "__main__":
    unittest.main()
