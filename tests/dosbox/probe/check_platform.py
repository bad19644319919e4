#!/usr/bin/env python3
"""Runs the platform probe (or the installer) in DOSBox, headless, and compares what it prints."""
import argparse
import datetime
import os
import re
import shutil
import subprocess
import sys
import tempfile

CONF = """[sdl]
output=surface
[dosbox]
machine={machine}
[cpu]
cycles=max
[mixer]
nosound=true
[speaker]
pcspeaker=false
"""


def run_dosbox(folder, lines, machine="svga_s3", mount_options=""):
    """Mounts `folder` as C:, runs the DOS command lines, exits. Fails loudly without dosbox."""
    dosbox = shutil.which("dosbox")
    if dosbox is None:
        sys.exit("FAIL: the command 'dosbox' is not installed; these checks need it (apt install dosbox)")
    conf = os.path.join(folder, "probe.conf")
    with open(conf, "w") as f:
        f.write(CONF.format(machine=machine))
    args = [dosbox, "-conf", conf, "-c", f"mount c {folder} {mount_options}".strip(), "-c", "c:"]
    for line in lines:
        args += ["-c", line]
    args += ["-c", "exit"]
    env = dict(os.environ, SDL_VIDEODRIVER="dummy", SDL_AUDIODRIVER="dummy")
    subprocess.run(args, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=60, check=False)


def read_dos(path):
    if not os.path.exists(path):
        sys.exit(f"FAIL: {os.path.basename(path)} was not written; the program did not run or hung")
    with open(path, "rb") as f:
        return f.read().decode("latin-1").replace("\r\n", "\n").rstrip("\x1a").split("\n")


def compare(got, expected, label):
    """Every expected line, in order; a string is exact, a compiled pattern must match whole."""
    got = [g for g in got if g != ""]
    failures = []
    for i, want in enumerate(expected):
        have = got[i] if i < len(got) else "<missing>"
        ok = want.fullmatch(have) if isinstance(want, re.Pattern) else have == want
        if not ok:
            failures.append(f"  line {i + 1}: expected {want.pattern if isinstance(want, re.Pattern) else want!r}, got {have!r}")
    if len(got) > len(expected):
        failures.append(f"  {len(got) - len(expected)} unexpected extra lines, first {got[len(expected)]!r}")
    if failures:
        print(f"FAIL {label}:")
        print("\n".join(failures))
        print("output was:\n  " + "\n  ".join(got))
        return False
    print(f"ok {label}")
    return True


def files_group(probe, folder):
    def put(name, data):
        with open(os.path.join(folder, name), "wb") as f:
            f.write(data)
    put("CR.TXT", b"one\rtwo\r")
    put("CRLF.TXT", b"one\r\ntwo\r\n\r\nlast")
    put("LF.TXT", b"a\nb\rc\n\rd")
    put("CTRLZ.TXT", b"ab\x1acd\r\n")
    put("CRZ.TXT", b"x\r\x1a")
    # A CR at the end of the first 256-byte look-ahead, its LF in the next; then a 280-byte line.
    put("BLOCK.TXT", b"Q" * 255 + b"\r\n" + b"R" * 280 + b"\r\nz")
    put("DATA.BIN", bytes(range(100)))
    os.mkdir(os.path.join(folder, "SUBDIR"))
    run_dosbox(folder, ["PROBE FILES > OUT.TXT"])
    hex_tail = "".join(map(chr, range(94, 100)))  # printable bytes, shown as they are
    expected = [
        "file=CR.TXT open=1", "line 3:one", "line 3:two", "end",
        "file=CRLF.TXT open=1", "line 3:one", "line 3:two", "line 0:", "line 4:last", "end",
        "file=LF.TXT open=1", "line 3:a\\0Ab", "line 2:c\\0A", "line 1:d", "end",
        "file=CTRLZ.TXT open=1", "line 2:ab", "end",
        "file=CRZ.TXT open=1", "line 1:x", "end",
        "file=BLOCK.TXT open=1", "line 255:" + "Q" * 255, "line 280:" + "R" * 280, "line 1:z", "end",
        "file=CRLF.TXT open=1", "line 3:one", "line 3:two", "line 0:", "line 4:last", "end",
        "open_direct=1", "length=100",
        "read_past_end=0", "buffer=" + "S" * 16,
        "read_at_95=6", "buffer=" + hex_tail + "S" * 10,
        "read_at_0=0", "write_at_101=10", "length=110", "truncate_at_51=1", "length=50",
        "reopen_refused=0", "number_16_refused=0",
        "missing_input=0", "direct_creates=1", "new_length=0",
        "exists_new=1", "exists_wild=1", "exists_missing=0", "exists_directory=0",
    ]
    ok = compare(read_dos(os.path.join(folder, "OUT.TXT")), expected, "ReadLine, ReadAt, WriteAt, FileLength")
    size = os.path.getsize(os.path.join(folder, "DATA.BIN"))
    if size != 50:
        print(f"FAIL DATA.BIN is {size} bytes after TruncateAt(51), expected 50")
        ok = False
    return ok




