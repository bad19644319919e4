#!/usr/bin/env python3
"""Fails the build when the resident program refers to the early data.

The early data (.early_data: the strings of the early code, zephinst.ld) goes back to DOS with the
early code once the install commands begin (GiveBackEarlyCode), so no resident byte, code or data,
may point into it: a text read through such a pointer after the give-back would be whatever the
commands left there. Only the early code itself (.before_commands, .header_code) may refer to it.
A program that never gives its early code back (no reference to __early_code_start, which only
GiveBackEarlyCode uses: the test probes) keeps it all, and passes.
Reads the linked ELF's relocations (ld --emit-relocs), as check_calls.py does.
Usage: early_refs.py ELF
"""
import os
import struct
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), 'near_calls'))
from check_calls import R_386_16, R_386_32, STT_FUNC, STT_OBJECT, Elf  # noqa: E402

EARLY = ('.before_commands', '.header_code', '.early_data')
SHN_ABS = 0xFFF1


def main():
    path = sys.argv[1]
    elf = Elf(path)
    data = elf.index('.early_data')
    if data is None:
        sys.exit(f'{path}: no .early_data section: not linked with zephinst.ld')
    start, size = elf.sections[data][3], elf.sections[data][5]
    symbols = list(elf.symbols())
    owners = sorted((value, name) for name, value, _, kind, _ in symbols if kind in (STT_FUNC, STT_OBJECT))

    def owner(site):
        found = [name for value, name in owners if value <= site]
        return found[-1] if found else f'{site:04x}'

    faults, relocated, gives_back = [], 0, False
    for section, name in zip(elf.sections, elf.names):
        if section[1] != 9:  # SHT_REL
            continue
        target = elf.sections[section[7]]
        relocated += 1
        if elf.names[section[7]] in EARLY:
            continue
        for at in range(section[4], section[4] + section[5], 8):
            site, info = struct.unpack_from('<II', elf.data, at)
            kind, symbol = info & 0xFF, info >> 8
            gives_back = gives_back or symbols[symbol][0] == '__early_code_start'
            # The link's own absolute symbols (entry.S moving the early code by them) point at no text.
            if kind not in (R_386_32, R_386_16) or symbols[symbol][4] == SHN_ABS:
                continue
            where = target[4] + site - target[3]
            value = struct.unpack_from('<I' if kind == R_386_32 else '<H', elf.data, where)[0]
            if start <= value < start + size:
                faults.append(f'{owner(site)} (at {site:04x} in {elf.names[section[7]]}) refers to {value:04x} '
                              'in the early data, which the install commands get')
    if not relocated:
        sys.exit(f'{path}: no relocations: link with --emit-relocs (-Wl,-q)')
    if faults and gives_back:
        sys.exit(f'{path}: resident bytes that point into the early data:\n  ' + '\n  '.join(faults))


if __name__ == '__main__':
    main()
