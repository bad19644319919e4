"""zephpack disks end to end: the two-disk example (examples/twodisk) with the real ZEPHINST.EXE
becomes two floppy images, and --prove installs from them in DOSBox, disk 2 put in at the
package's own prompt: every file the commands copy arrives on C:, as it is on its disk. A set
whose commands lose a file on the way, or find it on the wrong disk, or join two files into one,
fails its proof, naming the file, even with --force; a change declared with --changes is shown.
A compressed set, its archives made from *.ZIP folders, is unpacked by the installer and every
unpacked file held against its member; with INSERT, from the images too."""
import os
import re
import shutil
import subprocess
import tempfile
import unittest
import zipfile
from pathlib import Path

from dostest import read_image

EXE = os.environ.get("ZEPHINST_EXE", "")
ZEPHPACK = os.environ.get("ZEPHPACK", "")
EXAMPLE = Path(__file__).resolve().parents[2] / "examples" / "twodisk"


def package(folder: Path, extra_commands=(), without=()) -> Path:
    """The example package as an author has it: the folder, and the installer as shipped beside it;
    `without` names command lines left out."""
    shutil.copytree(EXAMPLE, folder / "PKG", ignore=shutil.ignore_patterns("README.md"))
    shutil.copyfile(EXE, folder / "PKG" / "ZEPHINST.EXE")
    config = folder / "PKG" / "ZEPHINST.CFG"
    lines = [line for line in config.read_bytes().decode().split("\r\n") if line and line not in without]
    config.write_bytes("".join(line + "\r\n" for line in [*lines, *extra_commands]).encode())
    return folder / "PKG"


def disks(*args, env=None):
    done = subprocess.run([ZEPHPACK, "disks", *map(str, args)], capture_output=True, text=True, timeout=280,
                          env=env)
    return done.returncode, done.stdout, done.stderr


class TwoDiskExample(unittest.TestCase):
    def setUp(self):
        self.folder = Path(tempfile.mkdtemp(prefix="disks-e2e-"))
        self.addCleanup(shutil.rmtree, self.folder, True)

    def test_the_images_install_every_file_on_dosbox(self):
        code, out, err = disks(package(self.folder), "-o", self.folder / "OUT", "--prove-on", "dosbox")
        self.assertEqual(code, 0, out + err)
        self.assertEqual(err, "")
        one, two = (read_image(self.folder / "OUT" / name) for name in ("DISK1.IMG", "DISK2.IMG"))
        self.assertEqual(sorted(one), ["WIDGET.BAT", "WIDGET.TXT", "ZEPHDISK.LBL", "ZEPHINST.EXE", "ZEPHREAD"])
        self.assertEqual(sorted(two), ["DATA\\PARTS.DAT", "DATA\\PRICES.DAT", "HELP.TXT", "ZEPHDISK.LBL"])
        self.assertEqual((one["ZEPHDISK.LBL"], two["ZEPHDISK.LBL"]), (b"DISK1\r\n", b"DISK2\r\n"))
        self.assertIn('line  10  DISK2.IMG put into A: at "Insert disk 2 in drive"', out)
        for path in ("WIDGET\\WIDGET.BAT", "WIDGET\\WIDGET.TXT", "WIDGET\\DATA\\PARTS.DAT",
                     "WIDGET\\DATA\\PRICES.DAT", "WIDGET\\HELP.TXT"):
            self.assertRegex(out, r"arrived  " + re.escape(path) + r" +\d+ bytes")
        self.assertIn("5 of 5 files the commands copy arrived as on their disks", out)
        self.assertIn("DOSBox: proved", out)

    def test_a_proof_that_no_emulator_ran_fails(self):
        # FreeDOS without its boot floppy is skipped with the reason; nothing else was asked for.
        env = dict(os.environ, ZEPH_FREEDOS_IMAGE=str(self.folder / "NONE.IMG"))
        code, out, err = disks(package(self.folder), "-o", self.folder / "OUT", "--prove-on", "freedos", env=env)
        self.assertEqual(code, 1, out + err)
        self.assertIn("FreeDOS: skipped: FreeDOS image not found", out)
        self.assertIn("the set is not proved: no emulator asked for could install it", err)

    def test_a_file_the_commands_lose_fails_the_proof(self):
        # check cannot see what DEL does; the proof sees the file missing at the end.
        code, out, err = disks(package(self.folder, ["DEL @DEST@HELP.TXT"]), "-o", self.folder / "OUT",
                               "--prove-on", "dosbox")
        self.assertEqual(code, 1, out + err)
        self.assertRegex(out, r"MISSING  WIDGET\\HELP\.TXT +\(line 13, from DISK2 HELP\.TXT\)")
        self.assertIn("4 of 5 files the commands copy arrived", out)
        self.assertIn("NOT proved", out)

    def test_a_file_on_the_wrong_disk_fails_the_proof_even_with_force(self):
        pkg = package(self.folder)
        (pkg / "DISK2" / "HELP.TXT").rename(pkg / "DISK1" / "HELP.TXT")
        code, out, err = disks(pkg, "-o", self.folder / "OUT", "--force", "--prove-on", "dosbox")
        self.assertEqual(code, 1, out + err)
        self.assertIn("error: no file on DISK2 matches @SRC@HELP.TXT", err)
        self.assertRegex(out, r"MISSING  WIDGET\\HELP\.TXT +\(line 13\): no file on DISK2 matches @SRC@HELP\.TXT; "
                              r"it is on DISK1\n")
        self.assertIn("4 of 5 files the commands copy arrived", out)
        self.assertIn("DOSBox: NOT proved", out)

    def test_files_joined_by_a_forgotten_md_fail_the_proof(self):
        code, out, err = disks(package(self.folder, without=["MD @DEST@DATA >NUL"]), "-o", self.folder / "OUT",
                               "--prove-on", "dosbox")
        self.assertEqual(code, 1, out + err)
        self.assertIn("DOS joins them into one file", err)  # check's warning
        self.assertRegex(out, r"JOINED   WIDGET\\DATA +\d+ bytes  \(line 11, from DISK2 DATA\\PARTS\.DAT \+ "
                              r"DISK2 DATA\\PRICES\.DAT\): several files made one")
        self.assertIn("DOSBox: NOT proved", out)

    def test_a_change_is_shown_as_a_diff_when_declared_and_fails_when_not(self):
        pkg = package(self.folder, ["ECHO extra line>>@DEST@HELP.TXT"])
        code, out, err = disks(pkg, "-o", self.folder / "OUT", "--prove-on", "dosbox")
        self.assertEqual(code, 1, out + err)
        self.assertRegex(out, r"DIFFERS  WIDGET\\HELP\.TXT +\d+ bytes  \(line 13, from DISK2 HELP\.TXT\): not as on "
                              r"its disk\n")
        self.assertIn("DOSBox: NOT proved", out)
        code, out, err = disks(pkg, "-o", self.folder / "OUT", "--prove-on", "dosbox", "--changes", "HELP.TXT")
        self.assertEqual(code, 0, out + err)
        self.assertRegex(out, r"changed  WIDGET\\HELP\.TXT +\d+ bytes  \(line 13, from DISK2 HELP\.TXT\), as "
                              r"declared:\n      --- DISK2 HELP\.TXT\n      \+\+\+ C:\\WIDGET\\HELP\.TXT\n      @@ ")
        self.assertIn("\n      +extra line\n", out)
        self.assertIn("4 of 5 files the commands copy arrived as on their disks, 1 changed as declared", out)
        self.assertIn("DOSBox: proved", out)


