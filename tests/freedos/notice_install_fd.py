"""The notice with README.SIF and a lister, then ZEPHREAD, and a hard-disk installation on FreeDOS:
the lister's screen, ZEPHREAD on the cleared screen (from row 2: FreeCOM's empty line after CLS), a destination in the empty drive B: (no
Abort/Retry/Fail: the free space reads as 0), Escape back to the screen, then C:\\WIDGET\\ with
the IF HD block and the progress counter, and "Installation Complete"."""
import datetime
import unittest

from dostest import Drive, OnScreen
from dostest.freedos import Keys, run_freedos, skip_without_freedos
from freedos_package import LISTER, lines, widget_files
from widget_package import AUTHOR, COLOUR, LEGEND, check_installation_screen, hard_disk_installation

README = b"Acme Widget 1.0\r\n\r\nRead me before you install.\r\n"
NOTICE = ["Acme Widget 1.0 will be copied to the destination you choose.", "",
          "Press Enter to continue, or Escape to abort."]
DISK_TOO_SMALL = ["Disk requires 20000, but has 0,", "Press Enter if corrected, or Escape to change destination"]


class NoticeAndHardDiskInstallation(unittest.TestCase):
    KEYS = (Keys().wait("L: README.SIF").snap().key("Enter")                  # 1 the lister
            .wait("Press Enter to continue").snap().key("Enter")              # 2 ZEPHREAD
            .wait("ENTER=Accept").text("b").key("Enter")                      # B:\WIDGET\, no disk in B:
            .wait("Press Enter if corrected").snap().key("Enter")             # 3 too small; asked again
            .snap().key("Esc")                                                # 4 the same; Escape
            .wait("ENTER=Accept").snap().key("Enter")                         # 5 the screen again
            .wait("Installation Complete"))

    @classmethod
    def setUpClass(cls):
        skip_without_freedos()
        cls.before = datetime.date.today()
        files = dict(widget_files("SETUP\\"), **{"SETUP\\README.SIF": README, "SETUP\\L.COM": LISTER})
        cls.package = set(files)
        cls.result = run_freedos([OnScreen("ZEPHINST")], keys=cls.KEYS, cwd="C:\\SETUP", drives=[Drive("c", files=files)])
        cls.result.require_finished()
        cls.snapshots = cls.result.snapshots

    def test_the_lister_shows_readme_sif_then_zephread_shows_on_a_cleared_screen(self):
        lister, notice = self.snapshots[0], self.snapshots[1]
        self.assertEqual(lines(lister), ["L: README.SIF", "Acme Widget 1.0", "", "Read me before you install."],
                         self.result.describe())
        self.assertEqual(lister.attribute(1, 1), 0x30)
        # FreeCOM shows "CLS" CR "EXIT" as a cleared screen and an empty line: ZEPHREAD starts on row 2.
        self.assertEqual(lines(notice), [""] + NOTICE)
        self.assertEqual(set(notice.attribute_rows(LEGEND)), {"." * 80})

    def test_an_empty_floppy_drive_has_no_room_and_escape_goes_back_to_the_screen(self):
        for snapshot in self.snapshots[2:4]:
            self.assertEqual(lines(snapshot), DISK_TOO_SMALL)
            self.assertEqual(set(snapshot.attribute_rows(LEGEND)), {"." * 80})
        check_installation_screen(self, self.snapshots[4], "C:\\SETUP\\", "C:\\WIDGET\\", COLOUR,
                                  {self.before, datetime.date.today()})

    def test_the_hard_disk_installation_runs_the_if_hd_block(self):
        installed = {name: data for name, data in self.result.files["c"].items() if name.startswith("WIDGET\\")}
        self.assertEqual(installed, hard_disk_installation("WIDGET\\", b"C \r\n"))
        self.assertEqual(set(self.result.files["c"]) - set(installed), self.package)
        self.result.require_sound_disks()

    def test_the_run_ends_with_the_counter_installation_complete_and_the_author_line(self):
        self.assertEqual(self.result.exit_codes, [0])
        # Commands 4 (IF HD) and 7 (IF FLP, ending the run while its block is skipped) are not counted.
        self.assertEqual(lines(self.result.end_screens[0]), ["Installation Complete", "", AUTHOR])


if __name__ == "__main__":
    unittest.main()
