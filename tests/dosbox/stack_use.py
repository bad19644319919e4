"""How deep the real-mode stack goes, in DOSBox: the painted build (ZEPHINST_PAINTED.EXE, the
shipped code with its stack painted at start) prints its deepest use at the exit call. It runs
here through the deepest paths: the installation with the free-space prompt and Escape, the
disk-change prompt and the shell calls; the dialogue's field round trips and refusals; author
mode at the limits (100 lines, the longest texts, a line the arena cannot hold); UNPACK of a
deflated archive and of a damaged one, with its retry prompt; UNPACK of a split archive whose
member spans its parts, the next part's prompt reached from within the inflate and from within
the stored copy, a wrong disk named and asked for again. At the deepest, a quarter of the stack must stay unused."""
import os
import random
import re
import tempfile
import unittest
from pathlib import Path

from archive_package import GAME, HEADER, damaged, floppy_image, zip_deflated
from dostest import Drive, Keys, run_dos
from freedos_package import config as package_config, packed_installer
from split import split_by_info_zip
from widget_package import package_files

EXE = os.environ.get("ZEPHINST_EXE", "")
REPORT = re.compile(r"Stack used: (\d+) of (\d+) bytes\r\n$")
COMPLETE, ABORTED, SAVED = "Installation Complete", "Installation Aborted", "Installation Commands Saved"


def config(lines):
    return "".join(line + "\r\n" for line in lines).encode("cp437")


def header(author="A" * 60, title="T" * 60, dest="\\BIGPACK\\"):
    return [f"@AUTHOR@{author}", f"@TITLE@{title}", "@TYPE@HD", "@SIZE@1000", f"@DEST@{dest}", "@BYPASS@FALSE"]


# 94 commands of 117 characters once expanded (the most a command may have), 100 lines in all.
ECHO = "ECHO @SRC@ @DEST@ @DRV@ "
LONGEST = ECHO + "x" * (117 - len("ECHO C:\\ C:\\BIGPACK\\ C "))
BIG = header() + [LONGEST] * 94
# The game deflated (dynamic Huffman blocks, matches across the 32 KB window), then the same
# archive with a damaged byte: its message, Enter to try again, Escape.
UNPACKS = header(dest="\\GAME\\") + ["UNPACK @SRC@GAME.ZIP", "UNPACK @SRC@BAD.ZIP @DEST@BAD"]

# A member of 64 symbols at random, which deflate codes but cannot shrink below a 300 KB part, and
# one of random bytes, stored (zip -0): either read on into GAME.ZIP on disk 2 from within it.
SYMBOLS = random.Random(25)
DEFLATED = bytes(SYMBOLS.choice(b"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/")
                 for _ in range(480_000))
STORED = random.Random(26).randbytes(400_000)
scratch = tempfile.TemporaryDirectory(prefix="stack-")


def split_floppies(data, method):
    """Disk 1 (the installer, GAME.Z01) in A:, disk 2 (GAME.ZIP) to swap in, each with its label
    file: BIG.DAT split across them, zipped with `method` (8 deflate, 0 stored)."""
    parts = split_by_info_zip({"BIG.DAT": data}, 300, () if method else ("-0",))
    assert sorted(parts) == ["GAME.Z01", "GAME.ZIP"], sorted(parts)
    # Behind the split signature, the local header and its method.
    assert parts["GAME.Z01"][4 + 8:4 + 10] == bytes([method, 0]), "zip chose another method"
    exe = packed_installer(package_config(*HEADER, "UNPACK @SRC@GAME.ZIP"), shipped=Path(EXE).read_bytes())
    disks = {"disk1": {"ZEPHINST.EXE": exe, "GAME.Z01": parts["GAME.Z01"], "ZEPHDISK.LBL": b"DISK1\r\n"},
             "disk2": {"GAME.ZIP": parts["GAME.ZIP"], "ZEPHDISK.LBL": b"DISK2\r\n"}}
    folder = tempfile.mkdtemp(dir=scratch.name)
    return {name: str(floppy_image(Path(folder, name + ".img"), name.upper(), files, kb=360))
            for name, files in disks.items()}


def split_session(data, method):
    """The destination on C:, Enter at the part's prompt with disk 1 still in (it is named and
    asked for again), then disk 2 and Enter."""
    return dict(cwd="A:\\", commands=[("ZEPHINST", COMPLETE)],
                keys=Keys().text("c").key("Enter").key("Enter").swap("disk2").key("Enter"),
                arrives=["GAME\\BIG.DAT"], shows=["Insert disk 2 of A:\\GAME.ZIP", "Disk found: DISK1"],
                floppies=lambda: split_floppies(data, method))


