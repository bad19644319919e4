#!/usr/bin/env python3
"""Benchmark (prints figures, asserts nothing): how long one UNPACK line takes for one full 1.44 MB
floppy, in the emulated PC's own time, on period machines, beside the time the floppy itself takes
to read; then the host build's inflate against zlib on the same archives.

Usage: tools/dev/bench/unpack_speed.py [build dir] [--cycles 3000,7800,26800] [--disks mix,text]
       (needs dosbox, mtools, dosfstools, zephpack, and the build's inflate_vs_zlib)

The disks: one ZIP archive each (deflated at level 9, as Python's zipfile makes it), filled up to
the room a 1.44 MB disk leaves beside the installer: "mix" is the realistic set again and again
(realistic_set.py), "text" manuals of 400,000 bytes. DOSBox runs with cycles=fixed N: N emulated
instructions a millisecond (3000 a 386SX-16, 7800 a 386DX-33, 26800 a 486DX2-66). The installation
runs TICKS.COM (the BIOS tick count, 18.2 a second) twice, the UNPACK line, and TICKS.COM again;
the first two give the cost of one shell command, which is taken off. DOSBox's own disk and file
work costs no emulated time, so the figure is the installer's work: to be set against the
floppy's read time, 80 tracks of 2 sides of 18 sectors at 300 rpm, one track a revolution
(0.2 s for 9,216 bytes; seeks not counted)."""
import argparse
import concurrent.futures
import io
import os
import subprocess
import sys
import tempfile
import zipfile
from pathlib import Path

ROOT = Path(__file__).resolve().parents[3]
sys.path.insert(0, str(ROOT / "tools" / "testkit"))
sys.path.insert(0, str(Path(__file__).resolve().parent))
from dostest import Drive, Keys, fat_image, run_dos  # noqa: E402
from realistic_set import floppy_set  # noqa: E402

HEADER = ["@AUTHOR@ Bench", "@TITLE@ Unpack speed", "@TYPE@HD", "@SIZE@0", "@DEST@\\BENCH\\", "@BYPASS@TRUE"]
ROOM = 1_457_664 - 40_000  # a 1.44 MB disk's data area, less the installer and the directories
TRACK_BYTES, REVOLUTION = 18 * 512, 60 / 300
TICK = 65536 / 1_193_182  # seconds per BIOS tick
LABELS = {3000: "386SX-16", 7800: "386DX-33", 26800: "486DX2-66"}


def installer(build, work, name):
    exe = work / name
    exe.write_bytes((build / "ZEPHINST.EXE").read_bytes())
    commands = ["C:\\TICKS.COM > C:\\T0.TXT", "C:\\TICKS.COM > C:\\T1.TXT", "UNPACK @SRC@SET.ZIP",
                "C:\\TICKS.COM > C:\\T2.TXT"]
    cfg = "".join(line + "\r\n" for line in HEADER + commands).encode()
    done = subprocess.run([str(build / "zephpack"), "pack", str(exe), "-"], input=cfg, capture_output=True)
    if done.returncode:
        sys.exit(f"zephpack refused the package: {done.stderr.decode()}")
    return exe.read_bytes()


def ticks(path):
    words = path.read_text().split()
    if words[:1] != ["TICKS"]:
        raise RuntimeError(f"{path.name}: {' '.join(words)!r}")
    return int(words[1])


def unpack_seconds(build, exe, archive, files, cycles):
    """The UNPACK line's emulated seconds at `cycles`, and whether every file came out whole."""
    with tempfile.TemporaryDirectory(prefix="zeph-speed-") as work:
        work = Path(work)
        image, c = work / "a.img", work / "c"
        c.mkdir()
        (c / "TICKS.COM").write_bytes((build / "testkit" / "TICKS.COM").read_bytes())
        fat_image.make_floppy(image)
        fat_image.put_files(str(image), {"ZEPHINST.EXE": exe, "SET.ZIP": archive})
        # The destination A:\BENCH\ offered, C: typed over the drive.
        result = run_dos(["A:\\ZEPHINST"], keys=Keys().text("c").key("Enter"),
                         drives=[Drive("a", image=str(image)), Drive("c", folder=str(c))], timeout=900,
                         cycles=cycles)
        result.require_finished()
        t0, t1, t2 = (ticks(c / f"T{n}.TXT") for n in range(3))
        same = all((c / "BENCH" / name.replace("\\", "/")).read_bytes() == data for name, data in files.items())
        return ((t2 - t1) - (t1 - t0)) * TICK, same


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("build", nargs="?", default=str(ROOT / "build"))
    parser.add_argument("--cycles", default="3000,7800,26800")
    parser.add_argument("--disks", default="mix,text")
    args = parser.parse_args()
    build = Path(args.build).resolve()
    for needed in ("ZEPHINST.EXE", "zephpack", "inflate_vs_zlib", "testkit/TICKS.COM"):
        if not (build / needed).is_file():
            sys.exit(f"missing {build / needed}: build first")
    os.environ.setdefault("TESTKIT_BIN", str(build / "testkit"))
    cycles = [int(n) for n in args.cycles.split(",")]
    disks = {}
    for kind in args.disks.split(","):
        files = floppy_set(kind, ROOM)
        archive = io.BytesIO()
        with zipfile.ZipFile(archive, "w", zipfile.ZIP_DEFLATED, compresslevel=9) as zipped:
            for name, data in files.items():
                zipped.writestr(name.replace("\\", "/"), data)
        disks[kind] = (files, archive.getvalue())

    with tempfile.TemporaryDirectory(prefix="zeph-speed-") as work:
        exe = installer(build, Path(work), "ZEPHINST.EXE")
        runs = {}
        with concurrent.futures.ThreadPoolExecutor(max_workers=3) as pool:
            for kind, (files, archive) in disks.items():
                for n in cycles:
                    runs[kind, n] = pool.submit(unpack_seconds, build, exe, archive, files, n)
        zips = {}
        for kind, (_, archive) in disks.items():
            zips[kind] = Path(work) / f"{kind}.zip"
            zips[kind].write_bytes(archive)
        host = {kind: subprocess.run([str(build / "inflate_vs_zlib"), str(path)], capture_output=True, text=True)
                for kind, path in zips.items()}

    print(f"ZEPHINST.EXE {len((build / 'ZEPHINST.EXE').read_bytes()):,} bytes; one UNPACK line of one full 1.44 MB "
          "floppy, in emulated seconds (BIOS ticks) at DOSBox cycles=fixed N, a shell command's cost taken off")
    head = f"{'disk':6} {'packed':>10} {'unpacked':>10} {'floppy read':>12}"
    for n in cycles:
        label = f"{n} ({LABELS.get(n, 'cycles')})"
        head += f" {label:>18}"
    print(head)
    for kind, (files, archive) in disks.items():
        tracks = -(-len(archive) // TRACK_BYTES)
        line = f"{kind:6} {len(archive):>10,} {sum(map(len, files.values())):>10,} {tracks * REVOLUTION:>10.1f} s"
        for n in cycles:
            seconds, same = runs[kind, n].result()
            line += f" {seconds:>16.1f} s" + ("" if same else "!")
        print(line)
    print(f"(floppy read: the archive's tracks at one a revolution; the whole disk, 160 tracks: "
          f"{160 * REVOLUTION:.1f} s. '!' after a figure: a file did not come out byte for byte)")
    print("host build (inflate_vs_zlib, the reader and inflate at -O2, against zlib as the yardstick):")
    for kind, done in host.items():
        print(f"  {kind:6} {(done.stdout or done.stderr).strip()}")


if __name__ == "__main__":
    main()
