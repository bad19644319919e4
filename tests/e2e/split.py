"""UNPACK of a split archive on the real ZEPHINST.EXE, in DOSBox, DOSBox-X and on FreeDOS: a program
with a file larger than a 360 KB floppy (random bytes: it cannot shrink), split by Info-ZIP's
`zip -s` into GAME.Z01 on disk 1 (beside the installer) and GAME.ZIP on disk 2, one line
`UNPACK @SRC@GAME.ZIP`. At the part's prompt Enter with disk 1 still in is named as INSERT names a
wrong disk and asked for again; disk 2 put in, every file arrives byte for byte. A first run gives
Escape at the prompt: "Installation Aborted", and nothing of the member that was not whole is left.
The same with zip -s -fz's ZIP64 records, in DOSBox.

The floppies are 360 KB images labelled DISK1 and DISK2, each with its ZEPHDISK.LBL (DOSBox reports
no label for an image and names the disk by the file); in A: in DOSBox and DOSBox-X, in B: on FreeDOS."""
import random
import re
import shutil
import subprocess
import tempfile
import unittest
from pathlib import Path

from archive_package import READY, floppy_image, installed, installer, text_like
from dostest import Drive, Keys, run_dos
from dostest.dosboxx import run_dosboxx
from dostest import OnScreen
from dostest.freedos import Floppy, run_freedos, skip_without_freedos
from dostest.freedos import Keys as FreeDosKeys
from freedos_package import rows

ABORTED, COMPLETE = "Installation Aborted", "Installation Complete"
ACCEPT = "ENTER=Accept"
# BIG.DAT is larger than a 360 KB floppy holds.
PROGRAM = {"README.TXT": text_like(5_000, 11), "BIG.DAT": random.Random(24).randbytes(400_000),
           "DATA/LEVELS.TXT": text_like(30_000, 12)}
COUNTER = re.compile(r"^(?: *\d+)+(?=[A-Z])")


def split_by_info_zip(members: dict, part_kb: int, options: tuple = ()) -> dict:
    """The parts `zip -s` makes of the members, by file name (GAME.Z01, ..., GAME.ZIP); `options`
    go to zip as well (-0: every member stored)."""
    if not shutil.which("zip"):
        raise RuntimeError("zip is not installed (apt-get install zip)")
    with tempfile.TemporaryDirectory() as folder:
        for name, data in members.items():
            path = Path(folder, "IN", name)
            path.parent.mkdir(parents=True, exist_ok=True)
            path.write_bytes(data)
        subprocess.run(["zip", "-q", "-r", "-X", *options, "-s", f"{part_kb}k", "../GAME.ZIP", "."], cwd=Path(folder, "IN"),
                       check=True)
        return {path.name.upper(): path.read_bytes() for path in Path(folder).glob("GAME.*")}


def shown_lines(text: str) -> list:
    return [COUNTER.sub("", line.rstrip()) for line in text.replace("\r\n", "\n").replace("\r", "\n").split("\n")]


def disks(parts: dict) -> dict:
    """The two floppies' files: the installer and GAME.Z01 on disk 1, GAME.ZIP on disk 2."""
    return {"disk1": {"ZEPHINST.EXE": installer("UNPACK @SRC@GAME.ZIP", "ECHO done>@DEST@DONE.TXT"),
                      "GAME.Z01": parts["GAME.Z01"], "ZEPHDISK.LBL": b"DISK1\r\n"},
            "disk2": {"GAME.ZIP": parts["GAME.ZIP"], "ZEPHDISK.LBL": b"DISK2\r\n"}}


