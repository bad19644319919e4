"""The test kit's FreeDOS backend: a run that waits for more keys than its script has is ended at its
time-out, and says so with the last screen."""
import os
import unittest

from dostest import Drive
from dostest.freedos import Keys, run_freedos, skip_without_freedos
from dostest.render import as_text

KEYWAIT = os.path.join(os.environ.get("TESTKIT_BIN", ""), "KEYWAIT.COM")


class HangingRun(unittest.TestCase):
    def test_a_run_that_waits_for_more_keys_times_out_with_its_last_screen(self):
        skip_without_freedos()
        result = run_freedos(["KEYWAIT"], keys=Keys().wait("Press keys").text("ab"), timeout=8,
                             drives=[Drive("c", files={"KEYWAIT.COM": KEYWAIT})])
        self.assertTrue(result.timed_out)
        self.assertFalse(result.finished)
        self.assertEqual(result.exit_codes, [None])
        self.assertIn("1E61 3062", "\n".join(result.last_screen.text_rows()))
        described = result.describe()
        self.assertIn("TIMED OUT after 8 s", described)
        self.assertIn(as_text(result.last_screen), described)
        with self.assertRaises(AssertionError):
            result.require_finished()


if __name__ == "__main__":
    unittest.main()
