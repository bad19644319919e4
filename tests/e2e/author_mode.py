"""Author mode with the real ZEPHINST.EXE. In DOSBox and DOSBox-X: ZEPHINST /C on the worked example, the bytes
it leaves, the configured installer run without arguments, three saves in a row, and the refusals
that leave the installer as it was; the expected bytes follow the package layout, as the simulated
PC's tests hold its saves to the same bytes. On FreeDOS: ZEPHINST /C on examples/widget leaves the
same bytes as in DOSBox and as zephpack pack; a refused ConfigurationFile leaves the installer as
it was. The progress lines are the installer's own standard output, so a redirected run keeps them
on FreeDOS too; a refusal's message is echoed through FreeCOM and read from the screen."""
import os
import unittest

from dostest import Drive, Keys, OnScreen, run_dos
from dostest.dosboxx import run_dosboxx
from dostest.freedos import run_freedos, skip_without_freedos
from freedos_package import lines as shown_lines, packed_installer
from widget_package import BANNER, WIDGET, configured_installer, installer_bytes

EXE = os.environ.get("ZEPHINST_EXE", "")
SAVED_OUTPUT = ["Getting Configuration File", "Installation File Retrieved", "Saving Installation Commands",
                "Installation Commands Saved", BANNER, ""]
FIELDS_AT = 2884  # file offset of the record fields a save writes

EXAMPLE = ["@AUTHOR@ ACME Tools", "@TITLE@ Widget Suite 2.0", "@TYPE@HD", "@SIZE@1500000",
           "@DEST@\\WIDGET\\", "@BYPASS@FALSE", "MD @DEST@DATA", "", "COPY @SRC@*.* @DEST@"]
EXAMPLE_BLOCK = bytes.fromhex(
    "20 41 43 4D 45 20 54 6F 6F 6C 73 0D 20 57 69 64 67 65 74 20 53 75 69 74 65 20 32 2E 30 0D 40 44"
    "45 53 54 40 5C 57 49 44 47 45 54 5C 0D 4D 44 20 40 44 45 53 54 40 44 41 54 41 0D 0D 43 4F 50 59"
    "20 40 53 52 43 40 2A 2E 2A 20 40 44 45 53 54 40 0D")


def config(lines):
    return "".join(line + "\r\n" for line in lines).encode("cp437")


def saved(before, block, fields):
    """What a save leaves: the file up to its last byte with the record fields set, the block, a space."""
    after = bytearray(before[:-1] + block + b" ")
    after[FIELDS_AT:FIELDS_AT + 7] = bytes(fields)
    return bytes(after)


def fields(block, bypass, drive_type, size):
    return [len(block) >> 8, len(block) & 0xFF, bypass, drive_type, size >> 16 & 0xFF, size >> 8 & 0xFF, size & 0xFF]


