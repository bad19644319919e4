#!/usr/bin/env python3
"""Benchmark (prints figures, asserts nothing): one scenario run by both backends of the test kit,
the headless DOSBox and FreeDOS in QEMU: examples/widget from C:\\SETUP\\, its ZEPHREAD notice,
Enter, Enter for C:\\WIDGET\\, the installation. Each run is timed from the host, machine start to
machine stop (for FreeDOS: the boot, the keys typed as the screen settles, the disk images made
before and read after); the FreeDOS figure also shows its boot.

Usage: tools/dev/bench/freedos_vs_dosbox.py [build dir] [runs of each, default 3]"""
import os
import statistics
import subprocess
import sys
import tempfile
import time
from pathlib import Path

ROOT = Path(__file__).resolve().parents[3]
WIDGET = ROOT / "examples" / "widget"
sys.path.insert(0, str(ROOT / "tools" / "testkit"))
from dostest import Drive, Keys, OnScreen, run_dos  # noqa: E402
from dostest import freedos  # noqa: E402


def package(build: Path) -> dict:
    with tempfile.TemporaryDirectory(prefix="zeph-bench-") as folder:
        exe = Path(folder) / "ZEPHINST.EXE"
        exe.write_bytes((build / "ZEPHINST.EXE").read_bytes())
        subprocess.run([str(build / "zephpack"), "pack", str(exe), str(WIDGET / "ZEPHINST.CFG")], check=True,
                       capture_output=True)
        files = {"SETUP\\ZEPHINST.EXE": exe.read_bytes()}
    for path in sorted(WIDGET.rglob("*")):
        name = str(path.relative_to(WIDGET)).replace("/", "\\")
        if path.is_file() and name not in ("README.md", "ZEPHINST.CFG"):
            files["SETUP\\" + name] = path.read_bytes()
    return files


def installed(result) -> list:
    return sorted(name for name in result.files["c"] if name.startswith("WIDGET\\"))


def timed(run):
    started = time.monotonic()
    result = run()
    return time.monotonic() - started, result


def main():
    build = Path(sys.argv[1] if len(sys.argv) > 1 else ROOT / "build").resolve()
    runs = int(sys.argv[2]) if len(sys.argv) > 2 else 3
    for needed in ("ZEPHINST.EXE", "zephpack", "testkit/SCRSHOT.COM"):
        if not (build / needed).is_file():
            sys.exit(f"missing {build / needed}: build first")
    reason = freedos.missing_image_reason()
    if reason:
        sys.exit(reason)
    os.environ.setdefault("TESTKIT_BIN", str(build / "testkit"))
    files = package(build)

    def dosbox():
        return run_dos(["ZEPHINST"], keys=Keys().key("Enter").key("Enter"), cwd="C:\\SETUP",
                       drives=[Drive("c", files=files)])

    def on_freedos():
        keys = (freedos.Keys().wait("Press Enter to continue").key("Enter").wait("ENTER=Accept").key("Enter")
                .wait("Installation Complete"))
        return freedos.run_freedos([OnScreen("ZEPHINST")], keys=keys, cwd="C:\\SETUP", drives=[Drive("c", files=files)])

    figures = {"DOSBox": [], "FreeDOS": []}
    boots, files_seen = [], {}
    for _ in range(runs):
        for name, run in (("DOSBox", dosbox), ("FreeDOS", on_freedos)):
            seconds, result = timed(run)
            result.require_finished()
            figures[name].append(seconds)
            files_seen[name] = installed(result)
            if name == "FreeDOS":
                boots.append(result.boot_seconds)
    print(f"one installation of examples/widget onto C:\\WIDGET\\, {runs} run(s) each, host seconds")
    for name, values in figures.items():
        print(f"  {name:8} median {statistics.median(values):6.2f}   runs " + " ".join(f"{v:.2f}" for v in values))
    print(f"  FreeDOS boot to the batch: median {statistics.median(boots):.2f} s")
    print(f"  same files installed: {'yes' if files_seen['DOSBox'] == files_seen['FreeDOS'] else 'NO'} "
          f"({len(files_seen['FreeDOS'])} files)")


if __name__ == "__main__":
    main()