def info_group(probe, folder):
    os.mkdir(os.path.join(folder, "SUBDIR"))
    with open(os.path.join(folder, "CR.TXT"), "wb") as f:
        f.write(b"x\r")
    before = datetime.date.today()
    run_dosbox(folder, ["cd SUBDIR", "..\\PROBE   INFO  a/b  > ..\\OUT.TXT"], mount_options="-freesize 1")
    after = datetime.date.today()
    dates = "|".join(d.strftime("%m-%d-%Y") for d in {before, after})
    expected = [
        "version=500",
        "path=C:\\5CPROBE.EXE", "path_buffer_ok=1",
        "tiny_length=0", "tiny=\\00     ",
        re.compile(r"tail=INFO  a/b *"),  # trailing blanks stay, if DOSBox passes them
        re.compile(f"date=({dates})"),
        "drive=3 error=0 free=1040384 total_set=1 dir=SUBDIR\\00",
        re.compile(r"drive=10 error=(271|15) free=7 total_set=0 dir=.*"),
        "probe C:\\SUBDIR=0", "probe C:\\CR.TXT=258",
        re.compile(r"probe C:\\NOPE=(25[6-9]|2[6-9][0-9]|[3-9][0-9][0-9])"),
        re.compile(r"probe C:\\NOPE\\DEEPER=(25[6-9]|2[6-9][0-9]|[3-9][0-9][0-9])"),
        re.compile(r"probe J:\\X=([1-9][0-9]*)"),
        "made=0", "current=MADE",
    ]
    return compare(read_dos(os.path.join(folder, "OUT.TXT")), expected,
                   "DosVersion, GetOwnProgramPath, CommandTail, DateText, DriveInfo, ProbeDirectory")


def shell_group(probe, folder):
    # Through COMMAND.COM, then with the probe itself as COMSPEC, which prints what it was handed.
    run_dosbox(folder, ["PROBE SHELL > OUT.TXT", "SET COMSPEC=C:\\PROBE.EXE", "PROBE TAILS > TAILS.TXT"])
    expected = ["shell-ok", "shell=1", "after_shell=1", "too_long=0", "Y" * 117, "longest=1"]
    ok = compare(read_dos(os.path.join(folder, "OUT.TXT")), expected, "RunShellCommand")
    free = re.compile(r"free_bytes=[0-9]+")
    blank = " " * 11
    expected = [
        free, "count=23 tail= /C DIR C:FOO.TXT B.DAT\\0D fcb=0:DIR" + " " * 8 + " fcb=3:FOO     TXT", "started=1",
        free, f"count=0 tail=\\0D fcb=0:{blank} fcb=0:{blank}", "started=1",
        free, "count=7 tail= /C X\\0DY\\0D fcb=0:X" + " " * 10 + " fcb=0:" + blank, "started=1",
    ]
    return compare(read_dos(os.path.join(folder, "TAILS.TXT")), expected, "RunShellCommand tail and FCBs") and ok


def label_group(probe, folder):
    """VolumeLabel in DOSBox 0.74: an IMGMOUNTed floppy image has no label, whatever its volume
    label entry holds (INSERT then reads the disk's label file); a folder mounted as a floppy has
    MOUNT's -label, or A_FLOPPY without one; a drive with nothing mounted is not read."""
    env = dict(os.environ, MTOOLS_NO_VFAT="1")
    image = os.path.join(folder, "DISK1.IMG")
    subprocess.run(["mformat", "-C", "-i", image, "-f", "1440", "-v", "DISK1", "::"], check=True, env=env)
    disk2 = os.path.join(folder, "DISK2")
    os.mkdir(disk2)
    # Two runs: DOSBox 0.74 runs only the first eleven -c commands (run_dosbox adds three).
    run_dosbox(folder, [f"IMGMOUNT A {image} -t floppy", "PROBE LABEL A > OUT1.TXT", "IMGMOUNT -u A",
                        "PROBE LABEL A > OUT2.TXT"])
    run_dosbox(folder, [f"MOUNT A {disk2} -t floppy -label DISK2", "PROBE LABEL A > OUT3.TXT", "MOUNT -u A",
                        f"MOUNT A {disk2} -t floppy", "PROBE LABEL A > OUT4.TXT"])
    got = [line for name in ("OUT1.TXT", "OUT2.TXT", "OUT3.TXT", "OUT4.TXT")
           for line in read_dos(os.path.join(folder, name))]
    expected = ["label A read=1 text=", "label A read=0 text=", "label A read=1 text=DISK2", "label A read=1 text=A_FLOPPY"]
    return compare(got, expected, "VolumeLabel of a floppy image, no drive, a labelled folder and a plain one")


