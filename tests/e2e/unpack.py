"""UNPACK and INSERT on the real ZEPHINST.EXE, in DOSBox, DOSBox-X and on FreeDOS, one scenario per
behaviour: a compressed two-disk set (an archive of Python's zipfile on DISK1, one of Info-ZIP's zip
on DISK2) installs byte for byte, a wrong disk at INSERT is named and asked for again and Escape
there aborts; one damaged byte names the file, leaves no damaged file and Escape aborts; a destination too small
names the file and a disk with room plus Enter completes; a line too long after expansion stops
the run before any command.

Disk changes: floppy images labelled as zephpack disks labels them, each with its ZEPHDISK.LBL,
in B: on FreeDOS and in A: in DOSBox and DOSBox-X; DOSBox reports no label for an image (INSERT
goes by the label file there), DOSBox-X and FreeDOS report the image's own; the too-small
destination is a floppy image in B: (the only image drive)."""
import random
import re
import tempfile
import unittest
from pathlib import Path

from archive_package import (GAME, INSERT_DISK2, MUSIC, READY, damaged, floppy_image, installed, installer,
                             zip_deflated, zip_info_zip)
from dostest import Drive, Keys, OnScreen, run_dos
from dostest.dosboxx import run_dosboxx
from dostest.freedos import Floppy, run_freedos, skip_without_freedos
from dostest.freedos import Keys as FreeDosKeys
from freedos_package import lines, rows

ABORTED, COMPLETE, REFUSED = "Installation Aborted", "Installation Complete", "Invalid Installation Command"
FOUND = "Disk found: "
ACCEPT = "ENTER=Accept"
TWO_DISKS = ("UNPACK @SRC@GAME.ZIP", "INSERT DISK2", "UNPACK @SRC@MUSIC.ZIP @DEST@SOUND", "ECHO @DRV@>@DEST@DRIVE.TXT")
ONE_ARCHIVE = ("UNPACK @SRC@GAME.ZIP", "ECHO done>@DEST@DONE.TXT")
# 115 characters with the offered C:\GAME\, 120 with the typed C:\GAMES\ACME\: past the 117 a command may have.
TOO_LONG = "COPY @SRC@README.TXT @DEST@" + "X" * 81
REFUSED_LINE = ("UNPACK @SRC@GAME.ZIP", "ECHO made>@DEST@MADE.TXT", TOO_LONG)
BIG = random.Random(7).randbytes(200_000)  # does not shrink: 200 KB on any disk
WITH_BIG = dict(list(GAME.items())[:1] + [("BIG.DAT", BIG)] + list(GAME.items())[1:])
COUNTER = re.compile(r"^(?: *\d+)+(?=[A-Z])")
FILL = bytes(600_000)                      # leaves a 720 KB floppy some 130 KB


def shown_lines(text: str) -> list:
    """What a redirected run printed, line by line, without the command counter in front of a
    message (the counter is written with no line end); the progress lines end with a CR only."""
    return [COUNTER.sub("", line.rstrip()) for line in text.replace("\r\n", "\n").replace("\r", "\n").split("\n")]


def prompted(shown: list, message: str) -> int:
    """How often the message was shown with the Enter-or-Escape line under it."""
    return sum(1 for i, line in enumerate(shown[:-1]) if line.strip() == message and shown[i + 1].strip() == READY)


def only(files: dict, folder: str) -> dict:
    return {name: data for name, data in files.items() if name.startswith(folder)}


def found(shown: list) -> list:
    """What INSERT said it found, in order: the text after each "Disk found: "."""
    return [line.strip()[len(FOUND):] for line in shown if line.strip().startswith(FOUND)]


