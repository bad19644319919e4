#!/usr/bin/env python3
"""Makes the archives the unit tests unpack, with other tools: Python's zipfile, Info-ZIP's zip, bsdtar, 7-Zip.

Usage: make_archives.py OUTDIR. Writes OUTDIR/FILES/ (the files, as they must come out) and the
archives beside it, and OUTDIR/UTF8/ with the archives of names beyond ASCII. Every byte is fixed (a seeded generator, fixed dates), so the tests can name
what they expect. Without Info-ZIP's zip, bsdtar or 7-Zip on the PATH their archives are left
out (the tests that need them say so and skip).
"""
import io
import os
import random
import shutil
import subprocess
import sys
import zipfile
import zlib
import struct

DATE = (1997, 3, 5, 12, 0, 0)


def files():
    rng = random.Random(18)
    text = b"".join(b"Line %d of the widget's notes.\r\n" % i for i in range(80))
    # Bytes of a small alphabet, with whole runs repeated from 32,000 bytes back: the compressor's
    # back-references reach across most of the 32 KB window, and the member is longer than it.
    music = bytearray()
    while len(music) < 70000:
        if len(music) >= 32000 and rng.random() < 0.5:
            music += music[len(music) - 32000:len(music) - 31500]
        else:
            music += bytes(rng.choice(b"ABCDEFGHIJKLMNOP") for _ in range(500))
    tool = bytes(rng.randrange(256) for _ in range(3000))  # hardly compresses: a stored block
    return {
        "README.TXT": text,
        "EMPTY.TXT": b"",
        "DATA/MUSIC.DAT": bytes(music),
        "DATA/SUB/TOOL.EXE": tool,
    }


class Unseekable(io.RawIOBase):
    """A stream zipfile cannot seek in: it writes a data descriptor behind every member."""

    def __init__(self, target):
        self.target = target

    def writable(self):
        return True

    def write(self, data):
        self.target.write(data)
        return len(data)


def with_zipfile(path, members, method, stream=False):
    target = open(path, "wb")
    sink = Unseekable(target) if stream else target
    with zipfile.ZipFile(sink, "w") as archive:
        for folder in ("DATA/", "DATA/SUB/"):
            archive.writestr(zipfile.ZipInfo(folder, DATE), b"")
        for name, data in members.items():
            info = zipfile.ZipInfo(name, DATE)
            info.compress_type = method
            archive.writestr(info, data, compresslevel=9 if method == zipfile.ZIP_DEFLATED else None)
    target.close()


# Names beyond ASCII, each with a character of code page 437's upper half: the tools mark them UTF-8.
UTF8_NAMES = {"CAF\u00e9.TXT": b"cafe", "\u00dcBER/\u00f1.TXT": b"uber", "STRA\u00dfE.TXT": b"strasse",
              "\u00a35.TXT": b"pound", "\u2551BOX.TXT": b"box", "\u03a3IGMA.TXT": b"sigma"}


def with_utf8_names(out, folder):
    """UTF8PY.ZIP, UTF8TAR.ZIP and UTF87Z.ZIP of UTF8_NAMES (bsdtar and 7-Zip where they are there)."""
    for name, data in UTF8_NAMES.items():
        path = os.path.join(folder, *name.split("/"))
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as f:
            f.write(data)
    with zipfile.ZipFile(os.path.join(out, "UTF8PY.ZIP"), "w") as archive:
        for name, data in UTF8_NAMES.items():
            archive.writestr(zipfile.ZipInfo(name, DATE), data)
    # bsdtar marks names UTF-8 only under a UTF-8 locale.
    utf8 = dict(os.environ, LC_ALL="C.UTF-8")
    if shutil.which("bsdtar"):
        made = os.path.abspath(os.path.join(out, "utf8tar.zip"))
        subprocess.run(["bsdtar", "-a", "-cf", made, "."], cwd=folder, check=True, env=utf8)
        os.replace(made, os.path.join(out, "UTF8TAR.ZIP"))
    sevenzip = shutil.which("7zz") or shutil.which("7z")
    if sevenzip:
        subprocess.run([sevenzip, "a", "-tzip", "-bso0", "-bsp0", os.path.abspath(os.path.join(out, "UTF87Z.ZIP")), "."],
                       cwd=folder, check=True, env=utf8)


