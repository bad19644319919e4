"""The installation dialogue on FreeDOS, from C:\\SETUP\\ configured with examples/widget: the built-in
warning as FreeCOM echoes it, the installation screen's cells and attributes, the path field
editor, and the ways out of the notice and the source field (retry_fd.py: the retry prompt)."""
import datetime
import unittest

from dostest import Drive, OnScreen
from dostest.freedos import Keys, run_freedos, skip_without_freedos
from freedos_package import lines, rows, widget_files
from widget_package import ABORTED, AUTHOR, BANNER, COLOUR, LEGEND, WARNING, check_installation_screen

SOURCE, DESTINATION = "C:\\SETUP\\", "C:\\WIDGET\\"
SCREEN_SHOWN = "ENTER=Accept"
WARNED = "[Escape] to Abort"


class Dialogue(unittest.TestCase):
    # One FreeDOS run, one installer run per way out; every run's output stays on the screen.
    KEYS = (Keys().wait(WARNED).snap().key("Enter").wait(SCREEN_SHOWN).snap()      # 1 notice, 2 screen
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
        check_installation_screen(self, self.result.snapshots[1], SOURCE, DESTINATION, COLOUR, self.days)
        source = self.result.snapshots[2]
        self.assertEqual(rows(source)[6], "    " + SOURCE)
        self.assertEqual((source.cursor_row, source.cursor_column, source.cursor_visible), (7, 5, True))

    def test_every_way_out_aborts_with_exit_code_1(self):
        self.assertEqual(self.result.exit_codes, [1] * 3, self.result.describe())
        # Escape at the notice ends before the screen, so the program banner is the last line;
        # afterwards it is the package's author line. FreeCOM puts an empty line after the echo.
        for number, last in ((1, AUTHOR), (2, BANNER), (3, AUTHOR)):
            with self.subTest(run=number):
                self.assertEqual(lines(self.result.end_screens[number - 1]), [ABORTED, "", last])


if __name__ == "__main__":
    unittest.main()
