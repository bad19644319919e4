"""UNPACK's own refusals and the archives of other tools, on the real ZEPHINST.EXE in DOSBox and on
FreeDOS: a table of hostile names and archives the installer does not unpack, each refused before
anything of it is written, with the archive, the member and the reason above "Invalid Installation
Command", exit code 2 and no prompt (the command before the line ran, the one after it did not);
a text file named .ZIP refused as damaged, with the prompt; bsdtar's archive ("./" in front of
every name), 7-Zip's, zip -fz's (ZIP64's records), one behind a comment of 60 KB and one of names
marked UTF-8 (written in code page 437) installed byte for byte; and, on FreeDOS, whose disk keeps the dates (DOSBox
keeps none on a folder drive), every file dated as its member."""
import io
import os
import shutil
import struct
import subprocess
import tempfile
import unittest
import zipfile
from pathlib import Path

from archive_package import GAME, READY, installed, zip_deflated
from dostest import Drive, Keys, OnScreen, run_dos
from dostest.dosboxx import run_dosboxx
from dostest.freedos import Keys as FreeDosKeys
from dostest.freedos import run_freedos, skip_without_freedos
from freedos_package import config, packed_installer, rows
from unpack import shown_lines

REFUSED, ABORTED, COMPLETE = "Invalid Installation Command", "Installation Aborted", "Installation Complete"
ACCEPT = "ENTER=Accept"
DATE = (1993, 6, 21, 14, 30, 16)  # DOS keeps two seconds at a time


def stored(*names: str, method: int = 0) -> bytes:
    """A stored archive of Python's zipfile with these names (each member holds its own name), its
    method field then set to `method` in every header."""
    out = io.BytesIO()
    with zipfile.ZipFile(out, "w") as archive:
        for name in names:
            archive.writestr(zipfile.ZipInfo(name, DATE), name.encode())
    data = bytearray(out.getvalue())
    for signature, at in ((b"PK\x03\x04", 8), (b"PK\x01\x02", 10)):
        start = data.find(signature)
        while start >= 0:
            struct.pack_into("<H", data, start + at, method)
            start = data.find(signature, start + 4)
    return bytes(data)


def with_tool(command: list, members: dict, name: str) -> bytes:
    """An archive another tool makes of these members (a folder tree), run in the tree's folder."""
    with tempfile.TemporaryDirectory() as folder:
        for member, data in members.items():
            path = Path(folder, member)
            path.parent.mkdir(parents=True, exist_ok=True)
            path.write_bytes(data)
            os.utime(path, (740665816, 740665816))
        subprocess.run(command + [name, "."], cwd=folder, check=True, capture_output=True)
        return Path(folder, name).read_bytes()


def info_zip(*options: str) -> bytes:
    return with_tool(["zip", "-q", "-r", "-X", *options], GAME, "out.zip")


def over_4gb(archive: bytes) -> bytes:
    """The archive (zip -fz's) with the first central entry's ZIP64 size past 4 GB."""
    data = bytearray(archive)
    entry = data.find(b"PK\x01\x02")
    name_length, extra_length = struct.unpack_from("<HH", data, entry + 28)
    extra = entry + 46 + name_length
    assert struct.unpack_from("<H", data, extra)[0] == 1, "ZIP64's field comes first"
    data[extra + 4 + 4] = 1  # the high half of the size
    return bytes(data)


# (the archive; what the run ends with behind the archive's name: the member and the reason, or the
# archive's own reason)
CASES = [
    (stored("GOOD.TXT", "../EVIL.TXT"), ": ../EVIL.TXT is no DOS name"),
    (stored("GOOD.TXT", "DATA/CON.TXT"), ": DATA/CON.TXT is a device"),
    (stored("GOOD.TXT", "CLOCK$"), ": CLOCK$ is a device"),
    (stored("README.TXT", "DATA/X.DAT", "readme.txt"), ": readme.txt is there twice"),
    (stored("DATA", "DATA/X.DAT"), ": DATA/X.DAT is a file and a folder"),
    # Marked UTF-8 by zipfile: the euro sign, which code page 437 lacks, shown as a '?'.
    (stored("GOOD.TXT", "\u20ac.TXT"), ": ?.TXT is no DOS name"),
    (stored("GOOD.TXT", method=9), ": GOOD.TXT has another method"),  # Deflate64's number
    (info_zip("-P", "secret"), " is encrypted"),  # the first file in Info-ZIP's order
    (over_4gb(info_zip("-fz")), " is over 4 GB"),
    # Behind a destination of 45 characters its folder would have 67: DOS makes none over 66, and
    # would refuse it at its MKDIR after GOOD.TXT was written.
    (stored("GOOD.TXT", "ABCDEFGH/ABCDEFGH/ABC/X.TXT"), ": ABCDEFGH/ABCDEFGH/ABC/X.TXT is too long",
     "ABCDEFGH\\ABCDEFGH\\ABCDEFGH\\ABCDEFGH\\"),
]
TEXT = b"".join(b"Line %d of a text file that is no archive.\r\n" % i for i in range(3000))


