"""A compressed game package for the UNPACK and INSERT end-to-end tests: deterministic member files,
ZIP archives made by Python's zipfile (deflated) and by Info-ZIP's zip, labelled floppy images,
and the installer configured with a ConfigurationFile by zephpack."""
import io
import os
import random
import shutil
import subprocess
import tempfile
import zipfile
from pathlib import Path

from dostest import fat_image
from freedos_package import config, packed_installer

HEADER = ("@AUTHOR@ Acme Software", "@TITLE@Acme Game 1.0", "@TYPE@HD", "@SIZE@1000", "@DEST@\\GAME\\",
          "@BYPASS@TRUE")
AUTHOR = " Acme Software"
READY = "Press Enter when ready, or Escape to abort"
INSERT_DISK2 = "Insert disk DISK2 in drive "


def exe_like(size: int, seed: int) -> bytes:
    """An MZ header, then code-like bytes: short runs of a few opcodes and random operands."""
    rng = random.Random(seed)
    opcodes = bytes(rng.randrange(256) for _ in range(24))
    body = bytearray(b"MZ" + bytes(30))
    while len(body) < size:
        body += bytes(rng.choice(opcodes) for _ in range(rng.randrange(1, 6)))
        body += rng.randbytes(rng.randrange(0, 3))
    return bytes(body[:size])


def text_like(size: int, seed: int) -> bytes:
    rng = random.Random(seed)
    words = ["the", "castle", "door", "key", "north", "dragon", "gold", "you", "see", "a", "torch", "room"]
    lines = []
    while sum(map(len, lines)) < size:
        lines.append(" ".join(rng.choice(words) for _ in range(rng.randrange(4, 12))).capitalize() + ".\r\n")
    return "".join(lines).encode()[:size]


def data_like(size: int, seed: int) -> bytes:
    """Records of small numbers with some noise: levels, maps, tables."""
    rng = random.Random(seed)
    return bytes((i % 16) * 4 + rng.randrange(4) if i % 7 else rng.randrange(256) for i in range(size))


# The members, by the names they have in their archives (folders with "/").
GAME = {"GAME.EXE": exe_like(60_000, 1), "README.TXT": text_like(9_000, 2),
        "DATA/LEVELS.DAT": data_like(40_000, 3), "DATA/MAPS/MAP1.DAT": data_like(12_000, 4)}
MUSIC = {"MUSIC/THEME.MID": data_like(30_000, 5), "MUSIC/BATTLE.MID": data_like(25_000, 6)}


def zip_deflated(members: dict) -> bytes:
    """An archive made by Python's zipfile, every member deflated."""
    out = io.BytesIO()
    with zipfile.ZipFile(out, "w", zipfile.ZIP_DEFLATED) as archive:
        for name, data in members.items():
            archive.writestr(name, data)
    return out.getvalue()


def zip_info_zip(members: dict) -> bytes:
    """An archive made by Info-ZIP's `zip -r -9` from a folder tree (with its folder entries)."""
    if not shutil.which("zip"):
        raise RuntimeError("zip is not installed: the archive of another archiver cannot be made (apt-get install zip)")
    with tempfile.TemporaryDirectory() as folder:
        for name, data in members.items():
            path = Path(folder, name)
            path.parent.mkdir(parents=True, exist_ok=True)
            path.write_bytes(data)
        tops = sorted({name.split("/")[0] for name in members})
        subprocess.run(["zip", "-q", "-r", "-9", "-X", "OUT.ZIP", *tops], cwd=folder, check=True)
        return Path(folder, "OUT.ZIP").read_bytes()


def member_data_offset(archive: bytes, name: str) -> tuple:
    """Where a member's packed data starts in the archive, and its packed length."""
    info = zipfile.ZipFile(io.BytesIO(archive)).getinfo(name)
    start = info.header_offset
    name_length = int.from_bytes(archive[start + 26:start + 28], "little")
    extra_length = int.from_bytes(archive[start + 28:start + 30], "little")
    return start + 30 + name_length + extra_length, info.compress_size


def damaged(archive: bytes, name: str) -> bytes:
    """The archive with one byte of the member's packed data changed, in the middle."""
    offset, length = member_data_offset(archive, name)
    copy = bytearray(archive)
    copy[offset + length // 2] ^= 0x55
    return bytes(copy)


def installed(folder: str, members: dict) -> dict:
    """The files the members become under folder, by DOS name."""
    return {folder + name.replace("/", "\\"): data for name, data in members.items()}


def installer(*commands: str) -> bytes:
    return packed_installer(config(*HEADER, *commands))


def floppy_image(path: Path, label: str, files: dict, kb: int = 1440) -> Path:
    """A formatted floppy image with that volume label and those files (DOS name -> bytes)."""
    fat_image.make_floppy(path, kb)
    subprocess.run(["mlabel", "-i", str(path), "::" + label], check=True, capture_output=True,
                   env=dict(os.environ, MTOOLS_SKIP_CHECK="1", MTOOLS_NO_VFAT="1"))
    fat_image.put_files(str(path), files)
    return path
