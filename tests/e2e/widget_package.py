"""The example package examples/widget for the DOSBox end-to-end tests: the installer configured
with it by the real ZEPHINST /C, its files, and the installation screen it shows, as goldens."""
import datetime
import functools
import os
import re
from pathlib import Path

from dostest import Drive, run_dos
from dostest.dosboxx import run_dosboxx

EXE = os.environ.get("ZEPHINST_EXE", "")
WIDGET = Path(__file__).resolve().parents[2] / "examples" / "widget"
AUTHOR = " Zeph Example Software"
BANNER = "ZEPH INSTALL version 1.1  Software installer for DOS"
ABORTED = "Installation Aborted"
# Every start-up refusal, as a command on a drive holding the shipped ZEPHINST.EXE, an UNSIGNED.EXE
# without the signature and a ZEPHINST.CFG, and the message it ends with (exit code 2).
STARTUP_REFUSALS = [
    ("ZEPHINST", "Invalid Installation File"),  # shipped: never configured
    ("ZEPHINST /X", "Invalid Command Option"),
    ("ZEPHINST -C", "Invalid Command Option"),
    ("ZEPHINST /C NOSUCH.CFG", "Installation file Not Found"),
    ("UNSIGNED /C", "Invalid Installation File"),  # no signature: not even author mode
    ("UNSIGNED", "Invalid Installation File"),
    ("CHANGED /C", "Invalid Installation File"),  # one byte of the header code changed: nothing of it runs
]
# The built-in warning as the installer hands it to ECHO (line 2 is character 255).
WARNING = ["ZephInstall Will NOT modify your AUTOEXEC.BAT or CONFIG.SYS files", "\xa0",
           "HowEver, the Installation Commands used by the Author may do so",
           "If you have NOT read the Authors Readme File or Documentation",
           "We suggest you Abort NOW,  [Enter] to Continue or [Escape] to Abort"]

# Attribute letters of the goldens, and the attributes each display gives the screen's parts.
LEGEND = {0x07: ".", 0x17: "b", 0x4F: "r", 0x70: "i"}
COLOUR = {"normal": 0x17, "title": 0x4F, "field": 0x70, "plain": 0x07}
MONOCHROME = {"normal": 0x07, "title": 0x70, "field": 0x70, "plain": 0x07}
DATE_ROW, DATE_COLUMN = 3, 50
WEEKDAYS = ("Sun", "Mon", "Tues", "Wed", "Thur", "Fri", "Sat")
MONTHS = ("Jan.", "Feb.", "Mar.", "Apr.", "May", "June", "July", "Aug.", "Sept.", "Oct.", "Nov.", "Dec.")


def installer_bytes() -> bytes:
    if not os.path.isfile(EXE):
        raise RuntimeError(f"ZEPHINST.EXE not found: set ZEPHINST_EXE (now {EXE!r})")
    return Path(EXE).read_bytes()


@functools.lru_cache(maxsize=None)
def configured_installer() -> bytes:
    """The shipped installer after ZEPHINST /C on the example's ZEPHINST.CFG, in DOSBox."""
    result = run_dos(["ZEPHINST /C"], drives=[Drive("c", files={"ZEPHINST.EXE": installer_bytes(),
                                                                "ZEPHINST.CFG": WIDGET / "ZEPHINST.CFG"})])
    result.require_finished()
    if result.exit_codes != [0] or "Installation Commands Saved" not in result.outputs[0]:
        raise AssertionError("ZEPHINST /C refused the example package:\n" + result.describe())
    return result.files["c"]["ZEPHINST.EXE"]


def package_files(folder: str, notice=True) -> dict:
    """The configured installer and the files it installs, under folder; with or without ZEPHREAD."""
    files = {f"{folder}ZEPHINST.EXE": configured_installer()}
    for path in sorted(WIDGET.rglob("*")):
        name = str(path.relative_to(WIDGET)).replace("/", "\\")
        if path.is_file() and name not in ("README.md", "ZEPHINST.CFG") and (notice or name != "ZEPHREAD"):
            files[folder + name] = path.read_bytes()
    return files


