#!/usr/bin/env python3
"""Benchmark (prints figures, asserts nothing): installation time from a 1.44 MB floppy image, the
same files installed by COPY lines (the files raw on the disk) against one UNPACK line (the files
in one deflated ZIP on the disk), side by side in one DOSBox run, onto the hard disk C:.

Usage: tools/dev/bench/unpack_vs_copy.py [build dir] [cycles]    (needs dosbox, mtools, dosfstools, zephpack)

The files: the realistic set (realistic_set.py) as far as it fits one 1.44 MB disk raw beside the
installer. Each phase is timed by the host times of marker directories made between the phases
(as install_vs_batch.py does); an empty phase measures the kit's fixed cost per command and is
taken off. DOSBox runs at cycles=max unless told a fixed count; either way the figures are host time
and compare the two ways, not a real PC's speed (DOSBox's own file work costs no emulated time: for
UNPACK on period machines, see unpack_speed.py).
Not on FreeDOS: its floppy runs load COMMAND.COM from the boot disk for each COPY (about 0.4 s a
command, tools/dev/bench/freedos_vs_dosbox.py), which would measure FreeCOM more than the copy."""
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
from realistic_set import realistic_set  # noqa: E402

HEADER = ["@AUTHOR@ Bench", "@TITLE@ Unpack or copy", "@TYPE@HD", "@SIZE@0", "@DEST@\\BENCH\\", "@BYPASS@TRUE"]
ROOM = 1_457_664 - 40_000  # a 1.44 MB disk's data area, less the installer and the directories


def packed(build, folder, name, commands):
    exe = folder / name
    exe.write_bytes((build / "ZEPHINST.EXE").read_bytes())
    cfg = "".join(line + "\r\n" for line in HEADER + commands).encode()
    done = subprocess.run([str(build / "zephpack"), "pack", str(exe), "-"], input=cfg, capture_output=True)
    if done.returncode:
        sys.exit(f"zephpack refused the package: {done.stderr.decode()}")
    return exe.read_bytes()


def main():
    build = Path(sys.argv[1] if len(sys.argv) > 1 else ROOT / "build").resolve()
    cycles = sys.argv[2] if len(sys.argv) > 2 else "max"
    speed = "max" if cycles == "max" else f"fixed {int(cycles)}"
    if not (build / "ZEPHINST.EXE").is_file():
        sys.exit(f"missing {build / 'ZEPHINST.EXE'}: build first")
    os.environ.setdefault("TESTKIT_BIN", str(build / "testkit"))
    files, total = {}, 0
    for name, data in realistic_set().items():
        if total + len(data) > ROOM:
            break
        files[name] = data
        total += len(data)
    folders = sorted({name.rpartition("\\")[0] for name in files} - {""})
    copies = [f"MD @DEST@{folder} >NUL" for folder in folders]
    copies += [f"COPY @SRC@{name} @DEST@{name.rpartition(chr(92))[0]} >NUL" for name in files]
    archive = io.BytesIO()
    with zipfile.ZipFile(archive, "w", zipfile.ZIP_DEFLATED, compresslevel=9) as zipped:
        for name, data in files.items():
            zipped.writestr(name.replace("\\", "/"), data)

    with tempfile.TemporaryDirectory(prefix="zeph-bench-") as work:
        work = Path(work)
        raw_img, zip_img, c = work / "raw.img", work / "zip.img", work / "c"
        c.mkdir()
        fat_image.make_floppy(raw_img)
        fat_image.put_files(str(raw_img), dict(files, **{"ZEPHINST.EXE": packed(build, work, "COPY.EXE", copies)}))
        fat_image.make_floppy(zip_img)
        fat_image.put_files(str(zip_img), {"ZEPHINST.EXE": packed(build, work, "UNPACK.EXE", ["UNPACK @SRC@SET.ZIP"]),
                                           "SET.ZIP": archive.getvalue()})

        def mark(n):
            return f"MD C:\\MARK{n}"

        # The destination A:\BENCH\ offered, C: typed over the drive; the second disk put in
        # between the two installations with DOSBox's IMGMOUNT.
        commands = [mark(0), mark(1), "A:\\ZEPHINST", mark(2), "IMGMOUNT -u a", f"IMGMOUNT a {zip_img} -t floppy",
                    mark(3), "A:\\ZEPHINST", mark(4)]
        keys = Keys().text("c").key("Enter").text("c\\UNPACKED\\").key("Enter")
        result = run_dos(commands, keys=keys, drives=[Drive("a", image=str(raw_img)), Drive("c", folder=str(c))],
                         timeout=900, cycles=cycles)
        result.require_finished()
        times = [(c / f"MARK{n}").stat().st_mtime_ns / 1e9 for n in range(5)]
        tree = {str(p.relative_to(c)).replace("/", "\\"): p.read_bytes() for p in c.rglob("*") if p.is_file()}

    overhead = times[1] - times[0]
    copy_time = times[2] - times[1] - overhead
    unpack_time = times[4] - times[3] - overhead
    same = [all(tree.get(f"{folder}\\{name}") == data for name, data in files.items())
            for folder in ("BENCH", "UNPACKED")]
    print(f"{len(files)} files, {total:,} bytes raw, {len(archive.getvalue()):,} bytes zipped; from a 1.44 MB image "
          f"in A: onto C:, DOSBox cycles={speed}; per-command overhead {overhead * 1000:.0f} ms taken off")
    print(f"COPY lines ({len(copies)}): {copy_time * 1000:8.0f} ms  (every file byte for byte: {same[0]})")
    print(f"one UNPACK line:  {unpack_time * 1000:8.0f} ms  (every file byte for byte: {same[1]})")
    if copy_time > 0:
        print(f"ratio UNPACK / COPY: {unpack_time / copy_time:.2f}")
    print("exit codes:", result.exit_codes[2], result.exit_codes[7])


if __name__ == "__main__":
    main()
