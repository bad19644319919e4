#!/usr/bin/env python3
"""Shows how the QEMU of the FreeDOS tests runs a near branch whose 16-bit target wraps around the
end or the start of the 64 KB segment (prints what it finds, asserts nothing). A real 386 and DOSBox
cut the IP to 16 bits; QEMU 7.2 ran such branches 64 KB off, which is why the linker keeps all of
the installer's code in the segment's first 32 KB (docs/hardening.md, "The header code").

Four small .COM programs, one branch each, run one after the other on FreeDOS in QEMU (the test
kit's machine): a JMP and a CALL forward past FFFFh to 005Ch, and backward past 0 to FF00h. Each
prints "wrapped right" when the branch lands where a 386 lands; a forward one that lands 64 KB
too far runs a marker placed there and prints "ran 64 KB off"; a backward one that lands 64 KB
too low runs what lies below the program (DOS's own memory), which shows as a crash or a hang.

Usage: tools/dev/qemu_branch_wrap.py [build dir]"""
import os
import struct
import sys
from pathlib import Path

ROOT = Path(__file__).resolve().parents[2]
sys.path.insert(0, str(ROOT / "tools" / "testkit"))
from dostest import Drive, OnScreen  # noqa: E402
from dostest import freedos  # noqa: E402

FLAG, RIGHT, OFF, MARKER, GOOD = 0x0200, 0x0210, 0x0230, 0x0250, 0x0140


def program(opcode: int, site: int, target: int) -> bytes:
    image = bytearray(0x10000)

    def put(at, data):
        image[at:at + len(data)] = data
    put(RIGHT, b"wrapped right\r\n$")
    put(OFF, b"ran 64 KB off\r\n$")
    # The marker: flag = 1, then on to the end as the right target does.
    marker = bytes([0x2E, 0xC6, 0x06]) + struct.pack("<H", FLAG) + bytes([0x01, 0x68]) + struct.pack("<H", GOOD) + b"\xC3"
    put(MARKER, marker)
    code = bytearray([0xBC, 0x00, 0x80])                                    # mov sp, 8000h
    code += bytes([0xC6, 0x06]) + struct.pack("<H", FLAG) + b"\x00"         # flag = 0
    goto_good = bytes([0x68]) + struct.pack("<H", GOOD) + b"\xC3"          # push GOOD; ret
    if target < 0x100:  # the right target lies in the PSP: written there at run time
        for i, byte in enumerate(goto_good):
            code += bytes([0xC6, 0x06]) + struct.pack("<H", target + i) + bytes([byte])
        # The marker where the unwrapped target lands, 64 KB on: CS+1000h:target.
        code += bytes([0x8C, 0xC8, 0x05, 0x00, 0x10, 0x8E, 0xC0, 0xBF]) + struct.pack("<H", target)
        code += bytes([0xBE]) + struct.pack("<H", MARKER) + bytes([0xB9, len(marker), 0x00, 0xF3, 0xA4])
    else:
        put(target, goto_good)
    code += bytes([0x68]) + struct.pack("<H", site) + b"\xC3"               # on to the branch, unwrapped
    put(0x100, code)
    put(site, bytes([opcode]) + struct.pack("<H", (target - (site + 3)) & 0xFFFF))
    put(GOOD, bytes([0x80, 0x3E]) + struct.pack("<H", FLAG) + bytes([0x00, 0x75, 0x09, 0xBA]) + struct.pack("<H", RIGHT)
        + bytes([0xB4, 0x09, 0xCD, 0x21, 0xEB, 0x07, 0xBA]) + struct.pack("<H", OFF)
        + bytes([0xB4, 0x09, 0xCD, 0x21, 0xB8, 0x00, 0x4C, 0xCD, 0x21]))
    return bytes(image[0x100:0xFF10])


CASES = [("JMP forward past FFFFh", "JMPFWD", 0xE9, 0xFF00, 0x005C),
         ("CALL forward past FFFFh", "CALLFWD", 0xE8, 0xFF00, 0x005C),
         ("JMP backward past 0", "JMPBACK", 0xE9, 0x0180, 0xFF00),
         ("CALL backward past 0", "CALLBACK", 0xE8, 0x0180, 0xFF00)]


def main():
    build = Path(sys.argv[1] if len(sys.argv) > 1 else ROOT / "build").resolve()
    reason = freedos.missing_image_reason()
    if reason:
        sys.exit(reason)
    os.environ.setdefault("TESTKIT_BIN", str(build / "testkit"))
    for what, name, opcode, site, target in CASES:
        # One machine each: a branch that lands in DOS's memory may leave it unusable.
        result = freedos.run_freedos([OnScreen(name)], timeout=30,
                                     drives=[Drive("c", files={name + ".COM": program(opcode, site, target)})])
        screen = result.end_screens[0] or result.last_screen
        shown = [row.rstrip() for row in screen.text_rows() if row.strip()] if screen else []
        said = next((row for row in shown if "wrapped right" in row or "64 KB off" in row or "Invalid" in row),
                    "no end (a hang)" if result.timed_out else " | ".join(shown[-2:]))
        print(f"{what:24} {site:04X}h -> {target:04X}h: {said}")


if __name__ == "__main__":
    main()
