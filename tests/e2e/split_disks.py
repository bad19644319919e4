"""zephpack disks splits an archive folder larger than a floppy: a program with a file larger than
one disk (random bytes: it cannot shrink), one line `UNPACK @SRC@GAME.ZIP`, becomes GAME.Z01 beside
the installer on disk 1 and GAME.Z02 ... GAME.ZIP each on a disk of its own, for 1.44 MB and for
360 KB floppies; the proof installs from the images, the emulator's floppy swapped at each of the
installer's part prompts, and every file arrives byte for byte (DOSBox, DOSBox-X, FreeDOS)."""
import os
import random
import shutil
import subprocess
import tempfile
import unittest
from pathlib import Path

from dostest import read_image

EXE = os.environ.get("ZEPHINST_EXE", "")
ZEPHPACK = os.environ.get("ZEPHPACK", "")
BIG = random.Random(24).randbytes(1_500_000)  # more than a 1.44 MB floppy holds
CONFIG = "@AUTHOR@ Zeph\r\n@TITLE@A game on as many floppies as it needs\r\n@TYPE@HD\r\n@SIZE@1600000\r\n" \
         "@DEST@\\GAME\\\r\n@BYPASS@TRUE\r\nUNPACK @SRC@GAME.ZIP\r\n"
# Per floppy size: the images the set takes, and the parts on them in order.
SIZES = {"1440": ["GAME.Z01", "GAME.ZIP"], "360": ["GAME.Z01", "GAME.Z02", "GAME.Z03", "GAME.Z04", "GAME.ZIP"]}


def program(folder: Path) -> Path:
    game = folder / "PKG" / "DISK1" / "GAME.ZIP"
    (game / "DATA").mkdir(parents=True)
    (game / "BIG.DAT").write_bytes(BIG)
    (game / "README.TXT").write_bytes(b"Read me first.\r\n" * 300)
    (game / "DATA" / "LEVELS.TXT").write_bytes(b"".join(b"level %d\r\n" % n for n in range(2000)))
    (folder / "PKG" / "ZEPHINST.CFG").write_bytes(CONFIG.encode())
    shutil.copyfile(EXE, folder / "PKG" / "ZEPHINST.EXE")
    return folder / "PKG"


class SplitByZephpack:
    EMULATOR = ""

    def setUp(self):
        self.folder = Path(tempfile.mkdtemp(prefix="split-disks-"))
        self.addCleanup(shutil.rmtree, self.folder, True)

    def test_the_program_arrives_byte_for_byte_from_every_floppy_size(self):
        for kb, parts in SIZES.items():
            with self.subTest(kb=kb):
                out_dir = self.folder / ("OUT" + kb)
                done = subprocess.run([ZEPHPACK, "disks", str(program(self.folder / kb)), "-o", str(out_dir),
                                       "--size", kb, "--prove-on", self.EMULATOR],
                                      capture_output=True, text=True, timeout=600)
                said = done.stdout + done.stderr
                if ": skipped: " in said:
                    self.skipTest(said.split(": skipped: ")[1].splitlines()[0])
                self.assertEqual(done.returncode, 0, said)
                images = [read_image(out_dir / f"DISK{n}.IMG") for n in range(1, len(parts) + 1)]
                self.assertFalse((out_dir / f"DISK{len(parts) + 1}.IMG").exists())
                self.assertIn("ZEPHINST.EXE", images[0])
                for n, (image, part) in enumerate(zip(images, parts), 1):
                    self.assertEqual(image["ZEPHDISK.LBL"], b"DISK%d\r\n" % n)
                    self.assertIn(part, image)
                    if n > 1:
                        self.assertIn(f'DISK{n}.IMG put into', said)
                        self.assertIn(f'"Insert disk {n} of"', said)
                for path in ("GAME\\BIG.DAT", "GAME\\README.TXT", "GAME\\DATA\\LEVELS.TXT"):
                    self.assertRegex(said, r"arrived  " + path.replace("\\", r"\\").replace(".", r"\.") +
                                     r" +\d+ bytes  \(line 7, from DISK1 GAME\.ZIP \(%d parts" % len(parts))
                self.assertIn("3 of 3 files the commands copy arrived as on their disks", said)
                self.assertNotIn("NOT proved", said)


class SplitByZephpackInDosBox(SplitByZephpack, unittest.TestCase):
    BACKEND = "dosbox"
    EMULATOR = "dosbox"


class SplitByZephpackInDosBoxX(SplitByZephpack, unittest.TestCase):
    BACKEND = "dosboxx"
    EMULATOR = "dosbox-x"


class SplitByZephpackOnFreeDos(SplitByZephpack, unittest.TestCase):
    BACKEND = "freedos"
    EMULATOR = "freedos"


if __name__ == "__main__":
    unittest.main()