if __name__ == "__main__":
    unittest.main()

def compressed_package(folder: Path, change="ECHO Insert disk 2 in drive @SRC@\r\nPAUSE", extra="") -> Path:
    """A game on two disks as *.ZIP folders, which zephpack deflates into the archives that the
    package's UNPACK lines unpack; disk 2 asked for by `change`. Every member path fits behind
    the longest destination a user can type."""
    pkg = folder / "GAME"
    files = {
        "DISK1/GAME.ZIP/GAME.EXE": bytes(range(256)) * 40,
        "DISK1/GAME.ZIP/DATA/LEVEL.DAT": b"Level 1: the cellar.\r\n" * 500,
        "DISK2/MUSIC.ZIP/THEME.MID": b"la " * 3000,
    }
    for name, data in files.items():
        (pkg / name).parent.mkdir(parents=True, exist_ok=True)
        (pkg / name).write_bytes(data)
    shutil.copyfile(EXE, pkg / "ZEPHINST.EXE")
    (pkg / "ZEPHINST.CFG").write_bytes(
        ("@AUTHOR@ Acme Software\r\n@TITLE@Acme Game 1.0\r\n@TYPE@HD\r\n@SIZE@40000\r\n@DEST@\\GAME\\\r\n"
         "@BYPASS@TRUE\r\nUNPACK @SRC@GAME.ZIP\r\n" + change + "\r\nUNPACK @SRC@MUSIC.ZIP @DEST@SOUND\r\n" + extra)
        .encode())
    return pkg