def package(folder: str, archive: bytes, deeper: str = "") -> dict:
    """An installer in folder with the archive beside it, unpacking into \\OUT\\folder\\deeper."""
    exe = packed_installer(config("@AUTHOR@ Acme Software", "@TITLE@Acme Game 1.0", "@TYPE@HD", "@SIZE@0",
                                  f"@DEST@\\OUT\\{folder}\\{deeper}", "@BYPASS@TRUE", "ECHO before>@DEST@BEFORE.TXT",
                                  "UNPACK @SRC@GAME.ZIP", "ECHO after>@DEST@AFTER.TXT"))
    return {f"{folder}\\ZEPHINST.EXE": exe, f"{folder}\\GAME.ZIP": archive}


class RefusedArchives:
    """Each archive of CASES refused: the reason, exit code 2, nothing of it written; the text file:
    damaged, the prompt, Escape."""
    FILES = {name: data for i, (archive, _, *deeper) in enumerate(CASES)
             for name, data in package(f"R{i}", archive, *deeper).items()}
    FILES.update(package("TEXT", TEXT))

    def test_each_refusal_ends_the_run_with_its_reason_and_nothing_written(self):
        for i, (_, says, *deeper) in enumerate(CASES):
            with self.subTest(says):
                self.assertEqual(self.result.exit_codes[i], 2, self.result.describe())
                shown = [text.strip() for text in self.shown[i]]
                archive = f"C:\\R{i}\\GAME.ZIP"
                line = [at for at, text in enumerate(shown) if text.startswith(archive) and text.endswith(says)]
                self.assertEqual(len(line), 1, shown)
                self.assertEqual(shown[line[0] + 1], REFUSED, shown)
                self.assertNotIn(READY, shown)
                self.assertEqual({name for name in self.files if name.startswith(f"OUT\\R{i}\\")},
                                 {f"OUT\\R{i}\\{''.join(deeper)}BEFORE.TXT"})

    def test_a_text_file_named_zip_is_damaged_and_escape_aborts(self):
        shown = self.shown[len(CASES)]
        self.assertEqual(self.result.exit_codes[len(CASES)], 1, self.result.describe())
        self.assertIn("C:\\TEXT\\GAME.ZIP is damaged", [text.strip() for text in shown])
        self.assertIn(READY, [text.strip() for text in shown])
        self.assertIn(ABORTED, [text.strip() for text in shown])


class RefusedArchivesInDosBox(RefusedArchives, unittest.TestCase):
    BACKEND = "dosbox"
    run_dos = staticmethod(run_dos)

    @classmethod
    def setUpClass(cls):
        commands = [f"C:\\R{i}\\ZEPHINST" for i in range(len(CASES))] + ["C:\\TEXT\\ZEPHINST"]
        keys = Keys()
        for _ in CASES:
            keys = keys.key("Enter")
        keys = keys.key("Enter").key("Esc")
        cls.result = cls.run_dos(commands, keys=keys, drives=[Drive("c", files=cls.FILES)], timeout=120)
        cls.result.require_finished()
        cls.shown = [shown_lines(output or "") for output in cls.result.outputs]
        cls.files = cls.result.files["c"]


class RefusedArchivesInDosBoxX(RefusedArchivesInDosBox):
    BACKEND = "dosboxx"
    run_dos = staticmethod(run_dosboxx)


class RefusedArchivesOnFreeDos(RefusedArchives, unittest.TestCase):
    BACKEND = "freedos"

    @classmethod
    def setUpClass(cls):
        skip_without_freedos()
        commands = [OnScreen(f"C:\\R{i}\\ZEPHINST") for i in range(len(CASES))] + [OnScreen("C:\\TEXT\\ZEPHINST")]
        keys = FreeDosKeys()
        for _ in CASES:
            keys = keys.wait(ACCEPT).key("Enter").wait(REFUSED)
        keys = keys.wait(ACCEPT).key("Enter").wait(READY).snap().key("Esc").wait(ABORTED)
        cls.result = run_freedos(commands, keys=keys, drives=[Drive("c", files=cls.FILES)], timeout=240)
        cls.result.require_finished()
        cls.shown = [rows(screen) for screen in cls.result.end_screens]
        cls.shown[-1] = rows(cls.result.snapshots[0]) + cls.shown[-1]  # the prompt, then the end
        cls.files = cls.result.files["c"]


def commented(members: dict, comment: bytes) -> bytes:
    out = io.BytesIO()
    with zipfile.ZipFile(out, "w", zipfile.ZIP_DEFLATED) as archive:
        archive.comment = comment
        for name, data in members.items():
            archive.writestr(name, data)
    return out.getvalue()


# Names with characters of code page 437 beyond ASCII: zipfile marks them UTF-8.
UTF8_GAME = {"CAF\u00e9.TXT": b"cafe", "\u00dcBER/\u00f1\u00df.TXT": b"uber", "\u00a3\u2551.DAT": bytes(range(256))}


