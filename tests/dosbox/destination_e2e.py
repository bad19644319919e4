"""The destination directory made whole or refused, by the real ZEPHINST.EXE in DOSBox: a destination
whose every level is missing is made level by level before the commands copy into it; one with a
file in the way is refused on the installation screen before any command runs."""
import unittest

from dostest import Drive, Keys, run_dos
from widget_package import WIDGET, package_files

REFUSAL = ["Directory Not Made", "[Enter] to retry, [Escape] to abort"]


class DestinationDirectory(unittest.TestCase):
    # Run 1: the default C:\WIDGET\ is a file: refused, Enter retries it (refused again), Escape.
    # Run 2: C:\GAMES\ACME\ typed over the default (the colon is skipped): both levels are new.
    KEYS = (Keys().key("Enter").key("Enter").snap().key("Enter").key("Enter").snap().key("Esc")
            .key("Enter").text("C\\GAMES\\ACME\\").key("Enter"))

    @classmethod
    def setUpClass(cls):
        files = dict(package_files("SETUP\\"), WIDGET=b"a file in the way")
        cls.result = run_dos(["ZEPHINST", "ZEPHINST"], keys=cls.KEYS, cwd="C:\\SETUP",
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


if __name__ == "__main__":
    unittest.main()