class SplitArchive:
    PARTS = split_by_info_zip(PROGRAM, 300)
    FILES = disks(PARTS)

    @classmethod
    def images(cls) -> dict:
        return {name: floppy_image(Path(cls.folder.name, name + ".img"), name.upper(), files, kb=360)
                for name, files in cls.FILES.items()}

    def prompt(self) -> str:
        return f"Insert disk 2 of {self.SOURCE}:\\GAME.ZIP"

    def test_the_parts_are_two_and_the_big_file_spans_them(self):
        self.assertEqual(sorted(self.PARTS), ["GAME.Z01", "GAME.ZIP"])
        self.assertEqual(self.PARTS["GAME.Z01"][:4], b"PK\x07\x08")

    def test_a_wrong_disk_is_named_and_the_program_arrives_byte_for_byte(self):
        self.assertEqual(self.result.exit_codes[1], 0, self.result.describe())
        shown = self.shown[1]
        self.assertIn(self.prompt(), shown)
        self.assertIn(READY, shown)
        self.assertIn("Disk found: DISK1", shown)
        self.assertIn(COMPLETE, shown)
        expected = dict(installed("GAME\\", PROGRAM), **{"GAME\\DONE.TXT": b"done\r\n"})
        got = {name: data for name, data in self.result.files["c"].items() if name.startswith("GAME\\")}
        self.assertEqual(sorted(got), sorted(expected))
        for name, data in expected.items():
            self.assertTrue(got[name] == data, name)

    def test_escape_at_the_part_prompt_aborts_and_leaves_no_unfinished_file(self):
        self.assertEqual(self.result.exit_codes[0], 1, self.result.describe())
        self.assertIn(ABORTED, self.shown[0])
        files = self.result.files["c"]
        self.assertNotIn("ACME\\BIG.DAT", files)
        self.assertNotIn("ACME\\DONE.TXT", files)


class SplitArchiveInDosBox(SplitArchive, unittest.TestCase):
    BACKEND = "dosbox"
    SOURCE = "A"
    run_emulator = staticmethod(run_dos)

    @classmethod
    def setUpClass(cls):
        cls.folder = tempfile.TemporaryDirectory(prefix="split-")
        images = cls.images()
        keys = (Keys().text("c\\ACME\\").key("Enter").key("Esc")
                .text("c").key("Enter").key("Enter").swap("disk2").key("Enter"))
        cls.result = cls.run_emulator(["ZEPHINST", "ZEPHINST"], keys=keys, cwd="A:\\",
                                      drives=[Drive("a", image=str(images["disk1"])), Drive("c")],
                                      floppies={"disk1": str(images["disk1"]), "disk2": str(images["disk2"])})
        cls.result.require_finished()
        cls.shown = [shown_lines(output or "") for output in cls.result.outputs]

    @classmethod
    def tearDownClass(cls):
        cls.folder.cleanup()


class SplitArchiveInDosBoxX(SplitArchiveInDosBox):
    BACKEND = "dosboxx"
    run_emulator = staticmethod(run_dosboxx)


class Zip64SplitArchiveInDosBox(SplitArchiveInDosBox):
    """zip -s -fz: each local header's sizes in its ZIP64 field, ZIP64's end record and locator in
    front of the end record on the last part."""
    PARTS = split_by_info_zip(PROGRAM, 300, ("-fz",))
    FILES = disks(PARTS)


class SplitArchiveOnFreeDos(SplitArchive, unittest.TestCase):
    BACKEND = "freedos"
    SOURCE = "B"

    @classmethod
    def setUpClass(cls):
        skip_without_freedos()
        cls.folder = tempfile.TemporaryDirectory(prefix="split-")
        images = cls.images()
        prompt = f"Insert disk 2 of {cls.SOURCE}:\\GAME.ZIP"
        keys = (FreeDosKeys().wait(ACCEPT).text("c\\ACME\\").key("Enter").wait(prompt).key("Esc")
                .wait(ACCEPT).text("c").key("Enter").wait(prompt).key("Enter")
                .wait(prompt, times=2).snap().swap("disk2").key("Enter").wait(COMPLETE))
        cls.result = run_freedos([OnScreen("ZEPHINST")] * 2, keys=keys, cwd="B:\\", timeout=240,
                                 floppies={name: Floppy(image=str(path)) for name, path in images.items()},
                                 in_b="disk1")
        cls.result.require_finished()
        # The screens: the second run's prompts as they stood before disk 2 went in, and its end.
        cls.shown = [[line.strip() for line in rows(cls.result.end_screens[0])],
                     [line.strip() for line in rows(cls.result.snapshots[0]) + rows(cls.result.end_screens[1])]]

    @classmethod
    def tearDownClass(cls):
        cls.folder.cleanup()


if __name__ == "__main__":
    unittest.main()
