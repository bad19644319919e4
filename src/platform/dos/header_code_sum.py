#!/usr/bin/env python3
"""Writes the RotatingSum of a linked real-mode program's header code into its load image, where
start-up compares it with the bytes it read (src/core/bytes.h has the same sum, src/run/own_package.cpp
the check): header_code_sum.py NM ELF EXE. The symbols come from the link (zephinst.ld)."""
import subprocess
import sys


def symbols(nm: str, elf: str) -> dict:
    found = {}
    for line in subprocess.run([nm, elf], capture_output=True, text=True, check=True).stdout.splitlines():
        parts = line.split()
        if len(parts) == 3:
            found[parts[2]] = int(parts[0], 16)
    return found


def rotating_sum(data: bytes) -> int:
    total = 0
    for byte in data:
        total = ((total << 1 | total >> 15) + byte) & 0xFFFF
    return total


def main():
    nm, elf, exe = sys.argv[1:4]
    found = symbols(nm, elf)
    start, count = found["__header_code_offset"], found["__header_code_bytes"]
    at = found["HEADER_BYTES"] + found["__header_code_sum"]  # the load image follows the header
    with open(exe, "r+b") as f:
        image = bytearray(f.read())
        if image[at:at + 2] != b"\0\0":
            sys.exit(f"{exe}: the header code's sum is not where the link left room for it")
        image[at:at + 2] = rotating_sum(image[start:start + count]).to_bytes(2, "little")
        f.seek(0)
        f.write(image)


if __name__ == "__main__":
    main()