class TwoDiskSet:
    """Run 1: Enter at INSERT DISK2 with DISK1 still in: DISK1 found and asked again; Escape.
    Run 2, onto C:\\ACME\\: a disk with no label file, an empty drive, each named and asked again;
    DISK2, and the set completes. The source disks are floppy images labelled as zephpack disks
    labels them, each with its ZEPHDISK.LBL; the wrong one, labelled DATA, has none."""
    SOURCE_FILES = {"disk1": {"ZEPHINST.EXE": installer(*TWO_DISKS), "GAME.ZIP": zip_deflated(GAME),
                              "ZEPHDISK.LBL": b"DISK1\r\n"},
                    "disk2": {"MUSIC.ZIP": zip_info_zip(MUSIC), "ZEPHDISK.LBL": b"DISK2\r\n"},
                    "wrong": {"MUSIC.ZIP": b"not this one"}}
    LABELS = {"disk1": "DISK1", "disk2": "DISK2", "wrong": "DATA"}

    @classmethod
    def images(cls) -> dict:
        return {name: floppy_image(Path(cls.folder.name, name + ".img"), label, cls.SOURCE_FILES[name])
                for name, label in cls.LABELS.items()}

    def test_a_wrong_disk_at_insert_is_named_and_asked_for_again_and_escape_aborts(self):
        self.assertEqual(self.result.exit_codes, [1, 0], self.result.describe())
        for run, (shown, times) in enumerate(zip(self.shown, (2, 3))):
            self.assertEqual(prompted(shown, INSERT_DISK2 + self.SOURCE), times, f"run {run + 1}: {shown}")
        self.assertEqual([found(shown) for shown in self.shown], self.FOUND)
        self.assertIn(ABORTED, self.shown[0])
        # What came before INSERT is there; nothing of what follows it.
        self.assertEqual(only(self.files, "GAME\\"), installed("GAME\\", GAME))

    def test_the_compressed_set_installs_byte_for_byte(self):
        expected = dict(installed("ACME\\", GAME), **installed("ACME\\SOUND\\", MUSIC), **{"ACME\\DRIVE.TXT": b"C\r\n"})
        self.assertEqual(only(self.files, "ACME\\"), expected)
        self.assertIn(COMPLETE, self.shown[1])


class TwoDiskSetInDosBox(TwoDiskSet, unittest.TestCase):
    """DOSBox 0.74 reports no volume label for an image: INSERT goes by each disk's ZEPHDISK.LBL.
    The drive is emptied by unmounting it."""
    BACKEND = "dosbox"
    SOURCE = "A"
    FOUND = [["DISK1"], ["no label", "none"]]
    run_dos = staticmethod(run_dos)

    @classmethod
    def setUpClass(cls):
        cls.folder = tempfile.TemporaryDirectory(prefix="unpack-disks-")
        images = cls.images()
        keys = (Keys().text("c").key("Enter").key("Enter").key("Esc")
                .text("c\\ACME\\").key("Enter").swap("wrong").key("Enter").dos("IMGMOUNT -u A").key("Enter")
                .swap("disk2").key("Enter"))
        cls.result = cls.run_dos(["ZEPHINST", "ZEPHINST"], keys=keys, cwd="A:\\",
                                 drives=[Drive("a", image=str(images["disk1"])), Drive("c")],
                                 floppies={"wrong": str(images["wrong"]), "disk2": str(images["disk2"])})
        cls.result.require_finished()
        cls.shown = [shown_lines(output or "") for output in cls.result.outputs]
        cls.files = cls.result.files["c"]

    @classmethod
    def tearDownClass(cls):
        cls.folder.cleanup()


class TwoDiskSetInDosBoxX(TwoDiskSetInDosBox):
    """DOSBox-X reports each image's label, as FreeDOS does; the drive is emptied by unmounting it."""
    BACKEND = "dosboxx"
    FOUND = [["DISK1"], ["DATA", "none"]]
    run_dos = staticmethod(run_dosboxx)


class TwoDiskSetOnFreeDos(TwoDiskSet, unittest.TestCase):
    """FreeDOS reports each image's label; the drive is emptied by ejecting the floppy."""
    BACKEND = "freedos"
    SOURCE = "B"
    FOUND = [["DISK1"], ["DATA", "none"]]

    @classmethod
    def setUpClass(cls):
        skip_without_freedos()
        cls.folder = tempfile.TemporaryDirectory(prefix="unpack-disks-")
        images = cls.images()
        prompt = INSERT_DISK2 + cls.SOURCE
        keys = (FreeDosKeys().wait(ACCEPT).text("c").key("Enter").wait(prompt).key("Enter")
                .wait(prompt, times=2).snap().key("Esc")
                .wait(ACCEPT).text("c\\ACME\\").key("Enter").wait(prompt).swap("wrong").key("Enter")
                .wait(prompt, times=2).eject().key("Enter")
                .wait(prompt, times=3).snap().swap("disk2").key("Enter").wait(COMPLETE))
        cls.result = run_freedos([OnScreen("ZEPHINST")] * 2, keys=keys, cwd="B:\\", timeout=120,
                                 floppies={name: Floppy(image=str(path)) for name, path in images.items()},
                                 in_b="disk1")
        cls.result.require_finished()
        cls.shown = [rows(snapshot) for snapshot in cls.result.snapshots]
        cls.shown[0] += rows(cls.result.end_screens[0])
        cls.shown[1] += rows(cls.result.end_screens[1])
        cls.files = cls.result.files["c"]

    @classmethod
    def tearDownClass(cls):
        cls.folder.cleanup()

    def test_the_floppies_are_left_as_they_were_and_sound(self):
        self.assertEqual(self.result.disks, self.SOURCE_FILES)
        self.result.require_sound_disks()


