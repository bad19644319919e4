"""The checked build's register fill, in DOSBox: a call that names only AX and BX hands the
interrupt what the last call left in CX, DX, BP, SI and DI in the plain build, and junk in
the checked one, where the DOSBox suite runs the whole installer too."""
import os
import unittest

from dostest import Drive, run_dos

PROBES = {"PLAIN.EXE": os.environ.get("REGISTER_PROBE", ""), "CHECKED.EXE": os.environ.get("REGISTER_PROBE_CHECKED", "")}
NAMED = {"ax": "1111", "bx": "2222", "cx": "3333", "dx": "4444", "bp": "5555", "si": "6666", "di": "7777"}


def seen(line, label):
    words = line.split()
    assert words[0] == label, line
    return dict(word.split("=") for word in words[1:])


class CheckedRegisters(unittest.TestCase):
    def test_registers_a_call_does_not_name_hold_junk_only_in_the_checked_build(self):
        for name, path in PROBES.items():
            if not os.path.isfile(path):
                raise RuntimeError(f"{name} not found: set REGISTER_PROBE and REGISTER_PROBE_CHECKED (now {path!r})")
        result = run_dos(["PLAIN", "CHECKED"], drives=[Drive("c", files=PROBES)])
        result.require_finished()
        self.assertEqual(result.exit_codes, [0, 0], result.describe())
        runs = {}
        for name, output in zip(("plain", "checked"), result.outputs):
            lines = output.split("\r\n")
            runs[name] = seen(lines[0], "named"), seen(lines[1], "unnamed")
        for name, (named, unnamed) in runs.items():
            with self.subTest(build=name):
                self.assertEqual(named, NAMED)
                self.assertEqual((unnamed["ax"], unnamed["bx"]), ("AAAA", "0000"))
        left = {register: NAMED[register] for register in ("cx", "dx", "bp", "si", "di")}
        plain, checked = runs["plain"][1], runs["checked"][1]
        self.assertEqual({r: plain[r] for r in left}, left)  # what the last call left
        for register, value in left.items():
            self.assertNotEqual(checked[register], value, register)


if __name__ == "__main__":
    unittest.main()
