#!/usr/bin/env python3
"""Benchmark (prints figures, asserts nothing): an installation of N copy commands by the real
ZEPHINST.EXE against a batch file running the same copies, side by side in one DOSBox run.

Usage: tools/dev/bench/install_vs_batch.py [build dir] [N, default 50] [file bytes, default 4096]

DOSBox has no clock command, so each phase is timed by the host times of marker directories made
between the phases (DOSBox writes them straight into the mounted host folder). Every command of
the run costs the same fixed overhead in the kit's batch; an empty phase measures it and it is
taken off both. The target: the installation at most 1.5 times the batch file's time."""
import os
import sys
import tempfile
from pathlib import Path

ROOT = Path(__file__).resolve().parents[3]
sys.path.insert(0, str(ROOT / "tools" / "testkit"))
from dostest import Drive, Keys, run_dos  # noqa: E402


def main():
    build = Path(sys.argv[1] if len(sys.argv) > 1 else ROOT / "build")
    count = int(sys.argv[2]) if len(sys.argv) > 2 else 50
    size = int(sys.argv[3]) if len(sys.argv) > 3 else 4096
    exe = build / "ZEPHINST.EXE"
    if not exe.is_file():
        sys.exit(f"missing {exe}: build first")
    os.environ.setdefault("TESTKIT_BIN", str(build / "testkit"))

    names = [f"F{i:03d}.DAT" for i in range(1, count + 1)]
    config = ["@AUTHOR@ Bench", "@TITLE@ Copies", "@TYPE@HD", "@SIZE@0", "@DEST@\\INST\\", "@BYPASS@TRUE"]
    config += [f"COPY @SRC@{name} @DEST@ >NUL" for name in names]
    batch = ["@ECHO OFF", "MD C:\\BATCH"] + [f"COPY C:\\{name} C:\\BATCH >NUL" for name in names]

    with tempfile.TemporaryDirectory(prefix="zeph-bench-") as folder:
        c = Path(folder)
        for name in names:
            (c / name).write_bytes(bytes(i * 7 % 251 for i in range(size)))
        (c / "ZEPHINST.EXE").write_bytes(exe.read_bytes())
        (c / "ZEPHINST.CFG").write_bytes("".join(line + "\r\n" for line in config).encode("cp437"))
        (c / "COPIES.BAT").write_bytes("".join(line + "\r\n" for line in batch).encode("cp437"))

        # A new directory: its host time is when DOSBox made it (COPY would keep the source's).
        def mark(n):
            return f"MD C:\\MARK{n}"

        # Author mode first, then: empty phase, batch file, installation (Enter at the destination).
        commands = ["ZEPHINST /C", mark(0), mark(1), "CALL COPIES.BAT", mark(2), "ZEPHINST", mark(3)]
        result = run_dos(commands, keys=Keys().key("Enter"), drives=[Drive("c", folder=str(c))], timeout=300)
        result.require_finished()
        times = [(c / f"MARK{n}").stat().st_mtime_ns / 1e9 for n in range(4)]
        installed = sorted(p.name for p in (c / "INST").iterdir()) if (c / "INST").is_dir() else []
        copied = sorted(p.name for p in (c / "BATCH").iterdir()) if (c / "BATCH").is_dir() else []

    overhead = times[1] - times[0]
    batch_time = times[2] - times[1] - overhead
    install_time = times[3] - times[2] - overhead
    print(f"{count} copies of {size} bytes, DOSBox cycles=max; per-command overhead {overhead * 1000:.0f} ms taken off")
    print(f"batch file:   {batch_time * 1000:8.0f} ms  ({len(copied)} files copied)")
    print(f"installation: {install_time * 1000:8.0f} ms  ({len(installed)} files copied)")
    if batch_time > 0:
        print(f"ratio installation / batch: {install_time / batch_time:.2f} (target at most 1.5)")
    if len(installed) != count or len(copied) != count:
        print("warning: not every copy was made; the figures do not compare like with like")


if __name__ == "__main__":
    main()