class DamagedArchive:
    """One byte changed in DATA/LEVELS.DAT's packed data: the message names it, Enter tries again
    (the same message), Escape aborts; the members before it are whole, it is not left behind."""
    MESSAGE = "C:\\SETUP\\GAME.ZIP: DATA/LEVELS.DAT is damaged"
    FILES = {"SETUP\\ZEPHINST.EXE": installer(*ONE_ARCHIVE), "SETUP\\GAME.ZIP": damaged(zip_deflated(GAME),
                                                                                         "DATA/LEVELS.DAT")}

    def test_the_file_is_named_no_damaged_file_is_left_and_escape_aborts(self):
        self.assertEqual(self.result.exit_codes, [1], self.result.describe())
        self.assertEqual(prompted(self.shown, self.MESSAGE), 2, self.shown)
        self.assertIn(ABORTED, self.shown)
        self.assertNotIn(COMPLETE, self.shown)
        self.assertEqual(only(self.result.files["c"], "GAME\\"), installed("GAME\\", dict(list(GAME.items())[:2])))


class DamagedArchiveInDosBox(DamagedArchive, unittest.TestCase):
    BACKEND = "dosbox"
    run_dos = staticmethod(run_dos)

    @classmethod
    def setUpClass(cls):
        cls.result = cls.run_dos(["ZEPHINST"], keys=Keys().key("Enter").key("Enter").key("Esc"), cwd="C:\\SETUP",
                                 drives=[Drive("c", files=cls.FILES)])
        cls.result.require_finished()
        cls.shown = shown_lines(cls.result.outputs[0] or "")


class DamagedArchiveInDosBoxX(DamagedArchiveInDosBox):
    BACKEND = "dosboxx"
    run_dos = staticmethod(run_dosboxx)


class DamagedArchiveOnFreeDos(DamagedArchive, unittest.TestCase):
    BACKEND = "freedos"

    @classmethod
    def setUpClass(cls):
        skip_without_freedos()
        keys = (FreeDosKeys().wait(ACCEPT).key("Enter").wait(READY).key("Enter").wait(READY, times=2).snap()
                .key("Esc"))
        cls.result = run_freedos([OnScreen("ZEPHINST")], keys=keys, cwd="C:\\SETUP", drives=[Drive("c", files=cls.FILES)])
        cls.result.require_finished()
        cls.shown = rows(cls.result.snapshots[0]) + rows(cls.result.end_screens[0])


class TooSmallDestination:
    """Onto B:\\GAME\\, a 720 KB floppy with some 130 KB free: BIG.DAT (200 KB) does not fit, the
    message names it and it is removed; a disk with room and Enter: every member, and the run completes."""
    MESSAGE = "C:\\SETUP\\GAME.ZIP: BIG.DAT could not be written whole: is the disk full?"
    FILES = {"SETUP\\ZEPHINST.EXE": installer(*ONE_ARCHIVE), "SETUP\\GAME.ZIP": zip_deflated(WITH_BIG)}

    def test_the_file_is_named_and_a_disk_with_room_completes(self):
        self.assertEqual(self.result.exit_codes, [0], self.result.describe())
        self.assertEqual(prompted(self.shown, self.MESSAGE), 1, self.shown)
        self.assertIn(COMPLETE, self.shown)
        self.assertEqual(self.roomy, dict(installed("GAME\\", WITH_BIG), **{"GAME\\DONE.TXT": b"done\r\n"}))

    def test_the_file_that_did_not_fit_is_not_left_on_the_full_disk(self):
        self.assertEqual(self.small, dict(installed("GAME\\", dict(list(WITH_BIG.items())[:1])), **{"FILL.DAT": FILL}))