class AuthorModeInDosBox(unittest.TestCase):
    BACKEND = "dosbox"
    run_dos = staticmethod(run_dos)

    def setUp(self):
        if not os.path.isfile(EXE):
            raise RuntimeError(f"ZEPHINST.EXE not found: set ZEPHINST_EXE (now {EXE!r})")
        with open(EXE, "rb") as f:
            self.shipped = f.read()

    def test_worked_example_is_saved_and_the_installer_then_reads_it(self):
        # Enter at the notice, a snapshot at the installation screen, Esc in the source field.
        keys = Keys().key("Enter").snap().key("Esc")
        result = self.run_dos(["ZEPHINST /C", "ZEPHINST"], keys=keys,
                              drives=[Drive("c", files={"ZEPHINST.EXE": self.shipped, "ZEPHINST.CFG": config(EXAMPLE)})])
        result.require_finished()
        self.assertEqual(result.outputs[0].split("\r\n"), SAVED_OUTPUT, result.describe())
        self.assertEqual(result.exit_codes[0], 0)
        after = result.files["c"]["ZEPHINST.EXE"]
        self.assertEqual(len(after), len(self.shipped) + 81)
        self.assertEqual(after[FIELDS_AT:FIELDS_AT + 7], bytes.fromhex("00 51 00 00 16 E3 60"))
        self.assertEqual(after, saved(self.shipped, EXAMPLE_BLOCK, fields(EXAMPLE_BLOCK, 0, 0, 1500000)))

        # Install mode got past start-up and drew the package's texts from the stored block.
        self.assertEqual(len(result.snapshots), 1, result.describe())
        screen = "\n".join(result.snapshots[0].text_rows())
        self.assertIn("ACME Tools", screen)
        self.assertIn("Widget Suite 2.0", screen)
        self.assertEqual(result.exit_codes[1], 1)
        self.assertIn("Installation Aborted", result.outputs[1])

    def test_three_saves_in_a_row_each_land_behind_the_last(self):
        header = EXAMPLE[:6]
        saves = [("ONE.CFG", ["COPY @SRC@ONE.* @DEST@"], 0), ("TWO.CFG", ["", "COPY @SRC@TWO.* @DEST@"], 1),
                 ("THREE.CFG", ["MD @DEST@THREE"] * 3, 1)]
        files = {"ZEPHINST.EXE": self.shipped}
        expected = self.shipped
        for name, commands, bypass in saves:
            lines = header[:5] + ["@BYPASS@TRUE" if bypass else "@BYPASS@FALSE"] + commands
            files[name] = config(lines)
            block = "".join(line + "\r" for line in [lines[0][8:], lines[1][7:], lines[4]] + commands).encode("cp437")
            expected = saved(expected, block, fields(block, bypass, 0, 1500000))
        result = self.run_dos([f"ZEPHINST /C{name}" for name, _, _ in saves], drives=[Drive("c", files=files)])
        result.require_finished()
        self.assertEqual(result.exit_codes, [0, 0, 0], result.describe())
        for output in result.outputs:
            self.assertEqual(output.split("\r\n"), SAVED_OUTPUT)
        self.assertEqual(result.files["c"]["ZEPHINST.EXE"], expected)

    def test_refusals_name_their_limit_and_leave_the_installer_as_it_was(self):
        header = EXAMPLE[:6]
        room = 32767 - len(self.shipped)  # block bytes a save may still add, TailByte included
        too_big = ["C" * 999] * (room // 1000 + 1)  # past the room in fewer lines than 100 hold
        cases = [("LINES.CFG", header + ["MD X"] * 95, "Configuration file has more than 100 lines"),
                 ("BIG.CFG", header + too_big, "Installer file would pass 32767 bytes"),
                 ("NEG.CFG", header[:3] + ["@SIZE@-5"] + header[4:] + ["MD X"],
                  "Missing Required Size in Installation File")]
        files = {"ZEPHINST.EXE": self.shipped}
        files.update({name: config(lines) for name, lines, _ in cases})
        result = self.run_dos([f"ZEPHINST /C{name}" for name, _, _ in cases], drives=[Drive("c", files=files)])
        result.require_finished()
        self.assertEqual(result.exit_codes, [2, 2, 2], result.describe())
        for output, (_, _, message) in zip(result.outputs, cases):
            self.assertIn(message + "\r\n", output)
            self.assertNotIn("Installation Commands Saved", output)
        self.assertEqual(result.files["c"]["ZEPHINST.EXE"], self.shipped)


TOO_MANY = config(["@AUTHOR@ A", "@TITLE@T", "@TYPE@HD", "@SIZE@1", "@DEST@\\X\\", "@BYPASS@FALSE"] + ["MD X"] * 95)


class AuthorModeOnFreeDos(unittest.TestCase):
    BACKEND = "freedos"

    @classmethod
    def setUpClass(cls):
        skip_without_freedos()
        files = {"ZEPHINST.EXE": installer_bytes(), "ZEPHINST.CFG": WIDGET / "ZEPHINST.CFG", "LINES.CFG": TOO_MANY}
        cls.result = run_freedos(["ZEPHINST /C", OnScreen("ZEPHINST /CLINES.CFG")], drives=[Drive("c", files=files)])
        cls.result.require_finished()

    def test_the_saved_installer_is_byte_for_byte_that_of_dosbox_and_zephpack(self):
        self.assertEqual(self.result.outputs[0].split("\r\n"), SAVED_OUTPUT, self.result.describe())
        self.assertEqual(self.result.exit_codes[0], 0)
        saved = self.result.files["c"]["ZEPHINST.EXE"]
        self.assertEqual(saved, configured_installer())  # ZEPHINST /C in DOSBox
        self.assertEqual(saved, packed_installer((WIDGET / "ZEPHINST.CFG").read_bytes()))

    def test_a_refusal_names_its_limit_and_leaves_the_saved_installer_as_it_was(self):
        self.assertEqual(self.result.exit_codes[1], 2)
        shown = shown_lines(self.result.end_screens[1])
        self.assertIn("Configuration file has more than 100 lines", shown)
        self.assertEqual(shown[-1], BANNER)
        self.assertNotIn("Installation Commands Saved", shown)
        self.assertEqual(self.result.files["c"]["ZEPHINST.EXE"], configured_installer())
        self.result.require_sound_disks()


class AuthorModeInDosBoxX(AuthorModeInDosBox):
    BACKEND = "dosboxx"
    run_dos = staticmethod(run_dosboxx)
