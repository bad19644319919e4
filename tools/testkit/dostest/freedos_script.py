"""The key script of a FreeDOS run: the DOSBox kit's items plus waits, floppy changes and pauses,
checked and turned into (kind, argument) items before a machine starts.

API
---
    Keys().wait("text", times=1).snap().key("Enter").text("C:\\X").swap("disk2").eject().idle(2.5)
    items(keys) -> [("WAIT", ("text", 1)), ("SNAP", None), ("KEY", ["ret"]), ("TEXT", [...]),
                    ("SWAP", (1, "disk2")), ("EJECT", (1, "")), ("IDLE", 2.5)]
    describe_item(kind, argument) -> "WAIT text", "KEY ret", "SWAP B: disk2", ...

Keys and characters become QEMU sendkey names (sendkeys.py); raw AX items and unknown names
raise ValueError.
"""
from .harness import Keys as DosboxKeys
from .sendkeys import sendkey_name, text_keys


class Keys(DosboxKeys):
    """The key script of a FreeDOS run: the DOSBox kit's items, and waits and floppy changes."""

    def wait(self, text: str, times: int = 1):
        if not text or "\n" in text or "|" in text:
            raise ValueError(f"wait() needs one line of screen text without |, not {text!r}")
        self._lines.append(f"WAIT {text}" if times == 1 else f"WAIT {text}|{times}")
        return self

    def swap(self, floppy: str, drive: str = "b"):
        self._lines.append(f"SWAP {_unit(drive)} {floppy}")
        return self

    def eject(self, drive: str = "b"):
        self._lines.append(f"EJECT {_unit(drive)}")
        return self

    def idle(self, seconds: float):
        self._lines.append(f"IDLE {float(seconds):g}")
        return self


def _unit(drive: str) -> int:
    letter = drive.rstrip(":").lower()
    if letter not in ("a", "b"):
        raise ValueError(f"drive {drive!r}: only floppy drives A: and B: change disks")
    return "ab".index(letter)


def items(keys) -> list:
    """(kind, argument) pairs of a key script, checked before the machine starts."""
    items = []
    for line in str(keys or Keys()).split("\r\n"):
        if not line.strip() or line.lstrip().startswith("#"):
            continue
        kind, _, rest = line.partition(" ")
        kind = kind.upper()
        if kind == "SNAP":
            items.append(("SNAP", None))
        elif kind == "KEY":
            items.append(("KEY", [sendkey_name(rest.strip())]))
        elif kind == "TEXT":
            items.append(("TEXT", text_keys(rest)))
        elif kind == "WAIT":
            text, _, times = rest.partition("|")
            items.append(("WAIT", (text, int(times or 1))))
        elif kind in ("SWAP", "EJECT"):
            unit, _, floppy = rest.partition(" ")
            items.append((kind, (int(unit), floppy)))
        elif kind == "IDLE":
            items.append(("IDLE", float(rest)))
        elif kind == "AX":
            raise ValueError(f"key script item {line!r}: a raw INT 16h value cannot be typed on FreeDOS")
        else:
            raise ValueError(f"key script item {line!r}: unknown")
    return items


def describe_item(kind: str, argument) -> str:
    if kind in ("KEY", "TEXT"):
        return f"{kind} {' '.join(argument)}"
    if kind in ("SWAP", "EJECT"):
        return f"{kind} {'AB'[argument[0]]}: {argument[1]}".rstrip()
    if kind == "WAIT":
        return f"WAIT {argument[0]}" + (f" ({argument[1]} times)" if argument[1] > 1 else "")
    return f"{kind} {argument}" if argument is not None else kind
