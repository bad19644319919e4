"""Disks that fail under UNPACK and INSERT, on FreeDOS: reads that fail (sectors made unreadable
through QEMU's blkdebug), a floppy pulled in the middle of a read, an empty drive at INSERT. Every time the
installer's own message comes, with Enter to try again, never DOS's Abort, Retry, Fail prompt
(which would stop the run here: the script would wait for the installer's prompt in vain); with
the disk put right, Enter completes and every file is byte for byte what the archive holds."""
import re
import tempfile
import unittest
from pathlib import Path

from archive_package import (GAME, INSERT_DISK2, MUSIC, READY, floppy_image, installed, installer,
                             member_data_offset, zip_deflated, zip_info_zip)
from dostest import Drive, OnScreen
from dostest.freedos import Floppy, Keys, run_freedos, skip_without_freedos
from freedos_package import rows
from unpack import ABORTED, BIG, COMPLETE, ONE_ARCHIVE, TWO_DISKS, WITH_BIG, only

ACCEPT = "ENTER=Accept"
NOT_READ = " could not be read whole"
DOS_PROMPT = re.compile(r"Abort,|Fail\?|Critical error|General failure|not ready", re.IGNORECASE)


def stopped_at_read(shown: list) -> int:
    """How often a file was named as not read whole, with the Enter-or-Escape line under it."""
    return sum(1 for i, line in enumerate(shown[:-1]) if line.endswith(NOT_READ) and shown[i + 1].strip() == READY)


class FaultsOnFreeDos:
    def test_no_dos_prompt_ever_showed(self):
        for screen in [*self.result.snapshots, *self.result.end_screens]:
            self.assertIsNone(DOS_PROMPT.search("\n".join(rows(screen))), rows(screen))


class UnreadableSectors(FaultsOnFreeDos, unittest.TestCase):
    """GAME.ZIP on C: cannot be read in the middle of DATA/LEVELS.DAT (the sectors fail every read,
    on the hard disk: QEMU's floppy controller would hand DOS zeros instead of the error): the
    installer names the archive and the member, Enter meets the same error, Escape aborts; the members before it
    are whole and it is not left behind."""
    MESSAGE = "C:\\SETUP\\GAME.ZIP: DATA/LEVELS.DAT" + NOT_READ  # the archive and the member

    @classmethod
    def setUpClass(cls):
        skip_without_freedos()
        game = zip_deflated(GAME)
        offset, length = member_data_offset(game, "DATA/LEVELS.DAT")
        files = {"SETUP\\ZEPHINST.EXE": installer(*ONE_ARCHIVE), "SETUP\\GAME.ZIP": game}
        keys = Keys().wait(ACCEPT).key("Enter").wait(READY).key("Enter").wait(READY, times=2).snap().key("Esc")
        cls.result = run_freedos([OnScreen("ZEPHINST")], keys=keys, cwd="C:\\SETUP",
                                 drives=[Drive("c", files=files, unreadable=game[offset + length // 2:][:64])])
        cls.result.require_finished()

    def test_the_file_is_named_enter_tries_again_and_escape_aborts(self):
        self.assertEqual(self.result.exit_codes, [1], self.result.describe())
        shown = rows(self.result.snapshots[0])
        self.assertEqual(stopped_at_read(shown), 2, shown)
        self.assertEqual([line for line in shown if line.endswith(NOT_READ)], [self.MESSAGE] * 2)
        self.assertIn(ABORTED, rows(self.result.end_screens[0]))
        self.assertEqual(only(self.result.files["c"], "GAME\\"), installed("GAME\\", dict(list(GAME.items())[:2])))


class PulledFloppy(FaultsOnFreeDos, unittest.TestCase):
    """DISK1 pulled while UNPACK reads BIG.DAT (the drive slowed down so that the read lasts
    seconds): the installer says the file could not be read whole; the floppy back in and Enter,
    the archive is unpacked whole. At INSERT DISK2 an empty drive is asked for again; DISK2 and
    Enter complete the set."""

    @classmethod
    def setUpClass(cls):
        skip_without_freedos()
        cls.folder = tempfile.TemporaryDirectory(prefix="unpack-pulled-")
        disks = {"disk1": ("DISK1", {"ZEPHINST.EXE": installer(*TWO_DISKS), "GAME.ZIP": zip_deflated(WITH_BIG)}),
                 "disk2": ("DISK2", {"MUSIC.ZIP": zip_info_zip(MUSIC)})}
        floppies = {name: Floppy(image=str(floppy_image(Path(cls.folder.name, name + ".img"), label, files)),
                                 read_rate=len(BIG) // 4 if name == "disk1" else None)
                    for name, (label, files) in disks.items()}
        prompt = INSERT_DISK2 + "B"
        keys = (Keys().wait(ACCEPT).text("c").key("Enter").wait("BIG.DAT").eject()
                .wait(READY).snap().swap("disk1").key("Enter")
                .wait(prompt).eject().key("Enter").wait(prompt, times=2).snap().swap("disk2").key("Enter")
                .wait(COMPLETE))
        cls.result = run_freedos([OnScreen("ZEPHINST")], keys=keys, cwd="B:\\", in_b="disk1", floppies=floppies)
        cls.result.require_finished()

    @classmethod
    def tearDownClass(cls):
        cls.folder.cleanup()

    def test_the_pulled_floppy_is_the_installers_message_and_enter_completes(self):
        self.assertEqual(self.result.exit_codes, [0], self.result.describe())
        shown = rows(self.result.snapshots[0])
        self.assertEqual(stopped_at_read(shown), 1, shown)
        self.assertIn(COMPLETE, rows(self.result.end_screens[0]))
        expected = dict(installed("GAME\\", WITH_BIG), **installed("GAME\\SOUND\\", MUSIC),
                        **{"GAME\\DRIVE.TXT": b"C\r\n"})
        self.assertEqual(only(self.result.files["c"], "GAME\\"), expected)

    def test_an_empty_drive_at_insert_is_asked_for_again(self):
        shown = rows(self.result.snapshots[1])
        self.assertEqual([line for line in shown if line.startswith(INSERT_DISK2)], [INSERT_DISK2 + "B"] * 2, shown)


if __name__ == "__main__":
    unittest.main()
