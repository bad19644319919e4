"""The destination directory made whole or refused, by the real ZEPHINST.EXE in DOSBox, DOSBox-X and
on FreeDOS: a destination whose every level is missing is made level by level before the commands
copy into it; one with a file of its name in the way is refused on the installation screen, no
command runs, and Escape at the retry prompt aborts. On FreeDOS also one on a write-protected floppy, without
DOS's own Abort, Retry, Fail prompt over the screen."""
import unittest

from dostest import Drive, Keys, OnScreen, run_dos
from dostest.dosboxx import run_dosboxx
from dostest.freedos import Floppy, run_freedos, skip_without_freedos
from dostest.freedos import Keys as FreeDosKeys
from freedos_package import lines, rows, widget_files
from widget_package import ABORTED, AUTHOR, WIDGET, hard_disk_installation, package_files

REFUSAL = ["Directory Not Made", "[Enter] to retry, [Escape] to abort"]


class DestinationDirectoryInDosBox(unittest.TestCase):
    BACKEND = "dosbox"
    run_dos = staticmethod(run_dos)

    # Run 1: the default C:\WIDGET\ is a file: refused, Enter retries it (refused again), Escape.
    # Run 2: C:\GAMES\ACME\ typed over the default (the colon is skipped): both levels are new.
    KEYS = (Keys().key("Enter").key("Enter").snap().key("Enter").key("Enter").snap().key("Esc")
            .key("Enter").text("C\\GAMES\\ACME\\").key("Enter"))

    @classmethod
    def setUpClass(cls):
        files = dict(package_files("SETUP\\"), WIDGET=b"a file in the way")
        cls.result = cls.run_dos(["ZEPHINST", "ZEPHINST"], keys=cls.KEYS, cwd="C:\\SETUP",
                                 drives=[Drive("c", files=files)])
        cls.result.require_finished()

    def test_refused_destination_runs_no_command_and_escape_aborts(self):
        self.assertEqual(self.result.exit_codes, [1, 0], self.result.describe())
        self.assertEqual(len(self.result.snapshots), 2)
        for snapshot in self.result.snapshots:
            rows = [row.rstrip() for row in snapshot.text_rows()]
            self.assertEqual(rows[6].strip(), "C:\\SETUP\\")
            self.assertEqual([rows[12].strip(), rows[13].strip()], REFUSAL)
        self.assertEqual(self.result.files["c"]["WIDGET"], b"a file in the way")
        self.assertIn("Installation Aborted", self.result.outputs[0])

    def test_every_missing_level_is_made_before_the_commands_run(self):
        installed = {name for name in self.result.files["c"] if name.startswith("GAMES\\")}
        self.assertEqual(installed, {"GAMES\\ACME\\WIDGET.BAT", "GAMES\\ACME\\WIDGET.TXT", "GAMES\\ACME\\DRIVE.TXT",
                                     "GAMES\\ACME\\DATA\\WIDGET.DAT"})
        self.assertEqual(self.result.files["c"]["GAMES\\ACME\\WIDGET.TXT"], (WIDGET / "WIDGET.TXT").read_bytes())
        self.assertIn("Installation Complete", self.result.outputs[1])


SCREEN_SHOWN = "ENTER=Accept"
WARNED = "[Escape] to Abort"
PROMPT = "[Enter] to retry, [Escape] to abort"


class DestinationDirectoryOnFreeDos(unittest.TestCase):
    BACKEND = "freedos"

    # Run 1: the offered C:\WIDGET\ is a file: refused, then Escape. Run 2: C:\GAMES\ACME\ typed
    # over the offered destination (the editor skips the colon): both levels are new.
    KEYS = (FreeDosKeys().wait(WARNED).key("Enter").wait(SCREEN_SHOWN).key("Enter").wait(PROMPT).snap().key("Esc")
            .wait(WARNED).key("Enter").wait(SCREEN_SHOWN).text("c\\GAMES\\ACME\\").key("Enter")
            .wait("Installation Complete"))

    @classmethod
    def setUpClass(cls):
        skip_without_freedos()
        files = dict(widget_files("SETUP\\", notice=False), WIDGET=b"a file in the way")
        cls.result = run_freedos([OnScreen("ZEPHINST")] * 2, keys=cls.KEYS, cwd="C:\\SETUP",
                                 drives=[Drive("c", files=files)])
        cls.result.require_finished()

    def test_a_file_in_the_way_is_refused_before_any_command(self):
        shown = rows(self.result.snapshots[0])
        self.assertEqual(shown[6].strip(), "C:\\SETUP\\")
        self.assertEqual([shown[12].strip(), shown[13].strip()], ["Directory Not Made", PROMPT])
        self.assertEqual(self.result.exit_codes[0], 1, self.result.describe())
        self.assertEqual(lines(self.result.end_screens[0]), [ABORTED, "", AUTHOR])
        self.assertEqual(self.result.files["c"]["WIDGET"], b"a file in the way")

    def test_every_missing_level_is_made_before_the_commands_run(self):
        installed = {name: data for name, data in self.result.files["c"].items() if name.startswith("GAMES\\")}
        self.assertEqual(installed, hard_disk_installation("GAMES\\ACME\\", b"C \r\n"))
        self.assertEqual(self.result.exit_codes[1], 0)
        self.result.require_sound_disks()


class WriteProtectedDestinationOnFreeDos(unittest.TestCase):
    BACKEND = "freedos"

    KEYS = (FreeDosKeys().wait(WARNED).key("Enter").wait(SCREEN_SHOWN).text("b").key("Enter")    # B:\WIDGET\
            .wait(PROMPT).snap().key("Esc"))

    @classmethod
    def setUpClass(cls):
        skip_without_freedos()
        cls.disk = {"README.TXT": b"a disk with its tab open\r\n"}
        cls.result = run_freedos([OnScreen("ZEPHINST")], keys=cls.KEYS, cwd="C:\\SETUP",
                                 drives=[Drive("c", files=widget_files("SETUP\\", notice=False))],
                                 floppies={"locked": Floppy(cls.disk, write_protected=True)}, in_b="locked")
        cls.result.require_finished()

    def test_the_refusal_is_the_installers_own_and_nothing_is_written(self):
        shown = rows(self.result.snapshots[0])
        self.assertEqual([shown[12].strip(), shown[13].strip()], ["Directory Not Made", PROMPT],
                         self.result.describe())
        self.assertNotIn("(A)bort", "\n".join(shown))
        self.assertEqual(shown[9], "")  # the screen drawn afresh: nothing of DOS's is left on it
        self.assertEqual(self.result.exit_codes, [1])
        self.assertEqual(lines(self.result.end_screens[0]), [ABORTED, "", AUTHOR])
        self.assertEqual(self.result.disks["locked"], self.disk)


class DestinationDirectoryInDosBoxX(DestinationDirectoryInDosBox):
    BACKEND = "dosboxx"
    run_dos = staticmethod(run_dosboxx)