# machine= : adapter code, mode, columns, rows, the two cells written at row 2, column 3.
VIDEO = [
    ("svga_s3", 7, 3, 80, 25),
    ("ega", 5, 3, 80, 25),
    ("cga", 3, 3, 80, 25),
    ("hercules", 2, 7, 80, 25),
]


def video_group(probe, folder):
    ok = True
    for machine, adapter, mode, columns, rows in VIDEO:
        out = os.path.join(folder, "OUT.TXT")
        if os.path.exists(out):
            os.remove(out)
        run_dosbox(folder, ["PROBE VIDEO > OUT.TXT"], machine=machine)
        expected = [f"adapter={adapter}", f"mode={mode}", f"columns={columns}", f"rows={rows}",
                    "cells=1E41 1E42", "cleared=1E41 7020 7020 1E59",
                    "cursor=0409 hidden=1 shown=1 same_lines=1", "paused=1", "no_key=0"]
        ok = compare(read_dos(out), expected, f"DisplayAdapterType, VideoConfiguration, WriteText on {machine}") and ok
    return ok


def installer_group(installer, folder):
    """The shipped EXE: the header as the package layout needs it, and a run that ends."""
    with open(installer, "rb") as f:
        data = f.read()
    ok = True
    def check(cond, what):
        nonlocal ok
        if not cond:
            print(f"FAIL {what}")
            ok = False
    words = [int.from_bytes(data[i:i + 2], "little") for i in range(0, 28, 2)]
    check(data[:2] == b"MZ", "MZ signature")
    check(words[1] == len(data) % 512 and words[2] == (len(data) + 511) // 512, "page fields describe the file")
    check(words[3] == 0 and words[12] == 30, "no relocations, table at offset 30")
    check(words[4] == 192, "header of 192 paragraphs")
    check(data[2882:2898] == b"QV" + bytes(14), f"record at 2882 is QV + 14 zeros, got {data[2882:2898].hex()}")
    check(data[-1:] == b" ", "last byte of the file is a space")
    shutil.copy(installer, os.path.join(folder, "ZEPHINST.EXE"))
    run_dosbox(folder, ["ZEPHINST > OUT.TXT", "ECHO ended>> OUT.TXT"])
    lines = [l for l in read_dos(os.path.join(folder, "OUT.TXT")) if l]
    check(len(lines) >= 2 and lines[-1] == "ended", f"the installer ran and ended: {lines}")
    if ok:
        print(f"ok ZEPHINST.EXE: {len(data)} bytes, header and record in place; run printed {lines[:-1]}")
    return ok


def expanded_group(dump, linked, folder):
    """The expander at work in DOS: its test build writes the image it expanded in memory to
    IMAGE.BIN, which must be the linked program byte for byte."""
    with open(linked, "rb") as f:
        image = f.read()[3072:]
    shutil.copy(dump, os.path.join(folder, "IMGDUMP.EXE"))
    run_dosbox(folder, ["IMGDUMP"])
    path = os.path.join(folder, "IMAGE.BIN")
    if not os.path.exists(path):
        print("FAIL the expander's test build wrote no IMAGE.BIN")
        return False
    with open(path, "rb") as f:
        expanded = f.read()
    if expanded != image:
        differ = next((i for i, (a, b) in enumerate(zip(expanded, image)) if a != b), min(len(expanded), len(image)))
        print(f"FAIL the image expanded in memory ({len(expanded)} bytes) differs from the linked one "
              f"({len(image)} bytes) from offset {differ:#x}")
        return False
    print(f"ok the expander made the linked image of {len(image)} bytes in memory")
    return True


def size_group(installer, limit):
    size = os.path.getsize(installer)
    if size > limit:
        print(f"FAIL ZEPHINST.EXE is {size} bytes, over its {limit}-byte limit")
        return False
    print(f"ok ZEPHINST.EXE is {size} bytes, {limit - size} under its {limit}-byte limit")
    return True


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--probe", required=True)
    parser.add_argument("--installer")
    parser.add_argument("--size-limit", type=int, help="the most ZEPHINST.EXE may weigh (the build's)")
    parser.add_argument("--dump", help="the expander's test build, which writes the image it expanded")
    parser.add_argument("--linked", help="the installer as linked, before it was squeezed")
    parser.add_argument("--group", required=True,
                        choices=["files", "info", "shell", "video", "label", "installer", "size", "expanded"])
    args = parser.parse_args()
    with tempfile.TemporaryDirectory(prefix="zeph_dosbox_") as folder:
        shutil.copy(args.probe, os.path.join(folder, "PROBE.EXE"))
        if args.group == "size":
            ok = size_group(args.installer, args.size_limit)
        elif args.group == "expanded":
            ok = expanded_group(args.dump, args.linked, folder)
        elif args.group == "installer":
            ok = installer_group(args.installer, folder)
        else:
            ok = {"files": files_group, "info": info_group, "shell": shell_group,
                  "video": video_group, "label": label_group}[args.group](args.probe, folder)
    sys.exit(0 if ok else 1)


if __name__ == "__main__":
    main()
