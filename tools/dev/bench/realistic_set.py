"""A realistic program folder for the benchmarks, always the same bytes: an EXE and its overlay,
text (a manual, a read-me), data (levels, tables) and sound samples; about 1.5 MB in 16 files."""
import math
import random
import zlib


def _exe(size, seed):
    # Code-like: short runs drawn from a few dozen opcodes, with operands between them.
    rng = random.Random(seed)
    opcodes = bytes(rng.randrange(256) for _ in range(40))
    out = bytearray(b"MZ" + bytes(30))
    while len(out) < size:
        out += bytes(rng.choice(opcodes) for _ in range(rng.randrange(1, 6))) + rng.randbytes(rng.randrange(0, 3))
    return bytes(out[:size])


def _text(size, seed):
    rng = random.Random(seed)
    words = ("the", "castle", "door", "key", "north", "dragon", "gold", "you", "see", "a", "torch", "room", "press",
             "enter", "to", "open", "level", "score", "sword", "of", "and", "is", "here", "map")
    out, length = [], 0
    while length < size:
        out.append(" ".join(rng.choice(words) for _ in range(rng.randrange(4, 14))).capitalize() + ".\r\n")
        length += len(out[-1])
    return "".join(out).encode()[:size]


def _data(size, seed):
    rng = random.Random(seed)
    return bytes((i % 16) * 4 + rng.randrange(4) if i % 7 else rng.randrange(256) for i in range(size))


def _sound(size, seed):
    # 8-bit samples: a few tones with noise, as a digitised effect is.
    rng = random.Random(seed)
    return bytes(int(128 + 60 * math.sin(i / (3 + seed)) + 30 * math.sin(i / 17) + rng.randrange(-8, 9)) & 0xFF
                 for i in range(size))


def realistic_set(round: int = 0) -> dict:
    """DOS name -> bytes; another `round` gives the same kinds and sizes from other seeds."""
    s = 1000 * round
    files = {"GAME.EXE": _exe(310_000, 1 + s), "GAME.OVL": _exe(180_000, 2 + s), "README.TXT": _text(12_000, 3 + s),
             "MANUAL.TXT": _text(140_000, 4 + s), "SETUP.CFG": _text(600, 5 + s)}
    for n in range(1, 7):
        files[f"DATA\\LEVEL{n}.DAT"] = _data(70_000, 10 + n + s)
    files["DATA\\TABLES.DAT"] = _data(60_000, 20 + s)
    for n, name in enumerate(("INTRO", "BATTLE", "DOOR", "WIN")):
        files[f"SOUND\\{name}.VOC"] = _sound(90_000, 30 + n + s)
    return files


def _deflated_size(data) -> int:
    packer = zlib.compressobj(9, zlib.DEFLATED, -15)
    return len(packer.compress(data) + packer.flush())


def floppy_set(kind: str, room: int) -> dict:
    """One floppy's worth, as deflated members of one ZIP archive at level 9: files added while
    the archive stays within `room` bytes. kind "mix": the realistic set again and again (each
    round with seeds of its own, in a folder of its own); "text": manuals of 400,000 bytes each."""
    files, packed = {}, 22  # the end record
    for round in range(100):
        if kind == "mix":
            batch = {name: data for name, data in realistic_set(round).items()}
        else:
            batch = {f"MANUAL{round + 1:02d}.TXT": _text(400_000, 100 + round)}
        for name, data in batch.items():
            name = name if not round or kind != "mix" else f"PART{round + 1}\\{name}"
            cost = _deflated_size(data) + 30 + 46 + 2 * len(name)
            if packed + cost > room:
                return files
            files[name] = data
            packed += cost
    return files