class TooSmallDestinationInDosBox(TooSmallDestination, unittest.TestCase):
    BACKEND = "dosbox"
    run_dos = staticmethod(run_dos)

    @classmethod
    def setUpClass(cls):
        with tempfile.TemporaryDirectory(prefix="unpack-full-") as folder:
            small = floppy_image(Path(folder, "small.img"), "SMALL", {"FILL.DAT": FILL}, kb=720)
            roomy = floppy_image(Path(folder, "roomy.img"), "ROOMY", {}, kb=720)
            cls.result = cls.run_dos(["ZEPHINST"], keys=Keys().text("b").key("Enter").swap("roomy", "b").key("Enter"),
                                     cwd="C:\\SETUP", drives=[Drive("c", files=cls.FILES), Drive("b", image=str(small))],
                                     floppies={"roomy": str(roomy)})
        cls.result.require_finished()
        cls.shown = shown_lines(cls.result.outputs[0] or "")
        cls.small, cls.roomy = cls.result.images["b"], cls.result.images["roomy"]


class TooSmallDestinationInDosBoxX(TooSmallDestinationInDosBox):
    BACKEND = "dosboxx"
    run_dos = staticmethod(run_dosboxx)


class TooSmallDestinationOnFreeDos(TooSmallDestination, unittest.TestCase):
    BACKEND = "freedos"

    @classmethod
    def setUpClass(cls):
        skip_without_freedos()
        keys = (FreeDosKeys().wait(ACCEPT).text("b").key("Enter").wait(READY).snap().swap("roomy").key("Enter")
                .wait(COMPLETE))
        cls.result = run_freedos([OnScreen("ZEPHINST")], keys=keys, cwd="C:\\SETUP",
                                 drives=[Drive("c", files=cls.FILES)],
                                 floppies={"small": Floppy({"FILL.DAT": FILL}, kb=720), "roomy": Floppy({}, kb=720)},
                                 in_b="small")
        cls.result.require_finished()
        cls.shown = rows(cls.result.snapshots[0]) + rows(cls.result.end_screens[0])
        cls.small, cls.roomy = cls.result.disks["small"], cls.result.disks["roomy"]
        cls.result.require_sound_disks()


class RefusedLine:
    """The third line passes 117 characters only with the typed destination C:\\GAMES\\ACME\\:
    the run ends with the message before the UNPACK and the ECHO before it have run."""
    FILES = {"SETUP\\ZEPHINST.EXE": installer(*REFUSED_LINE), "SETUP\\GAME.ZIP": zip_deflated(GAME),
             "SETUP\\README.TXT": b"read me\r\n"}

    def test_no_command_ran_and_the_exit_code_is_2(self):
        self.assertEqual(len(TOO_LONG.replace("@SRC@", "C:\\SETUP\\").replace("@DEST@", "C:\\GAMES\\ACME\\")), 120)
        self.assertEqual(self.result.exit_codes, [2], self.result.describe())
        self.assertIn(REFUSED, self.shown)
        self.assertEqual(set(self.result.files["c"]), set(self.FILES))


class RefusedLineInDosBox(RefusedLine, unittest.TestCase):
    BACKEND = "dosbox"
    run_dos = staticmethod(run_dos)

    @classmethod
    def setUpClass(cls):
        cls.result = cls.run_dos(["ZEPHINST"], keys=Keys().text("C\\GAMES\\ACME\\").key("Enter"), cwd="C:\\SETUP",
                                 drives=[Drive("c", files=cls.FILES)])
        cls.result.require_finished()
        cls.shown = shown_lines(cls.result.outputs[0] or "")


class RefusedLineInDosBoxX(RefusedLineInDosBox):
    BACKEND = "dosboxx"
    run_dos = staticmethod(run_dosboxx)


class RefusedLineOnFreeDos(RefusedLine, unittest.TestCase):
    BACKEND = "freedos"

    @classmethod
    def setUpClass(cls):
        skip_without_freedos()
        keys = FreeDosKeys().wait(ACCEPT).text("c\\GAMES\\ACME\\").key("Enter").wait(REFUSED)
        cls.result = run_freedos([OnScreen("ZEPHINST")], keys=keys, cwd="C:\\SETUP", drives=[Drive("c", files=cls.FILES)])
        cls.result.require_finished()
        cls.shown = lines(cls.result.end_screens[0])


if __name__ == "__main__":
    unittest.main()