def utf8_names() -> bytes:
    out = io.BytesIO()
    with zipfile.ZipFile(out, "w", zipfile.ZIP_DEFLATED) as archive:
        for name, data in UTF8_GAME.items():
            archive.writestr(zipfile.ZipInfo(name, DATE), data)
    return out.getvalue()


def other_tools() -> dict:
    """GAME as bsdtar -a (every name behind "./", "./" itself too), 7-Zip and zip -fz (ZIP64's
    records) make it, and with a comment of 60 KB behind its end record."""
    sevenzip = shutil.which("7zz") or shutil.which("7z")
    if not shutil.which("bsdtar") or not sevenzip:
        raise RuntimeError("bsdtar or 7-Zip is not installed (tools/dev/install-deps.sh installs them)")
    return {"BSDTAR": with_tool(["bsdtar", "-a", "-cf"], GAME, "out.zip"),
            "SEVENZIP": with_tool([sevenzip, "a", "-tzip", "-bso0", "-bsp0"], GAME, "out.zip"),
            "COMMENT": commented(GAME, TEXT[:60_000]), "ZIP64": info_zip("-fz"), "UTF8": utf8_names()}


class OtherTools:
    """The archives of other_tools() install byte for byte, names marked UTF-8 in code page 437."""
    ARCHIVES = other_tools()
    FILES = {name: data for folder, archive in ARCHIVES.items() for name, data in package(folder, archive).items()}

    def test_the_archives_install_byte_for_byte(self):
        self.assertEqual(self.result.exit_codes, [0] * len(self.ARCHIVES), self.result.describe())
        for folder in self.ARCHIVES:
            out = f"OUT\\{folder}\\"
            members = {self.dos_name(name): data for name, data in UTF8_GAME.items()} if folder == "UTF8" else GAME
            expected = dict(installed(out, members), **{out + "BEFORE.TXT": b"before\r\n", out + "AFTER.TXT": b"after\r\n"})
            self.assertEqual({name: data for name, data in self.files.items() if name.startswith(out)}, expected)


class OtherToolsInDosBox(OtherTools, unittest.TestCase):
    BACKEND = "dosbox"
    run_dos = staticmethod(run_dos)

    @staticmethod
    def dos_name(name: str) -> str:
        """The host's name of a file DOS wrote under the name in code page 437 (its bytes as they are)."""
        return os.fsdecode(name.encode("cp437"))

    # DOSBox 0.74's folder drive makes no file of a name beyond ASCII ("could not be made"): the
    # names in code page 437 are shown on DOSBox-X and FreeDOS.
    ARCHIVES = {folder: archive for folder, archive in OtherTools.ARCHIVES.items() if folder != "UTF8"}
    FILES = {name: data for name, data in OtherTools.FILES.items() if not name.startswith("UTF8\\")}

    @classmethod
    def setUpClass(cls):
        keys = Keys()
        for _ in cls.ARCHIVES:
            keys = keys.key("Enter")
        cls.result = cls.run_dos([f"C:\\{folder}\\ZEPHINST" for folder in cls.ARCHIVES], keys=keys,
                                 drives=[Drive("c", files=cls.FILES)])
        cls.result.require_finished()
        cls.files = cls.result.files["c"]


class OtherToolsInDosBoxX(OtherToolsInDosBox):
    BACKEND = "dosboxx"
    run_dos = staticmethod(run_dosboxx)
    ARCHIVES, FILES = OtherTools.ARCHIVES, OtherTools.FILES

    @staticmethod
    def dos_name(name: str) -> str:
        """DOSBox-X's folder drive keeps a name of code page 437 as its characters."""
        return name


class OtherToolsOnFreeDos(OtherTools, unittest.TestCase):
    BACKEND = "freedos"

    @staticmethod
    def dos_name(name: str) -> str:
        """The disk's name read back in code page 437: upper-cased as DOS writes names (e acute is E)."""
        return name.translate(str.maketrans("\u00e9\u00f1", "E\u00d1"))

    @classmethod
    def setUpClass(cls):
        skip_without_freedos()
        keys = FreeDosKeys()
        for _ in cls.ARCHIVES:
            keys = keys.wait(ACCEPT).key("Enter").wait(COMPLETE)
        cls.result = run_freedos([OnScreen(f"C:\\{folder}\\ZEPHINST") for folder in cls.ARCHIVES], keys=keys,
                                 drives=[Drive("c", files=cls.FILES)])
        cls.result.require_finished()
        cls.files = cls.result.files["c"]

    def test_every_file_has_its_members_date_and_time(self):
        for folder, archive in self.ARCHIVES.items():
            for info in zipfile.ZipFile(io.BytesIO(archive)).infolist():
                if info.is_dir():
                    continue
                year, month, day, hour, minute, second = info.date_time
                stamp = ((year - 1980) << 9 | month << 5 | day, hour << 11 | minute << 5 | second // 2)
                name = f"OUT\\{folder}\\" + self.dos_name(info.filename.removeprefix("./")).replace("/", "\\")
                self.assertEqual(self.result.stamps["c"][name], stamp, name)


if __name__ == "__main__":
    unittest.main()
