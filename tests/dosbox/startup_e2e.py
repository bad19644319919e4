"""Start-up and the end of the run with the real ZEPHINST.EXE in DOSBox: every start-up refusal
ends with its message echoed through COMMAND.COM, then the banner line, with exit code 2."""
import os
import unittest

from dostest import Drive, run_dos
from widget_package import STARTUP_REFUSALS

EXE = os.environ.get("ZEPHINST_EXE", "")
BANNER = "ZEPH INSTALL version 1.1 Software installer for DOS"  # DOSBox's ECHO folds blanks


def lines(output):
    return [" ".join(line.split()) for line in output.split("\r\n") if line.strip()]


class StartUp(unittest.TestCase):
    def test_refusals_end_with_their_message_banner_and_exit_code(self):
        if not os.path.isfile(EXE):
            raise RuntimeError(f"ZEPHINST.EXE not found: set ZEPHINST_EXE (now {EXE!r})")
        with open(EXE, "rb") as f:
            shipped = f.read()
        unsigned = bytearray(shipped)
        unsigned[2883] = ord("X")
        cases = STARTUP_REFUSALS
        result = run_dos([command for command, _ in cases],
                         drives=[Drive("c", files={"ZEPHINST.EXE": shipped, "UNSIGNED.EXE": bytes(unsigned),
                                                   "ZEPHINST.CFG": b"x\r\n"})])
        result.require_finished()
        for index, (command, message) in enumerate(cases):
            with self.subTest(command=command):
                self.assertEqual(lines(result.outputs[index]), [message, BANNER], result.describe())
                self.assertEqual(result.exit_codes[index], 2)
        # Neither installer file was touched by any of these runs.
        self.assertEqual(result.files["c"]["ZEPHINST.EXE"], shipped)
        self.assertEqual(result.files["c"]["UNSIGNED.EXE"], bytes(unsigned))


if __name__ == "__main__":
    unittest.main()
