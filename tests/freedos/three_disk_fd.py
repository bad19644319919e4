"""A source on three floppies on FreeDOS (examples/multidisk/SOURCE3.CFG), with real floppy changes:
the installer on source disk 1 in B:, disks 2 and 3 asked for by the package's own ECHO and PAUSE
lines and changed in B:, a key within a second of each change (FreeDOS takes a floppy for
unchanged within about 2 s of its last access, so only the installer's disk reset makes it read
the new one), onto C:. A: keeps the boot disk, whose COMMAND.COM runs every command."""
import unittest
from pathlib import Path

from dostest import OnScreen
from dostest.freedos import Floppy, Keys, run_freedos, skip_without_freedos
from freedos_package import lines, packed_installer, shipped
from widget_package import AUTHOR

MULTIDISK = Path(__file__).resolve().parents[2] / "examples" / "multidisk"


class ThreeDiskSource(unittest.TestCase):
    # C:\WIDGET\ typed over the offered B:\WIDGET\; at each PAUSE the next disk, then a key.
    KEYS = (Keys().wait("ENTER=Accept").text("c").key("Enter")
            .wait("Insert disk 2 in drive B").wait("Press any key").swap("disk2").key("Space")
            .wait("Insert disk 3 in drive B").wait("Press any key", times=2).swap("disk3").key("Space")
            .wait("Installation Complete"))

    @classmethod
    def setUpClass(cls):
        skip_without_freedos()
        installer = packed_installer((MULTIDISK / "SOURCE3.CFG").read_bytes())
        # Disk 1 has a WIDGET.TXT too: a kernel still reading disk 1 would copy that one.
        cls.disks = {"disk1": {"ZEPHINST.EXE": installer, "WIDGET.BAT": shipped("WIDGET.BAT"),
                               "WIDGET.TXT": b"not this one: disk 1\r\n"},
                     "disk2": {"WIDGET.TXT": shipped("WIDGET.TXT"), "HARD\\WIDGET.DAT": shipped("HARD\\WIDGET.DAT")},
                     "disk3": {"FLOPPY\\WIDGET.FLP": shipped("FLOPPY\\WIDGET.FLP")}}
        cls.result = run_freedos([OnScreen("ZEPHINST")], keys=cls.KEYS, cwd="B:\\", timeout=60,
                                 floppies={name: Floppy(files) for name, files in cls.disks.items()}, in_b="disk1")
        cls.result.require_finished()

    def test_every_source_disk_gave_its_files(self):
        self.assertEqual(self.result.files["c"], {"WIDGET\\WIDGET.BAT": shipped("WIDGET.BAT"),
                                                  "WIDGET\\WIDGET.TXT": shipped("WIDGET.TXT"),
                                                  "WIDGET\\DATA\\WIDGET.DAT": shipped("HARD\\WIDGET.DAT"),
                                                  "WIDGET\\WIDGET.FLP": shipped("FLOPPY\\WIDGET.FLP"),
                                                  "WIDGET\\DRIVE.TXT": b"C \r\n"}, self.result.describe())

    def test_the_source_disks_are_left_as_they_were_and_readable(self):
        self.assertEqual(self.result.disks, self.disks)
        self.result.require_sound_disks()

    def test_the_packages_own_prompts_show_and_the_installation_completes(self):
        self.assertEqual(self.result.exit_codes, [0])
        self.assertEqual(lines(self.result.end_screens[0]), ["Installation Complete", "", AUTHOR])


if __name__ == "__main__":
    unittest.main()
