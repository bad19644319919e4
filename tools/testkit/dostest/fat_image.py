"""FAT disk images for the FreeDOS runs, made and read with dosfstools and mtools.

API
---
    make_floppy(path, kb=1440)            a formatted floppy image (360, 720, 1200 or 1440 KB)
    make_hard_disk(path)                  a 32 MB disk: one FAT16 partition from sector 63, its
                                          CHS values those QEMU gives a disk of that size
    put_files(target, files)              files (DOS name -> bytes, or a str/Path naming a host
                                          file) into an image, folders made on the way
    free_bytes(target) -> int             its free clusters in bytes, as DOS counts them
    read_files(target) -> dict            every file on it by its short name: {"SUB\\FILE.TXT": b"..."},
                                          read by this module itself (FAT12 and FAT16)
    delete_files(target, names)
    check(path, offset=0) -> (ok, report) dosfsck -n: whether the file system is sound

`target` is what mtools takes after -i: a floppy image's path, or HARD_DISK_VOLUME % path for the
hard disk's partition. Names are DOS names (backslashes, upper case as written); mtools runs with
MTOOLS_NO_VFAT, so it writes short names only, as DOS does.
"""
import os
import shutil
import struct
import subprocess
import tempfile
from pathlib import Path

from .host_files import fill_folder

CYLINDERS, HEADS, SECTORS = 65, 16, 63  # QEMU's geometry for a disk of 65 x 16 x 63 sectors
PARTITION_START = 63
HARD_DISK_VOLUME = "%s@@" + str(PARTITION_START * 512)
FLOPPY_SIZES = (360, 720, 1200, 1440)
MTOOLS_ENV = dict(os.environ, MTOOLS_SKIP_CHECK="1", MTOOLS_NO_VFAT="1", MTOOLS_LOWER_CASE="0")


def _tool(name: str) -> str:
    path = shutil.which(name, path=os.environ.get("PATH", "") + ":/usr/sbin:/sbin")
    if not path:
        package = "dosfstools" if name in ("mkfs.fat", "fsck.fat") else "mtools"
        raise RuntimeError(f"{name} is not installed: the FreeDOS tests cannot run (apt-get install {package})")
    return path


def _run(command, **kwargs) -> subprocess.CompletedProcess:
    done = subprocess.run(command, capture_output=True, env=MTOOLS_ENV, **kwargs)
    if done.returncode != 0:
        raise RuntimeError(f"{' '.join(map(str, command))} failed: {(done.stderr or done.stdout).decode(errors='replace')}")
    return done


def make_floppy(path: Path, kb: int = 1440):
    if kb not in FLOPPY_SIZES:
        raise ValueError(f"a floppy of {kb} KB: expected one of {FLOPPY_SIZES}")
    _run([_tool("mkfs.fat"), "-C", str(path), str(kb)])


def _chs(lba: int) -> bytes:
    cylinder, rest = divmod(lba, HEADS * SECTORS)
    head, sector = divmod(rest, SECTORS)
    return bytes((head, (cylinder >> 2 & 0xC0) | (sector + 1), cylinder & 0xFF))


