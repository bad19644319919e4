"""Real installations of examples/widget by the real ZEPHINST.EXE, started from C:\\SETUP\\.

In DOSBox and DOSBox-X: first onto a drive too small for it and, after Escape, onto C:\\WIDGET\\; then onto a
floppy A:\\WIDGET\\, where the IF FLP block with its disk-change prompt runs instead of IF HD.

On FreeDOS, with the notice of README.SIF and a lister, then ZEPHREAD: the lister's screen,
ZEPHREAD on the cleared screen (from row 2: FreeCOM's empty line after CLS), a destination in the
empty drive B: (no Abort/Retry/Fail: the free space reads as 0), Escape back to the screen, then
C:\\WIDGET\\ with the IF HD block and the progress counter, and "Installation Complete"."""
import datetime
import unittest

from dostest import Drive, Keys, OnScreen, run_dos
from dostest.dosboxx import run_dosboxx
from dostest.freedos import Keys as FreeDosKeys
from dostest.freedos import run_freedos, skip_without_freedos
from freedos_package import LISTER, lines, widget_files
from widget_package import (AUTHOR, COLOUR, LEGEND, WIDGET, check_installation_screen, days_shown,
                            hard_disk_installation, package_files)

ENTER = "KEY 1C0D"
NOTICE = ["Acme Widget 1.0 will be copied to the destination you choose.", "",
          "Press Enter to continue, or Escape to abort."]
DISK_TOO_SMALL = ["Disk requires 20000, but has 0,", "Press Enter if corrected, or Escape to change destination"]


def shipped(name):
    return (WIDGET / name.replace("\\", "/")).read_bytes()


class WidgetInstallation(unittest.TestCase):
    BACKEND = "dosbox"
    run_dos = staticmethod(run_dos)

    # One DOSBox run with both installations. The hard-disk one redirects its output to a file;
    # the floppy one keeps it on the screen, so the snapshot at its disk-change prompt shows the
    # progress counter and the echoed prompt.
    KEYS = (Keys().snap().key("Enter")                                  # ZEPHREAD notice, 1
            .text("d").key("Enter").snap().key("Left").key("Enter")     # D: too small, 2: a beep, again
            .snap().key("Esc")                                          # 3: back to the screen
            .snap().key("Enter")                                        # 4: C:\WIDGET\ installs
            .key("Enter").text("a").key("Enter").snap().key("F1"))      # A:\WIDGET\: the prompt, 5

    @classmethod
    def setUpClass(cls):
        cls.before = datetime.date.today()
        cls.result = cls.run_dos(["ZEPHINST", OnScreen("ZEPHINST")], keys=cls.KEYS, cwd="C:\\SETUP",
                                 drives=[Drive("c", files=package_files("SETUP\\")), Drive("a", floppy=True),
                                         Drive("d", freesize=0)])
        cls.result.require_finished()
        cls.snapshots = cls.result.snapshots

    def test_both_installations_complete_with_exit_code_0(self):
        self.assertEqual(self.result.exit_codes, [0, 0], self.result.describe())
        self.assertEqual(len(self.snapshots), 5)

    def test_hard_disk_installation_copies_the_files_and_runs_the_if_hd_block(self):
        installed = {name: data for name, data in self.result.files["c"].items() if name.startswith("WIDGET\\")}
        self.assertEqual(installed, hard_disk_installation("WIDGET\\", b"C\r\n"))
        self.assertEqual(set(self.result.files["c"]) - set(installed), set(package_files("SETUP\\")))
        self.assertEqual(self.result.files["d"], {})

    def test_floppy_installation_runs_the_if_flp_block_instead(self):
        self.assertEqual(self.result.files["a"], {"WIDGET\\WIDGET.BAT": shipped("WIDGET.BAT"),
                                                  "WIDGET\\WIDGET.TXT": shipped("WIDGET.TXT"),
                                                  "WIDGET\\DRIVE.TXT": b"A\r\n",
                                                  "WIDGET\\WIDGET.FLP": shipped("FLOPPY\\WIDGET.FLP")})

    def test_notice_is_the_package_text(self):
        rows = [row.rstrip() for row in self.snapshots[0].text_rows()]
        self.assertEqual(rows, NOTICE + [""] * 22)

    def test_small_disk_shows_disk_requires_until_escape_goes_back_to_the_screen(self):
        for snapshot in self.snapshots[1:3]:  # Enter queries the drive again: the same message
            rows = [row.rstrip() for row in snapshot.text_rows()]
            self.assertEqual(rows, DISK_TOO_SMALL + [""] * 23)
            self.assertEqual(set(snapshot.attribute_rows(LEGEND)), {"." * 80})
        # Escape: a fresh screen, the destination built again from the default source.
        check_installation_screen(self, self.snapshots[3], "C:\\SETUP\\", "C:\\WIDGET\\", COLOUR,
                                  days_shown(self.run_dos, self.before))

    def test_disk_change_prompt_waits_under_the_progress_counter(self):
        # Commands 1 to 3 ran; IF HD does not hold on a floppy, so its block is skipped up to IF FLP,
        # and CHGDRV (command 8) prompts below the counter, where the command output starts.
        rows = [row.rstrip() for row in self.snapshots[4].text_rows()]
        self.assertEqual(rows, ["   3", "", "Change disk in drive A, Press Enter when ready"] + [""] * 22)
        self.assertEqual((self.snapshots[4].cursor_row, self.snapshots[4].cursor_column), (4, 1))

    def test_run_ends_with_the_counter_installation_complete_the_bell_and_the_author_line(self):
        # Commands 4 (IF HD) and 7 (IF FLP, ending the run while its block is skipped) are not counted.
        self.assertEqual(self.result.outputs[0], f"   1   2   3   5   6Installation Complete\r\n{AUTHOR}\r\n")
        first_run = self.result.events[:self.result.events.index("SNAP 004") + 3]
        self.assertEqual(first_run, ["SNAP 001", ENTER, "KEY 2064", ENTER, "SNAP 002", "KEY 4B00", "BELL", ENTER,
                                     "SNAP 003", "KEY 011B", "SNAP 004", ENTER, "BELL"])
        self.assertEqual(self.result.events[-3:], ["SNAP 005", "KEY 3B00", "BELL"])


class WidgetInstallationInDosBoxX(WidgetInstallation):
    BACKEND = "dosboxx"
    run_dos = staticmethod(run_dosboxx)


README = b"Acme Widget 1.0\r\n\r\nRead me before you install.\r\n"


class NoticeAndHardDiskInstallationOnFreeDos(unittest.TestCase):
    BACKEND = "freedos"

    KEYS = (FreeDosKeys().wait("L: README.SIF").snap().key("Enter")                  # 1 the lister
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
        cls.result = run_freedos([OnScreen("ZEPHINST")], keys=cls.KEYS, cwd="C:\\SETUP",
                                 drives=[Drive("c", files=files)])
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

