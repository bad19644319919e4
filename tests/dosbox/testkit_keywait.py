"""The test kit end to end, in DOSBox and in DOSBox-X: TESTDRV's keys reach KEYWAIT.COM through the
BIOS and through DOS, snapshots show the screen at each key wait, bells are logged, on every display
adapter; a script TESTDRV refuses raises with its message."""
import os
import tempfile
import unittest

from dostest import Drive, Keys, run_dos
from dostest.dosboxx import run_dosboxx

KEYWAIT = os.path.join(os.environ.get("TESTKIT_BIN", ""), "KEYWAIT.COM")
LEGEND = {0x1F: ".", 0x1E: "y", 0x70: "#", 0x1A: "g", 0x4F: "r"}


def screen(*writes):
    """Expected text and attribute rows: KEYWAIT's blue screen with (row, column, text, attribute) on it."""
    text = [[" "] * 80 for _ in range(25)]
    attrs = [["."] * 80 for _ in range(25)]
    for row, column, words, attribute in writes:
        for i, ch in enumerate(words):
            text[row - 1][column - 1 + i] = ch
            attrs[row - 1][column - 1 + i] = LEGEND[attribute]
    return ["".join(r) for r in text], ["".join(r) for r in attrs]


FIRST_SCREEN = [(1, 1, "KEYWAIT READY", 0x1E), (2, 1, "Press keys", 0x70)]
SECOND_SCREEN = FIRST_SCREEN + [(3, 1, "1E61 3062 4800 1C0D ", 0x1A), (4, 1, "BIOS DONE", 0x4F)]


class KeysReachTheProgram(unittest.TestCase):
    BACKEND = "dosbox"
    run_dos = staticmethod(run_dos)
    # machine, video mode in the snapshots
    MACHINES = (("svga_s3", 3), ("ega", 3), ("cga", 3), ("hercules", 7))

    def keywait(self, keys, timeout=60, machine="svga_s3"):
        return self.run_dos(["KEYWAIT"], keys=keys, machine=machine, timeout=timeout,
                        drives=[Drive("c", files={"KEYWAIT.COM": KEYWAIT})])

    def test_bios_and_dos_keys_snapshots_and_bell_on_every_adapter(self):
        keys = Keys().snap().text("ab").key("Up").key("Enter").snap().key("F1").text("xq")
        for machine, mode in self.MACHINES:
            with self.subTest(machine=machine):
                result = self.keywait(keys, machine=machine)
                result.require_finished()
                self.assertEqual(result.events, ["SNAP 001", "KEY 1E61", "KEY 3062", "KEY 4800", "KEY 1C0D",
                                                 "BELL", "SNAP 002", "KEY 3B00", "KEY 2D78", "KEY 1071"])
                self.assertEqual(result.bells, 1)
                self.assertEqual(result.outputs[0].split("\r\n"),
                                 ["BIOS 1E61", "BIOS 3062", "BIOS 4800", "BIOS 1C0D",
                                  "DOS 00", "DOS 3B", "DOS 78", "DOS 71", ""])
                self.assertEqual(result.exit_codes, [4])
                self.assertEqual(len(result.snapshots), 2)
                for snapshot, writes in zip(result.snapshots, (FIRST_SCREEN, SECOND_SCREEN)):
                    text, attrs = screen(*writes)
                    self.assertEqual(snapshot.text_rows(), text)
                    self.assertEqual(snapshot.attribute_rows(LEGEND), attrs)
                    self.assertEqual((snapshot.cursor_row, snapshot.cursor_column), (5, 10))
                    self.assertEqual((snapshot.cursor_start, snapshot.cursor_end), (6, 7))
                    self.assertEqual(snapshot.mode, mode)

    def test_key_names_and_raw_values(self):
        # item, AX KEYWAIT reads through the BIOS
        cases = (("KEY Esc", 0x011B), ("KEY Alt-X", 0x2D00), ("KEY Alt-1", 0x7800), ("KEY Ctrl-A", 0x1E01),
                 ("KEY F12", 0x8600), ("KEY PgDn", 0x5100), ("KEY Space", 0x3920), ("KEY ~", 0x297E),
                 ("AX 1234", 0x1234), ("TEXT A!", 0x1E41), (None, 0x0221), ("KEY Enter", 0x1C0D))
        script = "".join(f"{item}\n" for item, _ in cases if item) + "KEY q\n"
        result = self.keywait(Keys(script))
        result.require_finished()
        self.assertEqual(result.outputs[0].split("\r\n"), [f"BIOS {ax:04X}" for _, ax in cases] + ["DOS 71", ""])

    def test_program_waiting_after_the_script_is_ended_by_the_time_limit(self):
        result = self.keywait(Keys().text("a").snap(), timeout=6)
        self.assertTrue(result.timed_out)
        self.assertFalse(result.finished)
        self.assertEqual(result.events, ["KEY 1E61", "SNAP 001", "END"])
        self.assertIn("TIMED OUT after 6 s: the program asked for a key after the script ran out", result.describe())
        self.assertIsNone(result.exit_codes[0])
        with self.assertRaises(AssertionError):
            result.require_finished()

    def test_refused_script_line_stops_the_run_before_the_commands(self):
        # script, TESTDRV's refusal
        cases = (("SNAP\nKEY Foo\n", "TESTDRV: line 2: unknown key name"),
                 ("AX 12345\n", "TESTDRV: line 1: AX wants 1 to 4 hex digits"),
                 ("SNAP now\n",
                  "TESTDRV: line 1: expected SNAP, KEY name, TEXT characters, AX hex, WAIT text or DOS command"),
                 ("DOS " + "x" * 123 + "\n", "TESTDRV: line 1: a DOS command has at most 122 characters"),
                 ("TEXT " + "x" * 4097 + "\n", "TESTDRV: line 1: more than 4096 items"))
        for script, refusal in cases:
            with self.subTest(refusal=refusal), tempfile.TemporaryDirectory() as folder:
                with self.assertRaises(ValueError) as raised:
                    self.run_dos(["MD C:\\RAN", "KEYWAIT"], keys=Keys(script),
                            drives=[Drive("c", folder=folder, files={"KEYWAIT.COM": KEYWAIT})])
                self.assertEqual(str(raised.exception), refusal)
                self.assertEqual(os.listdir(folder), ["KEYWAIT.COM"])  # no command ran


