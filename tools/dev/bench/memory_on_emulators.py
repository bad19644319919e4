#!/usr/bin/env python3
"""Benchmark (prints figures, asserts nothing): the conventional memory an install command gets
while a configured ZEPHINST.EXE runs, against the memory a child got before, on every backend of
the test kit: DOSBox, DOSBox-X and FreeDOS (each skipped with the reason when it cannot run).

Usage: tools/dev/bench/memory_on_emulators.py [build dir]

One run per emulator, through the kit: PROBE FREE in a child shell (the block a program started
there gets), then with COMSPEC pointing at the probe a configured installer whose one install
command is VER, and one whose commands are UNPACK of a small archive and VER: each shell call of
the installer reports the block it got instead of running. In DOSBox and DOSBox-X the kit's key
driver is resident through the whole run, before and while, so the shares leave it out; the figures
of size_and_memory.sh are measured without it in memory before the installer starts.
"""
import io
import os
import re
import subprocess
import sys
import unittest
import zipfile
from pathlib import Path

ROOT = Path(__file__).resolve().parents[3]
sys.path.insert(0, str(ROOT / "tools" / "testkit"))

from dostest import Drive, Keys, run_dos  # noqa: E402
from dostest import dosboxx, freedos  # noqa: E402

HEADER = "@AUTHOR@ Bench\r\n@TITLE@ Memory\r\n@TYPE@HD\r\n@SIZE@0\r\n@DEST@\\BENCH\\\r\n@BYPASS@TRUE\r\n"


def packed(build: Path, commands: str) -> bytes:
    exe = build / "bench-memory.exe"
    exe.write_bytes((build / "ZEPHINST.EXE").read_bytes())
    try:
        subprocess.run([str(build / "zephpack"), "pack", str(exe), "-"], input=(HEADER + commands).encode(),
                       check=True, capture_output=True)
        return exe.read_bytes()
    finally:
        exe.unlink()


def free_bytes(output):
    found = re.search(r"free_bytes=(\d+)", output or "")
    return int(found.group(1)) if found else None


def measure(name, run, shell, keys, build):
    archive = io.BytesIO()
    with zipfile.ZipFile(archive, "w", zipfile.ZIP_DEFLATED) as z:
        z.writestr("T.TXT", "x" * 40000)
    files = {"PROBE.EXE": (build / "tests" / "PROBE.EXE").read_bytes(), "T.ZIP": archive.getvalue(),
             "PACKAGE.EXE": packed(build, "VER\r\n"), "UNPACKER.EXE": packed(build, "UNPACK @SRC@T.ZIP\r\nVER\r\n")}
    commands = ["COMMAND /C PROBE FREE", "SET COMSPEC=C:\\PROBE.EXE", "PACKAGE", "UNPACKER", f"SET COMSPEC={shell}"]
    try:
        result = run(commands, keys=keys, drives=[Drive("c", files=files)], timeout=120)
    except unittest.SkipTest as skipped:
        print(f"{name}: skipped: {skipped}")
        return
    before, during, after_unpack = (free_bytes(result.outputs[i]) for i in (0, 2, 3))
    if not result.finished or None in (before, during, after_unpack):
        print(f"{name}: the run did not give the figures:\n{result.describe()}")
        return
    crashes = len(getattr(result, "emulator_crashes", []))
    print(f"{name}: child program block before: {before} bytes; during an install command: {during} bytes "
          f"({during * 100 / before:.1f} %); right after an UNPACK line: {after_unpack} bytes "
          f"({after_unpack * 100 / before:.1f} %)" + (f"; the emulator crashed {crashes} times and was started "
                                                      "again" if crashes else ""))


def main():
    build = Path(sys.argv[1] if len(sys.argv) > 1 else ROOT / "build").resolve()
    os.environ.setdefault("TESTKIT_BIN", str(build / "testkit"))
    enter_twice = Keys().key("Enter").key("Enter")
    measure("DOSBox 0.74", run_dos, "Z:\\COMMAND.COM", enter_twice, build)
    measure("DOSBox-X", dosboxx.run_dosboxx, "Z:\\COMMAND.COM", enter_twice, build)
    accept = freedos.Keys().wait("ENTER=Accept").key("Enter").wait("ENTER=Accept").key("Enter")
    measure("FreeDOS", freedos.run_freedos, "A:\\COMMAND.COM", accept, build)


if __name__ == "__main__":
    main()
