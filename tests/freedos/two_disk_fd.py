"""A destination on two floppies on FreeDOS (examples/multidisk/DEST2.CFG), with a real floppy change:
from C:\\SETUP\\ onto B:\\WIDGET\\, the first files on disk 1, CHGDRV, disk 2 put in and Enter within a
second of the change (FreeDOS takes a floppy for unchanged within about 2 s of its last access, so
only the installer's disk reset makes it read the new one), the directory made again and the rest
on disk 2. Both disks are left readable, each with its own files: two 1.44 MB disks, and a 360 KB
disk followed by a 1.44 MB one (whose layout the kernel must read afresh, which it does only
when the drive is reached two seconds or more after its last access: the installer waits so long
after the key)."""
import unittest
from pathlib import Path

from dostest import Drive, OnScreen
from dostest.freedos import Floppy, Keys, run_freedos, skip_without_freedos
from freedos_package import lines, packed_installer, shipped, widget_files
from widget_package import AUTHOR

MULTIDISK = Path(__file__).resolve().parents[2] / "examples" / "multidisk"
CHANGE_PROMPT = "Change disk in drive B, Press Enter when ready"


class TwoDiskDestination(unittest.TestCase):
    SIZES = (1440, 1440)  # KB of disk 1 and disk 2
    # B:\WIDGET\ typed over C:\WIDGET\ (the notice is bypassed); at the prompt disk 2 goes in and
    # Enter follows once the screen has settled, 0.3 s later.
    KEYS = (Keys().wait("ENTER=Accept").text("b").key("Enter")
            .wait(CHANGE_PROMPT).swap("disk2").key("Enter")
            .wait("Installation Complete"))

    @classmethod
    def setUpClass(cls):
        skip_without_freedos()
        installer = packed_installer((MULTIDISK / "DEST2.CFG").read_bytes())
        cls.disk1, cls.disk2 = {"LABEL1.TXT": b"first disk\r\n"}, {"LABEL2.TXT": b"second disk\r\n"}
        cls.result = run_freedos([OnScreen("ZEPHINST")], keys=cls.KEYS, cwd="C:\\SETUP", timeout=60,
                                 drives=[Drive("c", files=widget_files("SETUP\\", notice=False, installer=installer))],
                                 floppies={"disk1": Floppy(cls.disk1, kb=cls.SIZES[0]),
                                           "disk2": Floppy(cls.disk2, kb=cls.SIZES[1])}, in_b="disk1")
        cls.result.require_finished()

    def test_each_disk_holds_its_own_files(self):
        self.assertEqual(self.result.disks["disk1"], dict(self.disk1, **{
            "WIDGET\\WIDGET.BAT": shipped("WIDGET.BAT"), "WIDGET\\WIDGET.TXT": shipped("WIDGET.TXT")}),
            self.result.describe())
        self.assertEqual(self.result.disks["disk2"], dict(self.disk2, **{
            "WIDGET\\WIDGET.FLP": shipped("FLOPPY\\WIDGET.FLP"), "WIDGET\\DRIVE.TXT": b"B \r\n"}))

    def test_both_disks_stay_readable(self):
        self.result.require_sound_disks()

    def test_the_installation_completes(self):
        self.assertEqual(self.result.exit_codes, [0])
        self.assertEqual(lines(self.result.end_screens[0]), ["Installation Complete", "", AUTHOR])


class MixedDiskDestination(TwoDiskDestination):
    SIZES = (720, 1440)


if __name__ == "__main__":
    unittest.main()
