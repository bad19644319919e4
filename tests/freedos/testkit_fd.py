"""The test kit's FreeDOS backend itself: keys typed through QEMU's keyboard reach a program through
the BIOS and through DOS, shifted characters included; snapshots and the screens commands leave;
exit codes through IF ERRORLEVEL; a floppy change the kernel sees (testkit_timeout_fd.py: a run
that hangs)."""
import os
import unittest

from dostest import Drive, OnScreen
from dostest.freedos import Floppy, Keys, run_freedos, skip_without_freedos
from freedos_package import lines

KEYWAIT = os.path.join(os.environ.get("TESTKIT_BIN", ""), "KEYWAIT.COM")


class KeysScreensAndExitCodes(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        skip_without_freedos()
        keys = (Keys().wait("Press keys").snap().text("aB:;").key("Up").key("Enter")
                .wait("BIOS DONE").snap().key("F1").text("xq")
                # B: holds disk "one"; DIR sees it, then disk "two" after the change. FreeDOS takes
                # a floppy for unchanged within about 2 s of its last access: the key comes later.
                .wait("Press any key").swap("two").idle(2.5).key("Space")
                # Then the drive is emptied at a second PAUSE.
                .wait("Press any key", times=2).eject().key("Space"))
        cls.result = run_freedos(
            ["KEYWAIT", OnScreen("COMMAND /C DIR B:"), OnScreen("PAUSE"), OnScreen("COMMAND /C DIR B:"),
             OnScreen("PAUSE")],
            keys=keys, drives=[Drive("c", files={"KEYWAIT.COM": KEYWAIT}), Drive("b", files={"ONE.TXT": b"1"})],
            floppies={"two": Floppy({"TWO.TXT": b"22"}, kb=720)}, timeout=60)
        cls.result.require_finished()

    def test_bios_and_dos_keys_arrive_in_order_as_on_a_us_keyboard(self):
        self.assertEqual(self.result.outputs[0].split("\r\n"),
                         ["BIOS 1E61", "BIOS 3042", "BIOS 273A", "BIOS 273B", "BIOS 4800", "BIOS 1C0D",
                          "DOS 00", "DOS 3B", "DOS 78", "DOS 71", ""], self.result.describe())
        self.assertEqual(self.result.exit_codes[0], 6)  # KEYWAIT's exit code: the number of BIOS keys

    def test_snapshots_show_the_screen_at_each_key_wait(self):
        first, second = self.result.snapshots
        self.assertEqual(lines(first), ["KEYWAIT READY", "Press keys"])
        self.assertEqual((first.attribute(1, 1), first.attribute(2, 1), first.attribute(3, 1)), (0x1E, 0x70, 0x1F))
        self.assertEqual((first.cursor_row, first.cursor_column, first.cursor_visible, first.mode), (5, 10, True, 3))
        self.assertEqual(lines(second)[2:], ["1E61 3042 273A 273B 4800 1C0D", "BIOS DONE"])
        self.assertEqual(second.attribute(4, 1), 0x4F)
        # The screen KEYWAIT left is kept although the next command draws over it.
        self.assertEqual(lines(self.result.end_screens[0]), lines(second))

    def test_a_changed_floppy_is_seen_by_the_next_command(self):
        before = "\n".join(lines(self.result.end_screens[1]))
        after = "\n".join(lines(self.result.end_screens[3])).split("Press any key")[-1]
        self.assertIn("ONE      TXT", before)
        self.assertIn("TWO      TXT", after)
        self.assertIn("729,088 bytes free", after)  # the 720 KB disk's own free space
        self.assertNotIn("ONE      TXT", after)
        self.assertEqual(self.result.events[-6:], ["SWAP B: two", "IDLE 2.5", "KEY spc",
                                                    "WAIT Press any key (2 times)", "EJECT B:", "KEY spc"])
        self.assertNotIn("b", self.result.files)  # no disk in B: at the end
        self.assertEqual(self.result.disks, {"b": {"ONE.TXT": b"1"}, "two": {"TWO.TXT": b"22"}})
        self.result.require_sound_disks()

    def test_the_bell_is_not_reported(self):
        with self.assertRaisesRegex(AttributeError, "bell"):
            self.result.bells


if __name__ == "__main__":
    unittest.main()