def with_infozip(path, folder, options, comment=None):
    if os.path.exists(path):
        os.remove(path)
    subprocess.run(["zip", "-q", "-X", "-r"] + options + [os.path.abspath(path), "."], cwd=folder, check=True)
    if comment is not None:
        subprocess.run(["zip", "-q", "-z", os.path.abspath(path)], input=comment, check=True)


def with_flushes(path, name, parts):
    """One member deflated part by part with a full flush behind each: every part's blocks end
    there, an empty stored block follows, and a part that does not compress is a stored block in
    the stream's middle."""
    compress = zlib.compressobj(9, zlib.DEFLATED, -15)
    packed = b"".join(compress.compress(part) + compress.flush(zlib.Z_FULL_FLUSH) for part in parts)
    packed += compress.flush()
    data = b"".join(parts)
    fields = struct.pack("<HHHHIII", 0, 8, 0, 0x2165, zlib.crc32(data), len(packed), len(data))
    local = struct.pack("<IH", 0x04034B50, 20) + fields + struct.pack("<HH", len(name), 0) + name + packed
    central = struct.pack("<IHH", 0x02014B50, 20, 20) + fields + struct.pack("<HHHHHII", len(name), 0, 0, 0, 0, 0, 0)
    central += name
    end = struct.pack("<IHHHHIIH", 0x06054B50, 0, 0, 1, 1, len(central), len(local), 0)
    with open(path, "wb") as f:
        f.write(local + central + end)
    return data


def main():
    out = sys.argv[1]
    shutil.rmtree(out, ignore_errors=True)
    folder = os.path.join(out, "FILES")
    members = files()
    for name, data in members.items():
        path = os.path.join(folder, *name.split("/"))
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as f:
            f.write(data)
        os.utime(path, (860241600, 860241600))
    with_zipfile(os.path.join(out, "PYDEFL.ZIP"), members, zipfile.ZIP_DEFLATED)
    with_zipfile(os.path.join(out, "PYSTORE.ZIP"), members, zipfile.ZIP_STORED)
    with_zipfile(os.path.join(out, "PYDESC.ZIP"), members, zipfile.ZIP_DEFLATED, stream=True)
    # Text, then bytes that do not compress across several of the reader's 4 KB input blocks,
    # then text again.
    rng = random.Random(5)
    mixed = with_flushes(os.path.join(out, "FLUSHED.ZIP"), b"MIXED.BIN",
                         [members["README.TXT"], bytes(rng.randrange(256) for _ in range(9000)), members["README.TXT"]])
    with open(os.path.join(out, "MIXED.BIN"), "wb") as f:
        f.write(mixed)
    if shutil.which("zip"):
        with_infozip(os.path.join(out, "INFOZIP.ZIP"), folder, ["-9"], comment=b"Acme Widget 1.0, disk 1\n")
        with_infozip(os.path.join(out, "INFOZIP0.ZIP"), folder, ["-0"])
        with_infozip(os.path.join(out, "FAST.ZIP"), folder, ["-1"])
        with_infozip(os.path.join(out, "CRYPT.ZIP"), folder, ["-P", "secret"])
        # ZIP64's records forced on an archive whose sizes fit.
        with_infozip(os.path.join(out, "ZIP64.ZIP"), folder, ["-fz"])
        # Split in two parts (stored, so that the files pass the least part of 64 KB) with ZIP64's
        # records: SPLIT64.Z01 and SPLIT64.ZIP.
        first = os.path.join(out, "SPLIT64.z01")
        if os.path.exists(first):
            os.remove(first)
        with_infozip(os.path.join(out, "SPLIT64.ZIP"), folder, ["-0", "-fz", "-s", "64k"])
        os.replace(first, os.path.join(out, "SPLIT64.Z01"))
    # bsdtar -a writes every name behind "./" (and "./" itself), with data descriptors.
    # (-a reads the format from the suffix, in lower case only.)
    if shutil.which("bsdtar"):
        made = os.path.abspath(os.path.join(out, "bsdtar.zip"))
        subprocess.run(["bsdtar", "-a", "-cf", made, "."], cwd=folder, check=True)
        os.replace(made, os.path.join(out, "BSDTAR.ZIP"))
    sevenzip = shutil.which("7zz") or shutil.which("7z")
    if sevenzip:
        subprocess.run([sevenzip, "a", "-tzip", "-bso0", "-bsp0", os.path.abspath(os.path.join(out, "7ZIP.ZIP")), "."],
                       cwd=folder, check=True)
    with_utf8_names(out, os.path.join(out, "UTF8"))


if __name__ == "__main__":
    main()
