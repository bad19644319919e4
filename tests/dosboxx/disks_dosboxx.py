"""zephpack disks --prove-on dosbox-x: the two-disk example's images (examples/twodisk) proved in
DOSBox-X, disk 2 swapped into A: at the package's own prompt; a set whose commands lose a file
fails. A compressed set whose disk 2 INSERT asks for by its label is installed from the images
themselves (DOSBox-X gives DOS their labels) and unpacked member by member."""
import shutil
import tempfile
import unittest
from pathlib import Path

from disks_e2e import compressed_package, disks, package
from dostest.dosboxx import skip_without_dosboxx


class DisksOnDosBoxX(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        skip_without_dosboxx()
        cls.folder = Path(tempfile.mkdtemp(prefix="disks-dosboxx-"))

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.folder, True)

    def prove(self, name, pkg):
        return disks(pkg, "-o", self.folder / name / "OUT", "--prove-on", "dosbox-x")

    def folder_for(self, name):
        (self.folder / name).mkdir()
        return self.folder / name

    def test_the_images_install_every_file(self):
        code, out, err = self.prove("whole", package(self.folder_for("whole")))
        self.assertEqual(code, 0, out + err)
        self.assertIn('line  10  DISK2.IMG put into A: at "Insert disk 2 in drive"', out)
        self.assertIn("5 of 5 files the commands copy arrived as on their disks", out)
        self.assertIn("DOSBox-X: proved", out)

    def test_a_file_the_commands_lose_fails_the_proof(self):
        code, out, err = self.prove("lost", package(self.folder_for("lost"), ["DEL @DEST@WIDGET.TXT"]))
        self.assertEqual(code, 1, out + err)
        self.assertRegex(out, r"MISSING  WIDGET\\WIDGET\.TXT")
        self.assertIn("DOSBox-X: NOT proved", out)

    def test_a_compressed_set_asked_for_by_label_unpacks_every_member(self):
        pkg = compressed_package(self.folder_for("compressed"),
                                 change="REM two lines, so that UNPACK keeps its line 10\r\nINSERT DISK2")
        code, out, err = self.prove("compressed", pkg)
        self.assertEqual(code, 0, out + err)
        # The image itself, not its files in a labelled folder as in DOSBox.
        self.assertIn('line   9  DISK2.IMG put into A: at "Insert disk DISK2 in drive"', out)
        self.assertRegex(out, r"arrived  GAME\\SOUND\\THEME\.MID +9000 bytes  \(line 10, from DISK2 MUSIC\.ZIP: "
                              r"THEME\.MID\)")
        self.assertIn("3 of 3 files the commands copy arrived as on their disks", out)
        self.assertIn("DOSBox-X: proved", out)


if __name__ == "__main__":
    unittest.main()
