#!/usr/bin/env python3
"""Fails the build when code in the resident part of a .COM tool calls or jumps outside it.

The part from 100h to __resident_end stays in memory after the tool goes resident; everything
behind it (including the memcpy/memset that gcc may emit calls to) is overwritten.
Usage: check_resident.py OBJDUMP ELF
"""
import re
import subprocess
import sys


def main():
    objdump, elf = sys.argv[1], sys.argv[2]
    symbols = subprocess.run([objdump, "-t", elf], check=True, capture_output=True, text=True).stdout
    def address(name):
        match = re.search(r"^([0-9a-f]+)\s.*\s" + name + "$", symbols, re.M)
        if not match:
            sys.exit(f"{elf}: no {name} symbol")
        return int(match.group(1), 16)

    # The entry code before __resident_code runs once and may call the transient main.
    start, end = address("__resident_code"), address("__resident_end")
    listing = subprocess.run([objdump, "-d", "-M", "i8086", "-j", ".resident", elf],
                             check=True, capture_output=True, text=True).stdout
    bad = []
    for line in listing.splitlines():
        m = re.match(r"\s*([0-9a-f]+):\s+(?:[0-9a-f]{2} )+\s*(call|jmp|j[a-z]+|loop\w*)\w*\s+([0-9a-f]+)\b", line)
        if m and int(m.group(1), 16) >= start and int(m.group(3), 16) >= end:
            bad.append(line.strip())
    if bad:
        sys.exit(f"{elf}: resident code reaches transient code:\n" + "\n".join(bad))


if __name__ == "__main__":
    main()