class DrivesAndCommands(unittest.TestCase):
    BACKEND = "dosbox"
    run_dos = staticmethod(run_dos)
    ONE_MB_FREE = "1,040,384"  # what DOSBox reports for freesize=1

    def test_drives_exit_codes_and_files_left(self):
        result = self.run_dos(["COPY C:\\KEYWAIT.COM A:\\K.COM", "DIR D:\\", "A:\\K.COM"],
                         keys=Keys().key("Enter").key("q"),
                         drives=[Drive("c", files={"KEYWAIT.COM": KEYWAIT}), Drive("a", floppy=True),
                                 Drive("d", files={"SUB\\NOTE.TXT": b"hi"}, freesize=1)])
        result.require_finished()
        self.assertEqual(result.exit_codes, [0, 0, 1])
        self.assertIn("1 File(s) copied", result.outputs[0])
        self.assertIn(f"{self.ONE_MB_FREE} Bytes free", result.outputs[1])
        with open(KEYWAIT, "rb") as f:
            self.assertEqual(result.files["a"], {"K.COM": f.read()})
        self.assertEqual(result.files["d"], {"SUB\\NOTE.TXT": b"hi"})


class KeysReachTheProgramInDosBoxX(KeysReachTheProgram):
    BACKEND = "dosboxx"
    run_dos = staticmethod(run_dosboxx)


class DrivesAndCommandsInDosBoxX(DrivesAndCommands):
    BACKEND = "dosboxx"
    run_dos = staticmethod(run_dosboxx)
    ONE_MB_FREE = "1,048,576"


if __name__ == "__main__":
    unittest.main()
