"""The test kit's DOSBox-X backend on its own: the emulator sleeps only where it can rewind its stack;
a start the emulator itself ends (before DOS has made a file, or after) is started again from the
same files and counted, and the starts are bounded; without Node or the npm package the tests skip
with the reason. The crashes are made by a Node
preload (NODE_OPTIONS) that throws the WebAssembly RuntimeError DOSBox-X throws, outside any
promise, as the real one comes."""
import os
import re
import subprocess
import tempfile
import unittest
from pathlib import Path
from unittest import mock

from dostest import Drive, Keys, dosboxx
from dostest.dosboxx import run_dosboxx

KEYWAIT = os.path.join(os.environ.get("TESTKIT_BIN", ""), "KEYWAIT.COM")
MTOOLS = dict(os.environ, MTOOLS_NO_VFAT="1", MTOOLS_SKIP_CHECK="1", MTOOLSRC="/dev/null")
# The emulator's own message, marked, so that a real crash in these runs is told from a made one.
CRASH = "null function or function signature mismatch (made by the test)"
# FAKE_CRASH=start: the emulator fails once it has started; FAKE_CRASH=driver: once the file tree
# shows DRIVER.TXT (DOS has made a file). Only the first FAKE_CRASH_TIMES starts fail; each start
# adds a byte to FAKE_CRASH_STARTS.
PRELOAD = """
const fs = require("fs");
const starts = process.env.FAKE_CRASH_STARTS;
const before = fs.existsSync(starts) ? fs.readFileSync(starts).length : 0;
fs.appendFileSync(starts, "x");
const crash = () => { throw new WebAssembly.RuntimeError("%s"); };
if (before < Number(process.env.FAKE_CRASH_TIMES)) {
    let real;
    Object.defineProperty(global, "emulators", { configurable: true, get: () => real, set(value) {
        real = value;
        const start = value.dosboxXNode.bind(value);
        value.dosboxXNode = async (...args) => {
            const ci = await start(...args);
            if (process.env.FAKE_CRASH === "start") setImmediate(crash);
            const tree = ci.fsTree.bind(ci);
            ci.fsTree = async () => {
                const found = await tree();
                if (process.env.FAKE_CRASH === "driver" && JSON.stringify(found).includes('"DRIVER.TXT"')) setImmediate(crash);
                return found;
            };
            return ci;
        };
    } });
}
""" % CRASH


