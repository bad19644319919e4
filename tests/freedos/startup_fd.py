"""Start-up on FreeDOS: every refusal ends with its message echoed through FreeCOM, then the banner,
with exit code 2, and leaves the installer file as it was. FreeCOM started as a child writes
nothing into a redirected standard output, so the messages are read from the screen each run left."""
import unittest

from dostest import Drive, OnScreen
from dostest.freedos import run_freedos, skip_without_freedos
from freedos_package import lines
from widget_package import BANNER, STARTUP_REFUSALS, installer_bytes

REFUSALS = STARTUP_REFUSALS


class StartUpRefusals(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        skip_without_freedos()
        cls.shipped = installer_bytes()
        unsigned = bytearray(cls.shipped)
        unsigned[2883] = ord("X")
        cls.unsigned = bytes(unsigned)
        commands = [OnScreen(command) for command, _ in REFUSALS] + ["ZEPHINST /X"]
        cls.result = run_freedos(commands, drives=[Drive("c", files={
            "ZEPHINST.EXE": cls.shipped, "UNSIGNED.EXE": cls.unsigned, "ZEPHINST.CFG": b"x\r\n"})])
        cls.result.require_finished()

    def test_each_refusal_shows_its_message_an_empty_line_and_the_banner_with_exit_code_2(self):
        for index, (command, message) in enumerate(REFUSALS):
            with self.subTest(command=command):
                # The empty line is FreeCOM's: it shows "ECHO text" CR "EXIT" with one after the text.
                self.assertEqual(lines(self.result.end_screens[index]), [message, "", BANNER], self.result.describe())
                self.assertEqual(self.result.exit_codes[index], 2)

    def test_a_redirected_run_keeps_only_the_installers_own_banner(self):
        self.assertEqual(self.result.outputs[-1], BANNER + "\r\n")
        self.assertEqual(self.result.exit_codes[-1], 2)
        self.assertEqual(lines(self.result.end_screens[-1]), [])

    def test_no_refusal_touches_an_installer_file(self):
        self.assertEqual(self.result.files["c"]["ZEPHINST.EXE"], self.shipped)
        self.assertEqual(self.result.files["c"]["UNSIGNED.EXE"], self.unsigned)
        self.result.require_sound_disks()


if __name__ == "__main__":
    unittest.main()
