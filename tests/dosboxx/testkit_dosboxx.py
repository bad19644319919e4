"""The test kit's DOSBox-X backend on its own: an emulator crash before DOS has made a file is run
again and counted, one after it is a failure, and the runs are bounded; without Node or the npm
package the tests skip with the reason. The crashes are made by a Node preload (NODE_OPTIONS) that
throws the WebAssembly RuntimeError DOSBox-X throws, outside any promise, as the real one comes."""
import os
import subprocess
import tempfile
import unittest
from pathlib import Path
from unittest import mock

from dostest import Drive, dosboxx
from dostest.dosboxx import run_dosboxx

KEYWAIT = os.path.join(os.environ.get("TESTKIT_BIN", ""), "KEYWAIT.COM")
MTOOLS = dict(os.environ, MTOOLS_NO_VFAT="1", MTOOLS_SKIP_CHECK="1", MTOOLSRC="/dev/null")
CRASH = "null function or function signature mismatch"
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
        """VOL of a floppy image, the first `times` starts failing; to fail once DOS has made a
        file, KEYWAIT follows and waits for a key, so that the run is still on by then. Returns
        (result, starts)."""
        starts = Path(self.folder.name, f"starts-{mode}-{times}")
        crashing = {"NODE_OPTIONS": f"--require {Path(self.folder.name, 'crash.js')}", "FAKE_CRASH": mode,
                    "FAKE_CRASH_TIMES": str(times), "FAKE_CRASH_STARTS": str(starts)}
        with mock.patch.dict(os.environ, crashing):
            result = run_dosboxx(["VOL A:"] + ["KEYWAIT"] * (mode == "driver"), timeout=30, drives=[
                Drive("a", image=str(self.image)), Drive("c", files={"KEYWAIT.COM": KEYWAIT})])
        return result, len(starts.read_bytes())

    def test_a_crash_before_dos_made_a_file_is_run_again_and_counted(self):
        result, starts = self.run_crashing("start", 2)
        result.require_finished()
        self.assertEqual(starts, 3)
        self.assertEqual(result.emulator_crashes, [f"start {n}: RuntimeError: {CRASH}, before DOS had made a file"
                                                   for n in (1, 2)])
        self.assertIn("Volume in drive A is DISK1", result.outputs[0])
        self.assertIn(f"emulator crashed: start 2: RuntimeError: {CRASH}", result.describe())

    def test_a_crash_after_dos_made_a_file_fails_the_run(self):
        result, starts = self.run_crashing("driver", 1)
        self.assertEqual(starts, 1)
        self.assertFalse(result.finished)
        self.assertEqual(len(result.emulator_crashes), 1)
        self.assertRegex(result.emulator_crashes[0], f"^start 1: RuntimeError: {CRASH}, after DOS had made or changed [1-9]")
        with self.assertRaises(AssertionError) as raised:
            result.require_finished()
        self.assertIn("emulator crashed: start 1", str(raised.exception))

    def test_the_runs_again_are_bounded(self):
        result, starts = self.run_crashing("start", 99)
        self.assertEqual(starts, dosboxx.CRASH_RUNS)
        self.assertFalse(result.finished)
        self.assertEqual(len(result.emulator_crashes), dosboxx.CRASH_RUNS)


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
