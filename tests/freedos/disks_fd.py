"""zephpack disks on FreeDOS: the two-disk example's images (examples/twodisk) proved in QEMU, the
installer run from disk 1 in B: and disk 2 changed in B: at the package's own prompt; every file
the commands copy arrives on C:, as it is on its disk. A set whose commands lose a file, or find
it on the wrong disk (made with --force), fails. A compressed set whose disk 2 INSERT asks for by
its label is unpacked member by member."""
import shutil
import tempfile
import unittest
from pathlib import Path

from dostest.freedos import skip_without_freedos
from disks_e2e import compressed_package, disks, package


class TwoDiskExampleOnFreeDos(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        skip_without_freedos()
        cls.folder = Path(tempfile.mkdtemp(prefix="disks-fd-"))

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.folder, True)

    def prove(self, name, extra_commands=(), move=None, options=()):
        folder = self.folder / name
        folder.mkdir()
        pkg = package(folder, extra_commands)
        if move:
            (pkg / move[0]).rename(pkg / move[1])
        return disks(pkg, "-o", folder / "OUT", "--prove-on", "freedos", *options)

    def test_the_images_install_every_file(self):
        code, out, err = self.prove("whole")
        self.assertEqual(code, 0, out + err)
        self.assertIn('line  10  DISK2.IMG put into B: at "Insert disk 2 in drive"', out)
        self.assertIn("5 of 5 files the commands copy arrived as on their disks", out)
        self.assertIn("FreeDOS: proved", out)
        self.assertNotIn("unsound", out)

    def test_a_file_the_commands_lose_fails_the_proof(self):
        code, out, err = self.prove("lost", ["DEL @DEST@WIDGET.TXT"])
        self.assertEqual(code, 1, out + err)
        self.assertRegex(out, r"MISSING  WIDGET\\WIDGET\.TXT +\(line 8, from DISK1 WIDGET\.TXT\)")
        self.assertIn("FreeDOS: NOT proved", out)
        self.assertNotIn("did not end with exit code 0", out)  # the installation itself went through

    def test_a_file_on_the_wrong_disk_fails_the_proof(self):
        code, out, err = self.prove("wrong", move=("DISK2/HELP.TXT", "DISK1/HELP.TXT"), options=["--force"])
        self.assertEqual(code, 1, out + err)
        self.assertRegex(out, r"MISSING  WIDGET\\HELP\.TXT +\(line 13\): no file on DISK2 matches @SRC@HELP\.TXT; "
                              r"it is on DISK1\n")
        self.assertIn("4 of 5 files the commands copy arrived", out)
        self.assertIn("FreeDOS: NOT proved", out)

    def test_a_compressed_set_asked_for_by_label_unpacks_every_member(self):
        folder = self.folder / "compressed"
        folder.mkdir()
        pkg = compressed_package(folder, change="REM two lines, so that UNPACK keeps its line 10\r\nINSERT DISK2")
        code, out, err = disks(pkg, "-o", folder / "OUT", "--prove-on", "freedos")
        self.assertEqual(code, 0, out + err)
        self.assertIn('line   9  DISK2.IMG put into B: at "Insert disk DISK2 in drive"', out)
        self.assertRegex(out, r"arrived  GAME\\SOUND\\THEME\.MID +9000 bytes  \(line 10, from DISK2 MUSIC\.ZIP: "
                              r"THEME\.MID\)")
        self.assertIn("3 of 3 files the commands copy arrived as on their disks", out)
        self.assertIn("FreeDOS: proved", out)


if __name__ == "__main__":
    unittest.main()
