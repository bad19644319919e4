"""A realistic program folder for the benchmarks, always the same bytes: an EXE and its overlay,
text (a manual, a read-me), data (levels, tables) and sound samples; about 1.5 MB in 16 files."""
import math
import random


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
    out = []
    while sum(map(len, out)) < size:
        out.append(" ".join(rng.choice(words) for _ in range(rng.randrange(4, 14))).capitalize() + ".\r\n")
    return "".join(out).encode()[:size]


def _data(size, seed):
    rng = random.Random(seed)
    return bytes((i % 16) * 4 + rng.randrange(4) if i % 7 else rng.randrange(256) for i in range(size))


def _sound(size, seed):
    # 8-bit samples: a few tones with noise, as a digitised effect is.
    rng = random.Random(seed)
    return bytes(int(128 + 60 * math.sin(i / (3 + seed)) + 30 * math.sin(i / 17) + rng.randrange(-8, 9)) & 0xFF
                 for i in range(size))


def realistic_set() -> dict:
    """DOS name -> bytes."""
    files = {"GAME.EXE": _exe(310_000, 1), "GAME.OVL": _exe(180_000, 2), "README.TXT": _text(12_000, 3),
             "MANUAL.TXT": _text(140_000, 4), "SETUP.CFG": _text(600, 5)}
    for n in range(1, 7):
        files[f"DATA\\LEVEL{n}.DAT"] = _data(70_000, 10 + n)
    files["DATA\\TABLES.DAT"] = _data(60_000, 20)
    for n, name in enumerate(("INTRO", "BATTLE", "DOOR", "WIN")):
        files[f"SOUND\\{name}.VOC"] = _sound(90_000, 30 + n)
    return files
