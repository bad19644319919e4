#!/usr/bin/env python3
"""Benchmark (prints figures, asserts nothing): on FreeDOS in QEMU (kernel 2040, FreeCOM 0.82, the
test kit's machine), the conventional memory a child command gets while a configured ZEPHINST.EXE
runs, against what a child got before it started, as size_and_memory.sh measures it in DOSBox: the
probe (tests/dosbox/probe) reports the block DOS gave it, first as a child of a shell started at the
prompt, then as COMSPEC, in place of the shell of an install command (VER) of a configured
installer, and of one right after an UNPACK line.

Usage: tools/dev/bench/freedos_memory.py [build dir]"""
import io
import os
import re
import subprocess
import sys
import tempfile
import zipfile
from pathlib import Path

ROOT = Path(__file__).resolve().parents[3]
sys.path.insert(0, str(ROOT / "tools" / "testkit"))
from dostest import Drive, OnScreen  # noqa: E402
from dostest import freedos  # noqa: E402

HEADER = "@AUTHOR@ Bench\r\n@TITLE@ Memory\r\n@TYPE@HD\r\n@SIZE@0\r\n@DEST@\\BENCH\\\r\n@BYPASS@TRUE\r\n"


def packed(build: Path, commands: str) -> bytes:
    with tempfile.TemporaryDirectory(prefix="zeph-bench-") as folder:
        exe, config = Path(folder) / "ZEPHINST.EXE", Path(folder) / "BENCH.CFG"
        exe.write_bytes((build / "ZEPHINST.EXE").read_bytes())
        config.write_bytes((HEADER + commands).encode())
        subprocess.run([str(build / "zephpack"), "pack", str(exe), str(config)], check=True, capture_output=True)
        return exe.read_bytes()


def free_bytes(text: str):
    found = re.findall(r"free_bytes=(\d+)", text or "")
    return int(found[-1]) if found else None


def main():
    build = Path(sys.argv[1] if len(sys.argv) > 1 else ROOT / "build").resolve()
    for needed in ("ZEPHINST.EXE", "zephpack", "tests/PROBE.EXE", "testkit/SCRSHOT.COM"):
        if not (build / needed).is_file():
            sys.exit(f"missing {build / needed}: build first")
    reason = freedos.missing_image_reason()
    if reason:
        sys.exit(reason)
    os.environ.setdefault("TESTKIT_BIN", str(build / "testkit"))
    archive = io.BytesIO()
    with zipfile.ZipFile(archive, "w", zipfile.ZIP_DEFLATED) as z:
        z.writestr("T.TXT", "x" * 40000)
    files = {"PROBE.EXE": (build / "tests" / "PROBE.EXE").read_bytes(), "T.ZIP": archive.getvalue(),
             "PACKAGE.EXE": packed(build, "VER\r\n"), "UNPACKER.EXE": packed(build, "UNPACK @SRC@T.ZIP\r\nVER\r\n")}
    # Each installer stops at its installation screen: Enter takes the destination offered.
    keys = freedos.Keys().wait("ENTER=Accept").key("Enter").wait("ENTER=Accept").key("Enter")
    commands = ["COMMAND /C C:\\PROBE.EXE FREE", "SET COMSPEC=C:\\PROBE.EXE", "PACKAGE", "UNPACKER",
                "SET COMSPEC=A:\\COMMAND.COM"]
    result = freedos.run_freedos(commands, keys=keys, drives=[Drive("c", files=files)], timeout=120)
    if not result.finished:
        sys.exit(result.describe())
    before = free_bytes(result.outputs[0])
    print(f"FreeDOS: ZEPHINST.EXE {(build / 'ZEPHINST.EXE').stat().st_size} bytes shipped")
    if before is None:
        sys.exit("the probe started at the prompt reported nothing:\n" + result.describe())
    print(f"child program block before: {before} bytes")
    for index, what in ((2, "an install command of a configured installer"),
                        (3, "an install command right after an UNPACK line")):
        during = free_bytes(result.outputs[index])
        if during is None:
            print(f"no shell call reached {what}; the run printed: {(result.outputs[index] or '')[:200]!r}")
        else:
            print(f"child program block at {what}: {during} bytes ({during * 100 / before:.1f} %, target at least 96 %)")


if __name__ == "__main__":
    main()