def hard_disk_installation(folder: str, drive_line: bytes) -> dict:
    """The files the example package leaves in `folder` (e.g. "WIDGET\\") on a fixed disk, its IF HD
    block run; `drive_line` is what its ECHO @DRV@ wrote (DOSBox's ECHO and FreeCOM's differ)."""
    return {f"{folder}WIDGET.BAT": (WIDGET / "WIDGET.BAT").read_bytes(),
            f"{folder}WIDGET.TXT": (WIDGET / "WIDGET.TXT").read_bytes(),
            f"{folder}DRIVE.TXT": drive_line,
            f"{folder}DATA\\WIDGET.DAT": (WIDGET / "HARD" / "WIDGET.DAT").read_bytes()}


def installation_screen(source: str, destination: str, scheme: dict):
    """Text and attribute rows of the installation screen as first shown in the destination field.
    The date cells are left blank: the test compares them with the day DOSBox ran on."""
    text = [[" "] * 80 for _ in range(25)]
    attrs = [[scheme["normal"]] * 80 for _ in range(25)]
    start = (80 - len(AUTHOR)) // 2
    writes = [(1, 1, " " * 80, "title"), (1, start, AUTHOR, "title"), (4, 5, "Installing Acme Widget 1.0", "normal"),
              (6, 5, "Source Drive and Path", "title"), (7, 5, source.ljust(65), "field"),
              (9, 5, "Destination Drive and Path", "title"), (10, 5, destination.ljust(65), "field"),
              (25, 1, " " * 80, "plain"), (25, 5, "ENTER=Accept, UP=Edit Source", "plain")]
    for row, column, words, part in writes:
        for i, ch in enumerate(words):
            text[row - 1][column - 1 + i] = ch
            attrs[row - 1][column - 1 + i] = scheme[part]
    return ["".join(r) for r in text], ["".join(LEGEND[a] for a in r) for r in attrs]


def days_shown(run, before: datetime.date) -> set:
    """The days the installer may show in a run of `run` that began on `before`: the host's, and in
    DOSBox-X also the date its DOS gives, which is not the host's (07/24/1998 in js-dos's build)."""
    return {before, datetime.date.today()} | ({dosboxx_date()} if run is run_dosboxx else set())


@functools.lru_cache(maxsize=None)
def dosboxx_date() -> datetime.date:
    result = run_dosboxx(["DATE /T"])
    result.require_finished()
    month, day, year = map(int, result.outputs[0].split()[-1].split("/"))
    return datetime.date(year, month, day)


def date_line(day: datetime.date) -> str:
    return f"{WEEKDAYS[day.isoweekday() % 7]}. {MONTHS[day.month - 1]} {day.day:02d}, {day.year}"


def check_installation_screen(test, snapshot, source, destination, scheme, days):
    """The whole screen against the golden, the date line against the days the run may have seen."""
    rows = snapshot.text_rows()
    date = rows[DATE_ROW - 1][DATE_COLUMN - 1:].rstrip()
    test.assertIn(date, {date_line(day) for day in days})
    rows[DATE_ROW - 1] = rows[DATE_ROW - 1][:DATE_COLUMN - 1].ljust(80)
    text, attrs = installation_screen(source, destination, scheme)
    test.assertEqual(rows, text)
    test.assertEqual(snapshot.attribute_rows(LEGEND), attrs)
    test.assertEqual((snapshot.cursor_row, snapshot.cursor_column, snapshot.cursor_visible), (10, 5, True))


def folded(text: str) -> list:
    """Output lines with runs of blanks folded into one, as DOSBox's ECHO prints them."""
    return [re.sub(" +", " ", line) for line in text.split("\r\n")]
