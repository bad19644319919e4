"""Packages for the FreeDOS end-to-end tests: the shipped ZEPHINST.EXE with a ConfigurationFile stored
by zephpack (whose bytes the author-mode tests hold equal to ZEPHINST /C's), the example package's
files, and the screen texts a FreeDOS run leaves."""
import functools
import os
import subprocess
import tempfile
from pathlib import Path

from widget_package import WIDGET, installer_bytes

ZEPHPACK = os.environ.get("ZEPHPACK", "")
LISTER = Path(os.environ.get("TESTKIT_BIN", "")) / "L.COM"


@functools.lru_cache(maxsize=None)
def packed_installer(config: bytes, shipped: bytes = b"") -> bytes:
    """The shipped installer (or the installer `shipped`) with config stored into it by zephpack pack."""
    if not os.path.isfile(ZEPHPACK):
        raise RuntimeError(f"zephpack not found: set ZEPHPACK (now {ZEPHPACK!r})")
    with tempfile.TemporaryDirectory() as folder:
        exe = Path(folder) / "ZEPHINST.EXE"
        exe.write_bytes(shipped or installer_bytes())
        done = subprocess.run([ZEPHPACK, "pack", str(exe), "-"], input=config, capture_output=True)
        if done.returncode != 0:
            raise AssertionError(f"zephpack refused the package: {done.stderr.decode()}")
        return exe.read_bytes()


def config(*lines: str) -> bytes:
    return "".join(line + "\r\n" for line in lines).encode("cp437")


def widget_files(folder: str, notice=True, installer=None) -> dict:
    """The example package under folder: its installer (configured with its own ZEPHINST.CFG unless
    another is given) and the files it installs, with or without ZEPHREAD."""
    files = {f"{folder}ZEPHINST.EXE": installer or packed_installer((WIDGET / "ZEPHINST.CFG").read_bytes())}
    for path in sorted(WIDGET.rglob("*")):
        name = str(path.relative_to(WIDGET)).replace("/", "\\")
        if path.is_file() and name not in ("README.md", "ZEPHINST.CFG") and (notice or name != "ZEPHREAD"):
            files[folder + name] = path.read_bytes()
    return files


def shipped(name: str) -> bytes:
    return (WIDGET / name.replace("\\", "/")).read_bytes()


def rows(snapshot) -> list:
    """The screen's rows without their trailing blanks."""
    return [row.rstrip() for row in snapshot.text_rows()]


def lines(snapshot) -> list:
    """The screen's rows down to the last one with text on it."""
    shown = rows(snapshot)
    while shown and not shown[-1]:
        shown.pop()
    return shown
