"""The installation dialogue of the real ZEPHINST.EXE in DOSBox, run from a distribution floppy
A:\\SETUP\\ configured with examples/widget: the built-in warning, the installation screen against
its golden on colour and on Hercules, every way to abort, and a destination on a missing drive."""
import datetime
import unittest

from dostest import Drive, Keys, OnScreen, run_dos
from widget_package import (ABORTED, AUTHOR, BANNER, COLOUR, LEGEND, MONOCHROME, WARNING,
                            check_installation_screen, folded, package_files)

SOURCE, DESTINATION = "A:\\SETUP\\", "A:\\WIDGET\\"
ENTER, ESC, UP, CTRL_C, X = "KEY 1C0D", "KEY 011B", "KEY 4800", "KEY 2E03", "KEY 2D78"


def dialogue(commands, keys, machine):
    before = datetime.date.today()
    result = run_dos(commands, keys=keys, machine=machine, cwd="A:\\SETUP",
                     drives=[Drive("a", files=package_files("SETUP\\", notice=False), floppy=True)])
    result.require_finished()
    return result, {before, datetime.date.today()}


class ColourDialogue(unittest.TestCase):
    # One DOSBox run, one installer run per way out. The first keeps its output on the screen so
    # that the snapshots show the warning as the user sees it; the others redirect it to a file.
    COMMANDS = [OnScreen("ZEPHINST"), "ZEPHINST", "ZEPHINST", "ZEPHINST", "ZEPHINST", "ZEPHINST"]
    KEYS = (Keys().snap().key("Enter").snap().key("Esc")                         # snapshots 1, 2
            .key("Esc")                                                           # at the notice
            .key("Enter").key("Up").snap().key("Esc")                             # source field, 3
            .key("Enter").key("Ctrl-C")                                           # destination field
            .key("Enter").text("q").key("Enter").snap().key("x").key("Enter")     # missing drive, 4
            .snap().key("Enter").key("Esc")                                       # retry again, 5
            .key("Enter").key("Esc"))                                             # destination field

    @classmethod
    def setUpClass(cls):
        cls.result, cls.days = dialogue(cls.COMMANDS, cls.KEYS, "svga_s3")

    def test_notice_shows_the_built_in_warning_and_waits_for_a_key(self):
        notice = self.result.snapshots[0]
        rows = [row.rstrip(" ") for row in notice.text_rows()]
        self.assertEqual(folded("\r\n".join(rows[:5])), folded("\r\n".join(WARNING)), self.result.describe())
        self.assertEqual(notice.char(2, 1), 255)
        self.assertEqual(rows[5:], [""] * 20)
        self.assertEqual(set(notice.attribute_rows(LEGEND)), {"." * 80})
        self.assertEqual((notice.cursor_row, notice.cursor_column, notice.cursor_visible), (6, 1, False))

    def test_enter_shows_the_installation_screen_with_the_default_source_and_destination(self):
        check_installation_screen(self, self.result.snapshots[1], SOURCE, DESTINATION, COLOUR, self.days)
        # Up from the destination puts the cursor into the source field, the screen otherwise the same.
        source = self.result.snapshots[2]
        self.assertEqual(source.text_rows()[6][4:16], "A:\\SETUP\\   ")
        self.assertEqual((source.cursor_row, source.cursor_column, source.cursor_visible), (7, 5, True))

    def test_every_prompt_aborts_on_escape_and_the_editor_on_ctrl_c(self):
        self.assertEqual(self.result.exit_codes, [1] * 6, self.result.describe())
        # Escape at the notice ends before the screen, so the program banner is the last line;
        # afterwards it is the package's author line.
        for number, last in ((2, BANNER), (3, AUTHOR), (4, AUTHOR), (5, AUTHOR), (6, AUTHOR)):
            with self.subTest(command=number):
                expected = "\r\n".join(WARNING + [ABORTED, last, ""])
                self.assertEqual(folded(self.result.outputs[number - 1]), folded(expected))

    def test_the_log_holds_every_key_snapshot_and_bell_in_order(self):
        abort = [ESC, "BELL"]
        self.assertEqual(self.result.events,
                         ["SNAP 001", ENTER, "SNAP 002", *abort,
                          *abort,
                          ENTER, UP, "SNAP 003", *abort,
                          ENTER, CTRL_C, "BELL",
                          # the retry prompt beeps once when shown and twice for a key it refuses
                          ENTER, "KEY 1071", ENTER, "BELL", "SNAP 004", X, "BELL", "BELL", ENTER,
                          "SNAP 005", ENTER, "BELL", *abort,
                          ENTER, *abort])

    def test_a_drive_dosbox_does_not_have_is_an_invalid_destination(self):
        refused, retried = self.result.snapshots[3], self.result.snapshots[4]
        rows = refused.text_rows()
        self.assertEqual(rows[9][4:14], "Q:\\WIDGET\\")
        self.assertEqual(rows[9][14:69], "\u2592" * 55)  # the editor's blank marker, drawn after typing
        self.assertEqual(rows[12].rstrip(), "    Invalid Destination")
        self.assertEqual(rows[13].rstrip(), "    [Enter] to retry, [Escape] to abort")
        self.assertEqual(refused.attribute_rows(LEGEND)[12][4:24], "r" * 19 + "b")
        self.assertFalse(refused.cursor_visible)
        # Enter at the prompt: the label is gone, the field is drawn again with the typed text,
        # the message and the prompt stay.
        rows = retried.text_rows()
        self.assertEqual(rows[8].strip(), "")
        self.assertEqual(rows[9], "    Q:\\WIDGET\\".ljust(80))
        self.assertEqual(rows[12:14], refused.text_rows()[12:14])
        self.assertEqual((retried.cursor_row, retried.cursor_column, retried.cursor_visible), (10, 5, True))


class MonochromeDialogue(unittest.TestCase):
    def test_hercules_shows_the_same_screen_in_the_monochrome_attributes(self):
        result, days = dialogue([OnScreen("ZEPHINST")], Keys().key("Enter").snap().key("Esc"), "hercules")
        self.assertEqual(result.exit_codes, [1], result.describe())
        self.assertEqual(result.snapshots[0].mode, 7)
        check_installation_screen(self, result.snapshots[0], SOURCE, DESTINATION, MONOCHROME, days)


if __name__ == "__main__":
    unittest.main()