SESSIONS = {
    # The widget from C:\SETUP: D: too small, Enter asks again, Escape back to the screen, the
    # installation onto C:; then onto the floppy A:, whose IF FLP block prompts for a disk change.
    "installation": dict(
        cwd="C:\\SETUP", commands=[("ZEPHINST", COMPLETE), ("ZEPHINST", COMPLETE), ("ZEPHINST /X", "Invalid Command Option")],
        keys=(Keys().key("Enter").text("d").key("Enter").key("Enter").key("Esc").key("Enter")
              .key("Enter").text("a").key("Enter").key("Enter")),
        drives=lambda: [Drive("c", files=package_files("SETUP\\")), Drive("a", floppy=True),
                        Drive("d", freesize=0)]),
    # The dialogue from the floppy: every editing key and a blank drive letter in the source, a
    # destination without a drive and one on a drive DOSBox does not have, keys the retry prompt
    # refuses, ten round trips between the fields, then Escape; Ctrl-C in the destination;
    # Escape at the notice.
    "dialogue": dict(
        cwd="A:\\SETUP", commands=[("ZEPHINST", ABORTED)] * 3,
        keys=(Keys().key("Enter")
              .key("Up").key("Up").text("x").key("Backspace").key("Right").key("Left").key("Home")
              .key("End").key("Del").key("Ins").key("F1").key("Enter")
              .key("Enter").key("Enter")
              .text("q").key("Enter").key("x").key("F1").key("Enter")
              .key("Up").text("A").key("Enter")
              .key("Up").key("Enter").key("Up").key("Enter").key("Up").key("Enter").key("Up").key("Enter")
              .key("Up").key("Enter").key("Up").key("Enter").key("Up").key("Enter").key("Up").key("Enter")
              .key("Up").key("Enter").key("Up").key("Enter").key("Esc")
              .key("Enter").key("Ctrl-C")
              .key("Esc")),
        drives=lambda: [Drive("a", files=package_files("SETUP\\", notice=False), floppy=True)]),
    # Author mode: 100 lines with the longest texts saved and installed; then on a fresh copy,
    # 101 lines, a line the arena cannot hold, and a command longer than any install may run.
    "author mode": dict(
        cwd="C:\\", commands=[("ZEPHINST /CBIG.CFG", SAVED), ("ZEPHINST", COMPLETE),
                              ("FRESH /CLINES.CFG", "Configuration file has more than 100 lines"),
                              ("FRESH /CHUGE.CFG", "Configuration file too large for memory"),
                              ("FRESH /CWIDE.CFG", SAVED), ("FRESH", "Invalid Installation Command")],
        keys=Keys().key("Enter").key("Enter").key("Enter").key("Enter"),
        drives=lambda: [Drive("c", files={
            "ZEPHINST.EXE": Path(EXE).read_bytes(), "FRESH.EXE": Path(EXE).read_bytes(), "BIG.CFG": config(BIG),
            "LINES.CFG": config(header() + ["REM"] * 95),
            "HUGE.CFG": config(header() + ["REM " + "x" * 60000]),
            # One line as wide as the room an installer of 20,480 bytes leaves for its package allows.
            "WIDE.CFG": config(header(dest="\\WIDE\\") + ["REM " + "x" * 11000])})]),
    # UNPACK: the inflate, the files and folders it makes, the progress line; then a CRC mismatch.
    "unpack": dict(
        cwd="C:\\SETUP", commands=[("ZEPHINST /CUNPACK.CFG", SAVED), ("ZEPHINST", ABORTED)],
        keys=Keys().key("Enter").key("Enter").key("Esc"), arrives=["GAME\\DATA\\MAPS\\MAP1.DAT"],
        drives=lambda: [Drive("c", files={
            "SETUP\\ZEPHINST.EXE": Path(EXE).read_bytes(), "SETUP\\UNPACK.CFG": config(UNPACKS),
            "SETUP\\GAME.ZIP": zip_deflated(GAME), "SETUP\\BAD.ZIP": damaged(zip_deflated(GAME), "DATA/LEVELS.DAT")})]),
    # UNPACK of a split archive: its next part asked for from within the inflate, and from
    # within the stored copy.
    "split archive, deflated": split_session(DEFLATED, 8),
    "split archive, stored": split_session(STORED, 0),
}


class StackUse(unittest.TestCase):
    def test_a_quarter_of_the_stack_stays_unused_on_the_deepest_paths(self):
        if not os.path.isfile(EXE):
            raise RuntimeError(f"ZEPHINST_PAINTED.EXE not found: set ZEPHINST_EXE (now {EXE!r})")
        figures, size = [], None
        for name, session in SESSIONS.items():
            commands = [command for command, _ in session["commands"]]
            if "floppies" in session:
                floppies = session["floppies"]()
                where = dict(drives=[Drive("a", image=floppies["disk1"]), Drive("c")], floppies=floppies)
            else:
                where = dict(drives=session["drives"]())
            result = run_dos(commands, keys=session["keys"], cwd=session["cwd"], **where)
            result.require_finished()
            for (command, ending), output in zip(session["commands"], result.outputs):
                # The run took the path it is here for, and ended through the exit call.
                self.assertIn(ending + "\r\n", output or "", f"{name}, {command}\n{result.describe()}")
                report = REPORT.search(output)
                self.assertIsNotNone(report, f"{name}, {command}: no stack report\n{result.describe()}")
                used, size = int(report.group(1)), int(report.group(2))
                figures.append((used, f"{name}: {command}"))
                print(f"stack used {used:4d} of {size} bytes: {name}: {command} ({ending})")
            for text in session.get("shows", []):
                self.assertIn(text, "".join(output or "" for output in result.outputs), f"{name}: not shown")
            for path in session.get("arrives", []):
                self.assertIn(path, result.files["c"], f"{name}: the run did not get that far")
        deepest, where = max(figures)
        print(f"deepest: {deepest} of {size} bytes ({where}); with a quarter of the stack unused "
              f"it needs {(deepest * 4 + 2) // 3}")
        self.assertLess(deepest, size, "the paint is gone: the stack may have overflowed")
        self.assertLessEqual(deepest * 4, size * 3, f"less than a quarter of the stack left at {where}")


if __name__ == "__main__":
    unittest.main()