class EmulatorCrashes(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        dosboxx.skip_without_dosboxx()
        cls.folder = tempfile.TemporaryDirectory()
        root = Path(cls.folder.name)
        (root / "crash.js").write_text(PRELOAD)
        cls.image = root / "disk1.img"
        subprocess.run(["mformat", "-C", "-i", str(cls.image), "-f", "1440", "-v", "DISK1", "::"], check=True, env=MTOOLS)

    @classmethod
    def tearDownClass(cls):
        cls.folder.cleanup()

    def run_crashing(self, mode, times):
        """VOL of a floppy image, then KEYWAIT reading two keys; the first `times` starts fail.
        Returns (result, starts)."""
        starts = Path(self.folder.name, f"starts-{mode}-{times}")
        crashing = {"NODE_OPTIONS": f"--require {Path(self.folder.name, 'crash.js')}", "FAKE_CRASH": mode,
                    "FAKE_CRASH_TIMES": str(times), "FAKE_CRASH_STARTS": str(starts)}
        with mock.patch.dict(os.environ, crashing):
            result = run_dosboxx(["VOL A:", "KEYWAIT"], keys=Keys().key("Enter").key("q"), timeout=30, drives=[
                Drive("a", image=str(self.image)), Drive("c", files={"KEYWAIT.COM": KEYWAIT})])
        return result, len(starts.read_bytes())

    def test_a_start_the_emulator_ends_is_started_again_and_counted(self):
        for mode, how_far in (("start", "before DOS had made a file"), ("driver", "after DOS had made or changed")):
            with self.subTest(mode=mode):
                result, starts = self.run_crashing(mode, 2)
                result.require_finished()
                made = [crash for crash in result.emulator_crashes if CRASH in crash]
                self.assertEqual(len(made), 2, result.emulator_crashes)
                self.assertTrue(all(how_far in crash for crash in made), made)
                self.assertEqual(starts, len(result.emulator_crashes) + 1)
                self.assertIn("Volume in drive A is DISK1", result.outputs[0])
                self.assertEqual(result.exit_codes, [0, 1])
                self.assertIn(f"emulator crashed: {made[-1]}", result.describe())

    def test_the_starts_are_bounded(self):
        result, starts = self.run_crashing("driver", 99)
        self.assertEqual(starts, dosboxx.CRASH_RUNS)
        self.assertFalse(result.finished)
        self.assertEqual(len(result.emulator_crashes), dosboxx.CRASH_RUNS)
        with self.assertRaises(AssertionError) as raised:
            result.require_finished()
        self.assertIn(f"emulator crashed: start {dosboxx.CRASH_RUNS}", str(raised.exception))


# A resident hook of INT 21h that makes "get date" (AH=2Ah) wait for four timer ticks (some 220 ms)
# before DOS answers. DOS asks the date as it stamps a file a program wrote and left open, in
# DOS_Terminate, which the emulator cannot rewind: with the hook that nested run of the machine
# lasts long enough for the emulator to come to a sleep in it every time.
SLOWDATE = bytes.fromhex(
    "b82135cd21"            # MOV AX,3521h; INT 21h: the old vector in ES:BX
    "891e4001" "8c064201"   # MOV [old],BX; MOV [old+2],ES
    "ba1d01b82125cd21"      # MOV DX,hook; MOV AX,2521h; INT 21h
    "ba1500b80031cd21"      # MOV DX,15h paragraphs; MOV AX,3100h; INT 21h: stay resident
    "80fc2a7519"            # hook: CMP AH,2Ah; JNE chain
    "fb1e505131c08ed8"      # STI; PUSH DS, AX, CX; DS=0
    "b90400"                # MOV CX,4 ticks
    "a16c04" "3b066c04" "74fa" "e2f5"  # MOV AX,[46Ch]; until [46Ch] differs; LOOP
    "59581f"                # POP CX, AX, DS
    "2eff2e4001"            # chain: JMP FAR [CS:old]
    "00000000")             # old


class SleepsWhereItCanRewind(unittest.TestCase):
    def test_no_sleep_while_a_program_that_wrote_its_output_ends(self):
        """Each COMMAND /C ECHO writes its redirected output and ends with the file open; DOS_Terminate
        closes it and runs the machine to ask DOS the date, which SLOWDATE makes take four ticks.
        The guard holds back the sleeps the emulator comes to there, and the run ends with no
        crash. (With TESTKIT_DOSBOXX_SLEEPS=unguarded every start of this run crashes.)"""
        dosboxx.skip_without_dosboxx()
        lines = [f"line {n}" for n in range(1, 4)]
        result = run_dosboxx(["SLOWDATE"] + [f"COMMAND /C ECHO {line}" for line in lines], timeout=60,
                             drives=[Drive("c", files={"SLOWDATE.COM": SLOWDATE})])
        result.require_finished()
        self.assertEqual(result.emulator_crashes, [])
        self.assertEqual([output.strip() for output in result.outputs[1:]], lines)
        held = re.search(r"SLEEPS \d+ taken, (\d+) held back", result.dosbox_output)
        self.assertIsNotNone(held, result.dosbox_output)
        self.assertGreaterEqual(int(held.group(1)), len(lines))


class WithoutDosBoxX(unittest.TestCase):
    def test_the_run_skips_with_the_reason(self):
        for patch, reason in ((mock.patch.object(dosboxx, "_node", lambda: None), "Node.js is not installed"),
                              (mock.patch.object(dosboxx, "EMULATORS", Path("/nonexistent/package.json")),
                               "the npm package emulators 8.4.2 (DOSBox-X) is not installed")):
            with self.subTest(reason=reason), patch, self.assertRaises(unittest.SkipTest) as raised:
                run_dosboxx(["VER"])
            self.assertIn(reason, str(raised.exception))
            self.assertIn("tools/dev/install-deps.sh", str(raised.exception))


if __name__ == "__main__":
    unittest.main()
