"""A floppy installation onto B: on FreeDOS: a full disk first ("Disk requires 20000, but has" its
real free space), the user changes it for an empty one and presses Enter, the installer asks the
kernel again and installs onto the new disk, where the IF FLP block with its CHGDRV prompt runs.

Enter comes at once after the change: within about 2 s of the drive's last access FreeDOS would
still answer the free-space query with the old disk's count, disk reset or not, so the installer
lets 2.2 s pass before it asks again. (A 360 KB disk cannot stand in for the full one: QEMU's
drive takes the type of the first disk put in, and a 1.44 MB disk after it cannot be written.)"""
import tempfile
import unittest
from pathlib import Path

from dostest import Drive, OnScreen
from dostest.fat_image import free_bytes, make_floppy, put_files
from dostest.freedos import Floppy, Keys, run_freedos, skip_without_freedos
from freedos_package import lines, shipped, widget_files
from widget_package import AUTHOR

FILLER = bytes(range(256)) * 5664  # 1,449,984 bytes: a 1.44 MB disk keeps less than 20,000 free
PROMPT = "Change disk in drive B, Press Enter when ready"


def free_after(files: dict, kb: int) -> int:
    """The free space a disk of that size has with those files on it."""
    with tempfile.TemporaryDirectory() as folder:
        image = Path(folder) / "disk.img"
        make_floppy(image, kb)
        put_files(str(image), files)
        return free_bytes(str(image))


class FloppyInstallation(unittest.TestCase):
    KEYS = (Keys().wait("[Escape] to Abort").key("Enter")              # the built-in warning
            .wait("ENTER=Accept").text("b").key("Enter")               # B:\WIDGET\ on the full disk
            .wait("Press Enter if corrected").snap()                   # 1 too small
            .swap("empty").key("Enter")                                # the disk changed, asked again
            .wait(PROMPT).snap().key("Enter")                          # 2 CHGDRV: the same disk stays
            .wait("Installation Complete"))

    @classmethod
    def setUpClass(cls):
        skip_without_freedos()
        cls.full = {"FULL.DAT": FILLER}
        cls.result = run_freedos([OnScreen("ZEPHINST")], keys=cls.KEYS, cwd="C:\\SETUP",
                                 drives=[Drive("c", files=widget_files("SETUP\\", notice=False))],
                                 floppies={"full": Floppy(cls.full), "empty": Floppy()}, in_b="full", timeout=60)
        cls.result.require_finished()

    def test_the_full_disk_reports_its_own_free_space(self):
        free = free_after(self.full, 1440)
        self.assertLess(free, 20000)
        self.assertEqual(lines(self.result.snapshots[0]),
                         [f"Disk requires 20000, but has {free},",
                          "Press Enter if corrected, or Escape to change destination"], self.result.describe())
        self.assertEqual(self.result.disks["full"], self.full)

    def test_the_changed_disk_gets_the_if_flp_block_and_the_disk_change_prompt(self):
        # Commands 1 to 3 ran from row 3, each leaving FreeCOM's empty line; IF HD does not hold on a
        # floppy, so its block is skipped up to IF FLP, and CHGDRV prompts below them.
        self.assertEqual(lines(self.result.snapshots[1]), ["   3", "", "", "", "", PROMPT])
        self.assertEqual(self.result.files["b"], {"WIDGET\\WIDGET.BAT": shipped("WIDGET.BAT"),
                                                  "WIDGET\\WIDGET.TXT": shipped("WIDGET.TXT"),
                                                  "WIDGET\\DRIVE.TXT": b"B \r\n",
                                                  "WIDGET\\WIDGET.FLP": shipped("FLOPPY\\WIDGET.FLP")})
        self.assertEqual(self.result.exit_codes, [0])
        self.assertEqual(lines(self.result.end_screens[0]), ["Installation Complete", "", AUTHOR])
        self.result.require_sound_disks()


if __name__ == "__main__":
    unittest.main()
