"""The installation dialogue of the real ZEPHINST.EXE, configured with examples/widget. In DOSBox and
DOSBox-X, run from a distribution floppy A:\\SETUP\\: the built-in warning, the installation screen against its
golden on colour and on Hercules, every way to abort, and a destination on a missing drive. On
FreeDOS, from C:\\SETUP\\: the built-in warning as FreeCOM echoes it, the installation screen's
cells and attributes, the path field editor, and the ways out of the notice and the source field
(retry_fd.py: the retry prompt)."""
import datetime
import unittest

from dostest import Drive, Keys, OnScreen, run_dos
from dostest.dosboxx import run_dosboxx
from dostest.freedos import Keys as FreeDosKeys
from dostest.freedos import run_freedos, skip_without_freedos
from freedos_package import lines, rows, widget_files
from widget_package import (ABORTED, AUTHOR, BANNER, COLOUR, LEGEND, MONOCHROME, WARNING,
                            check_installation_screen, days_shown, folded, package_files)

SOURCE, DESTINATION = "A:\\SETUP\\", "A:\\WIDGET\\"
ENTER, ESC, UP, CTRL_C, X = "KEY 1C0D", "KEY 011B", "KEY 4800", "KEY 2E03", "KEY 2D78"


def dialogue(run, commands, keys, machine):
    before = datetime.date.today()
    result = run(commands, keys=keys, machine=machine, cwd="A:\\SETUP",
                 drives=[Drive("a", files=package_files("SETUP\\", notice=False), floppy=True)])
    result.require_finished()
    return result, days_shown(run, before)


class ColourDialogue(unittest.TestCase):
    BACKEND = "dosbox"
    run_dos = staticmethod(run_dos)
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
        cls.result, cls.days = dialogue(cls.run_dos, cls.COMMANDS, cls.KEYS, "svga_s3")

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
    BACKEND = "dosbox"
    run_dos = staticmethod(run_dos)

    def test_hercules_shows_the_same_screen_in_the_monochrome_attributes(self):
        result, days = dialogue(self.run_dos, [OnScreen("ZEPHINST")], Keys().key("Enter").snap().key("Esc"), "hercules")
        self.assertEqual(result.exit_codes, [1], result.describe())
        self.assertEqual(result.snapshots[0].mode, 7)
        check_installation_screen(self, result.snapshots[0], SOURCE, DESTINATION, MONOCHROME, days)


class ColourDialogueInDosBoxX(ColourDialogue):
    BACKEND = "dosboxx"
    run_dos = staticmethod(run_dosboxx)


class MonochromeDialogueInDosBoxX(MonochromeDialogue):
    BACKEND = "dosboxx"
    run_dos = staticmethod(run_dosboxx)


HARD_DISK_SOURCE, HARD_DISK_DESTINATION = "C:\\SETUP\\", "C:\\WIDGET\\"
SCREEN_SHOWN = "ENTER=Accept"
WARNED = "[Escape] to Abort"


class DialogueOnFreeDos(unittest.TestCase):
    BACKEND = "freedos"
    # One FreeDOS run, one installer run per way out; every run's output stays on the screen.
    KEYS = (FreeDosKeys().wait(WARNED).snap().key("Enter").wait(SCREEN_SHOWN).snap()      # 1 notice, 2 screen
            .key("Up").snap().key("Esc")                                           # 3 source field: Escape
            .wait(WARNED).key("Esc")                                               # Escape at the notice
            .wait(WARNED).key("Enter").wait(SCREEN_SHOWN).key("Ctrl-C"))           # Ctrl-C in the editor

    @classmethod
    def setUpClass(cls):
        skip_without_freedos()
        cls.before = datetime.date.today()
        cls.result = run_freedos([OnScreen("ZEPHINST")] * 3, keys=cls.KEYS, cwd="C:\\SETUP",
                                 drives=[Drive("c", files=widget_files("SETUP\\", notice=False))])
        cls.result.require_finished()
        cls.days = {cls.before, datetime.date.today()}

    def test_the_warning_shows_each_line_with_freecoms_empty_line_after_it(self):
        notice = self.result.snapshots[0]
        shown = [line.rstrip() for line in lines(notice)]
        expected = []
        for line in WARNING:
            expected += [line.rstrip("\xa0"), ""]
        self.assertEqual(shown, expected[:-1], self.result.describe())
        self.assertEqual(notice.char(3, 1), 255)  # line 2, character 255, as the installer echoes it
        self.assertEqual(set(notice.attribute_rows(LEGEND)), {"." * 80})
        self.assertEqual((notice.cursor_row, notice.cursor_column, notice.cursor_visible), (11, 1, False))

    def test_the_installation_screen_cells_attributes_and_cursor(self):
        check_installation_screen(self, self.result.snapshots[1], HARD_DISK_SOURCE, HARD_DISK_DESTINATION, COLOUR,
                                  self.days)
        source = self.result.snapshots[2]
        self.assertEqual(rows(source)[6], "    " + HARD_DISK_SOURCE)
        self.assertEqual((source.cursor_row, source.cursor_column, source.cursor_visible), (7, 5, True))

    def test_every_way_out_aborts_with_exit_code_1(self):
        self.assertEqual(self.result.exit_codes, [1] * 3, self.result.describe())
        # Escape at the notice ends before the screen, so the program banner is the last line;
        # afterwards it is the package's author line. FreeCOM puts an empty line after the echo.
        for number, last in ((1, AUTHOR), (2, BANNER), (3, AUTHOR)):
            with self.subTest(run=number):
                self.assertEqual(lines(self.result.end_screens[number - 1]), [ABORTED, "", last])

