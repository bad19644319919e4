"""Start-up and the end of the run with the real ZEPHINST.EXE: every start-up refusal ends with its
message echoed through the command interpreter, then the banner line, with exit code 2, and leaves
the installer file as it was. In DOSBox and DOSBox-X the messages are read from the redirected output; on FreeDOS
from the screen each run left, as FreeCOM started as a child writes nothing into a redirected
standard output."""
import os
import unittest

from dostest import Drive, OnScreen, run_dos
from dostest.dosboxx import run_dosboxx
from dostest.freedos import run_freedos, skip_without_freedos
from freedos_package import lines as shown_lines
from widget_package import BANNER, STARTUP_REFUSALS, installer_bytes

EXE = os.environ.get("ZEPHINST_EXE", "")
FOLDED_BANNER = "ZEPH INSTALL version 1.1 Software installer for DOS"  # DOSBox's ECHO folds blanks


def unsigned_installer(shipped: bytes) -> bytes:
    unsigned = bytearray(shipped)
    unsigned[2883] = ord("X")
    return bytes(unsigned)


def rewritten_installer(shipped: bytes) -> bytes:
    """The installer as a tool leaves it that rewrites the MZ header but keeps the record: one byte
    of the code kept in the header's free space (from offset 32 on) changed."""
    rewritten = bytearray(shipped)
    rewritten[32 + 100] ^= 0x01
    return bytes(rewritten)


def lines(output):
    return [" ".join(line.split()) for line in output.split("\r\n") if line.strip()]


class StartUpInDosBox(unittest.TestCase):
    BACKEND = "dosbox"
    run_dos = staticmethod(run_dos)

    def test_refusals_end_with_their_message_banner_and_exit_code(self):
        if not os.path.isfile(EXE):
            raise RuntimeError(f"ZEPHINST.EXE not found: set ZEPHINST_EXE (now {EXE!r})")
        with open(EXE, "rb") as f:
            shipped = f.read()
        unsigned, rewritten = unsigned_installer(shipped), rewritten_installer(shipped)
        cases = STARTUP_REFUSALS
        result = self.run_dos([command for command, _ in cases],
                              drives=[Drive("c", files={"ZEPHINST.EXE": shipped, "UNSIGNED.EXE": unsigned,
                                                        "CHANGED.EXE": rewritten, "ZEPHINST.CFG": b"x\r\n"})])
        result.require_finished()
        for index, (command, message) in enumerate(cases):
            with self.subTest(command=command):
                self.assertEqual(lines(result.outputs[index]), [message, FOLDED_BANNER], result.describe())
                self.assertEqual(result.exit_codes[index], 2)
        # Neither installer file was touched by any of these runs.
        self.assertEqual(result.files["c"]["ZEPHINST.EXE"], shipped)
        self.assertEqual(result.files["c"]["UNSIGNED.EXE"], unsigned)
        self.assertEqual(result.files["c"]["CHANGED.EXE"], rewritten)


class StartUpRefusalsOnFreeDos(unittest.TestCase):
    BACKEND = "freedos"

    @classmethod
    def setUpClass(cls):
        skip_without_freedos()
        cls.shipped = installer_bytes()
        cls.unsigned = unsigned_installer(cls.shipped)
        commands = [OnScreen(command) for command, _ in STARTUP_REFUSALS] + ["ZEPHINST /X"]
        cls.result = run_freedos(commands, drives=[Drive("c", files={
            "ZEPHINST.EXE": cls.shipped, "UNSIGNED.EXE": cls.unsigned,
            "CHANGED.EXE": rewritten_installer(cls.shipped), "ZEPHINST.CFG": b"x\r\n"})])
        cls.result.require_finished()

    def test_each_refusal_shows_its_message_an_empty_line_and_the_banner_with_exit_code_2(self):
        for index, (command, message) in enumerate(STARTUP_REFUSALS):
            with self.subTest(command=command):
                # The empty line is FreeCOM's: it shows "ECHO text" CR "EXIT" with one after the text.
                self.assertEqual(shown_lines(self.result.end_screens[index]), [message, "", BANNER],
                                 self.result.describe())
                self.assertEqual(self.result.exit_codes[index], 2)

    def test_a_redirected_run_keeps_only_the_installers_own_banner(self):
        self.assertEqual(self.result.outputs[-1], BANNER + "\r\n")
        self.assertEqual(self.result.exit_codes[-1], 2)
        self.assertEqual(shown_lines(self.result.end_screens[-1]), [])

    def test_no_refusal_touches_an_installer_file(self):
        self.assertEqual(self.result.files["c"]["ZEPHINST.EXE"], self.shipped)
        self.assertEqual(self.result.files["c"]["UNSIGNED.EXE"], self.unsigned)
        self.result.require_sound_disks()


class StartUpInDosBoxX(StartUpInDosBox):
    BACKEND = "dosboxx"
    run_dos = staticmethod(run_dosboxx)