def make_hard_disk(path: Path):
    total = CYLINDERS * HEADS * SECTORS
    with open(path, "wb") as image:
        image.truncate(total * 512)
    size = total - PARTITION_START
    _run([_tool("mkfs.fat"), "-F", "16", "-h", str(PARTITION_START), "-g", f"{HEADS}/{SECTORS}",
          "--offset", str(PARTITION_START), str(path), str(size // 2)])
    # One active FAT16 partition (type 04h: under 65,536 sectors) with CHS values that match
    # QEMU's; FreeDOS refuses a partition whose CHS and LBA values disagree.
    entry = (b"\x80" + _chs(PARTITION_START) + b"\x04" + _chs(total - 1)
             + struct.pack("<II", PARTITION_START, size))
    with open(path, "r+b") as image:
        image.seek(446)
        image.write(entry + bytes(48) + b"\x55\xaa")


def put_files(target: str, files: dict):
    if not files:
        return
    with tempfile.TemporaryDirectory(prefix="dostest-files-") as staging:
        staging = Path(staging)
        fill_folder(staging, files)
        _run([_tool("mcopy"), "-s", "-o", "-i", target, *sorted(str(p) for p in staging.iterdir()), "::/"])


class _Volume:
    """A FAT12 or FAT16 volume read whole from an image: its FAT and its clusters."""

    def __init__(self, target: str):
        path, _, offset = target.partition("@@")
        with open(path, "rb") as image:
            image.seek(int(offset or 0))
            boot = image.read(512)
            sector, per_cluster, reserved, fats, root_entries, small_total, _, per_fat = struct.unpack_from(
                "<HBHBHHBH", boot, 11)
            total = small_total or struct.unpack_from("<I", boot, 32)[0]
            fat_start = reserved * sector
            self.root_start = fat_start + fats * per_fat * sector
            self.data_start = self.root_start + root_entries * 32
            self.cluster_bytes = per_cluster * sector
            self.clusters = (total * sector - self.data_start) // self.cluster_bytes
            image.seek(int(offset or 0))
            self.bytes = image.read(self.data_start + self.clusters * self.cluster_bytes)
        self.fat = self.bytes[fat_start:fat_start + per_fat * sector]

    def entry(self, cluster: int) -> int:
        if self.clusters < 4085:  # FAT12: 12 bits, packed in pairs
            pair = struct.unpack_from("<H", self.fat, cluster * 3 // 2)[0]
            return pair >> 4 if cluster & 1 else pair & 0xFFF
        return struct.unpack_from("<H", self.fat, cluster * 2)[0]

    def chain(self, cluster: int) -> bytes:
        parts, seen = [], set()
        end = 0xFF8 if self.clusters < 4085 else 0xFFF8
        while 2 <= cluster < self.clusters + 2 and cluster not in seen:
            seen.add(cluster)
            at = self.data_start + (cluster - 2) * self.cluster_bytes
            parts.append(self.bytes[at:at + self.cluster_bytes])
            cluster = self.entry(cluster)
            if cluster >= end:
                break
        return b"".join(parts)

    def free_bytes(self) -> int:
        return sum(1 for c in range(2, self.clusters + 2) if self.entry(c) == 0) * self.cluster_bytes


def free_bytes(target: str) -> int:
    """The free space DOS reports for the volume: its free clusters."""
    return _Volume(target).free_bytes()


def read_files(target: str, stamps: dict = None) -> dict:
    """Every file by its DOS short name, read straight from the image (FAT12 or FAT16); with
    `stamps`, each file's DOS date and time as its directory entry holds them, (date, time) by name."""
    volume = _Volume(target)
    chain = volume.chain
    files = {}

    def walk(entries: bytes, prefix: str):
        for at in range(0, len(entries) - 31, 32):
            entry = entries[at:at + 32]
            if entry[0] == 0:
                break
            attributes = entry[11]
            if entry[0] == 0xE5 or attributes & 0x08:  # deleted, a volume label or a long name
                continue
            base = entry[:8].rstrip(b" ").replace(b"\x05", b"\xe5", 1).decode("cp437")
            extension = entry[8:11].rstrip(b" ").decode("cp437")
            name = prefix + base + ("." + extension if extension else "")
            first = struct.unpack_from("<H", entry, 26)[0]
            if attributes & 0x10:
                if base not in (".", ".."):
                    walk(chain(first), name + "\\")
            else:
                size = struct.unpack_from("<I", entry, 28)[0]
                files[name] = chain(first)[:size]
                if stamps is not None:
                    stamps[name] = (struct.unpack_from("<H", entry, 24)[0], struct.unpack_from("<H", entry, 22)[0])

    walk(volume.bytes[volume.root_start:volume.data_start], "")
    return dict(sorted(files.items()))


def volume_label(target: str) -> str:
    """The label in the root directory, as DOS's find-first with attribute 08h gives it; '' for none."""
    volume = _Volume(target)
    root = volume.bytes[volume.root_start:volume.data_start]
    for at in range(0, len(root) - 31, 32):
        entry = root[at:at + 32]
        if entry[0] == 0:
            break
        if entry[0] != 0xE5 and entry[11] & 0x08 and entry[11] & 0x0F != 0x0F:  # not deleted, not a long name
            return entry[:11].rstrip(b" ").decode("cp437")
    return ""


def delete_files(target: str, names):
    _run([_tool("mdel"), "-i", target, *[f"::/{name.replace(chr(92), '/')}" for name in names]])


def make_folder(target: str, name: str):
    _run([_tool("mmd"), "-i", target, f"::/{name.replace(chr(92), '/')}"])


def check(path: Path, offset: int = 0):
    """(sound, report) of dosfsck -n, which reads the file system and changes nothing."""
    command = [_tool("fsck.fat"), "-n"]
    if offset:
        # fsck.fat reads a partition only from a device of its own: give it a copy of the volume.
        with tempfile.NamedTemporaryFile(prefix="dostest-volume-") as volume:
            with open(path, "rb") as image:
                image.seek(offset)
                shutil.copyfileobj(image, volume)
            volume.flush()
            done = subprocess.run(command + [volume.name], capture_output=True)
    else:
        done = subprocess.run(command + [str(path)], capture_output=True)
    report = (done.stdout + done.stderr).decode(errors="replace")
    return done.returncode == 0, report