class CompressedTwoDisks(unittest.TestCase):
    """The archives made from the *.ZIP folders go onto the images, the installer unpacks them
    itself, and the proof holds every unpacked file against its member."""

    def setUp(self):
        self.folder = Path(tempfile.mkdtemp(prefix="disks-zip-e2e-"))
        self.addCleanup(shutil.rmtree, self.folder, True)

    def test_every_unpacked_file_arrives_as_its_member(self):
        code, out, err = disks(compressed_package(self.folder), "-o", self.folder / "OUT", "--prove-on", "dosbox")
        self.assertEqual(code, 0, out + err)
        self.assertEqual(err, "")
        one, two = (read_image(self.folder / "OUT" / name) for name in ("DISK1.IMG", "DISK2.IMG"))
        self.assertEqual(sorted(one), ["GAME.ZIP", "ZEPHDISK.LBL", "ZEPHINST.EXE"])
        self.assertEqual(sorted(two), ["MUSIC.ZIP", "ZEPHDISK.LBL"])
        self.assertLess(len(two["MUSIC.ZIP"]), 9000 // 10)  # deflated
        for path, line, origin in (("GAME\\GAME.EXE", 7, "DISK1 GAME.ZIP: GAME.EXE"),
                                   ("GAME\\DATA\\LEVEL.DAT", 7, "DISK1 GAME.ZIP: DATA/LEVEL.DAT"),
                                   ("GAME\\SOUND\\THEME.MID", 10, "DISK2 MUSIC.ZIP: THEME.MID")):
            self.assertRegex(out, r"arrived  " + re.escape(path) + r" +\d+ bytes  \(line " + str(line) +
                             ", from " + re.escape(origin) + r"\)")
        self.assertIn("3 of 3 files the commands copy arrived as on their disks", out)
        self.assertIn("DOSBox: proved", out)

    def test_an_unpacked_file_the_commands_lose_fails_the_proof(self):
        pkg = compressed_package(self.folder, extra="DEL @DEST@SOUND\\THEME.MID\r\n")
        code, out, err = disks(pkg, "-o", self.folder / "OUT", "--prove-on", "dosbox")
        self.assertEqual(code, 1, out + err)
        self.assertRegex(out, r"MISSING  GAME\\SOUND\\THEME\.MID +\(line 10, from DISK2 MUSIC\.ZIP: "
                              r"THEME\.MID\)")
        self.assertIn("2 of 3 files the commands copy arrived", out)
        self.assertIn("DOSBox: NOT proved", out)

    def test_a_damaged_member_is_named_and_the_installation_stops_there(self):
        # GAME.ZIP as another tool made it, one byte of GAME.EXE flipped: check names it, and with
        # --force the proof installs up to it, ends the installation at the installer's reason and
        # names the member and the check that failed; the members and the disk after it never come.
        pkg = compressed_package(self.folder)
        shutil.rmtree(pkg / "DISK1" / "GAME.ZIP")
        with zipfile.ZipFile(pkg / "DISK1" / "GAME.ZIP", "w", zipfile.ZIP_STORED) as archive:
            archive.writestr("DATA/LEVEL.DAT", b"Level 1: the cellar.\r\n" * 50)
            archive.writestr("GAME.EXE", bytes(range(256)) * 4)
        damaged = bytearray((pkg / "DISK1" / "GAME.ZIP").read_bytes())
        damaged[damaged.index(bytes(range(256))) + 300] ^= 0x10
        (pkg / "DISK1" / "GAME.ZIP").write_bytes(bytes(damaged))
        code, out, err = disks(pkg, "-o", self.folder / "OUT", "--force", "--prove-on", "dosbox")
        self.assertEqual(code, 1, out + err)
        self.assertIn(":7:8: error: the member GAME.EXE of @SRC@GAME.ZIP on DISK1 does not unpack: its CRC-32 does "
                      "not agree", err)
        self.assertIn('line   7  Escape at "is damaged": UNPACK cannot get past GAME.EXE of GAME.ZIP on DISK1', out)
        self.assertRegex(out, r"arrived  GAME\\DATA\\LEVEL\.DAT +1100 bytes  \(line 7, from DISK1 GAME\.ZIP: "
                              r"DATA/LEVEL\.DAT\)")
        self.assertRegex(out, r"DAMAGED  GAME\\GAME\.EXE +\(line 7, from DISK1 GAME\.ZIP: GAME\.EXE\): GAME\.ZIP on "
                              r"DISK1\.IMG does not unpack it: its CRC-32 does not agree")
        self.assertRegex(out, r"MISSING  GAME\\SOUND\\THEME\.MID +\(line 10, from DISK2 MUSIC\.ZIP: THEME\.MID\): "
                              r"the installation stops at line 7 first")
        self.assertIn("exit codes: [1]", out)  # Installation Aborted, at the Escape
        self.assertNotIn("timed out", out)
        self.assertIn("DOSBox: NOT proved", out)

    def test_a_set_with_insert_is_proved_from_the_images_themselves(self):
        # DOSBox 0.74 gives DOS no volume label of a floppy image: INSERT takes disk 2 by the
        # ZEPHDISK.LBL that zephpack wrote on it.
        pkg = compressed_package(self.folder, change="INSERT DISK2")
        code, out, err = disks(pkg, "-o", self.folder / "OUT", "--prove-on", "dosbox")
        self.assertEqual(code, 0, out + err)
        self.assertIn("DISK2.IMG put into A: at \"Insert disk DISK2 in drive\"", out)
        self.assertIn("3 of 3 files the commands copy arrived as on their disks", out)
        self.assertIn("DOSBox: proved", out)
