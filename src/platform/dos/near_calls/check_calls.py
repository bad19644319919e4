#!/usr/bin/env python3
"""Fails the build when a call in a linked real-mode program does not match its callee's return.

A 16-bit near call (CALL rel16) pushes a 2-byte return address, which only RET pops; a call
with the 32-bit prefix (calll) pushes 4 bytes, which only retl pops. near_calls.py decides which
is which per function; this reads the linked program back (disassembled as 16-bit code) and
checks, with a tail jump handing its function's return address on to the function it enters:
  - every direct call reaches the start of a function whose returns are all of the call's kind;
  - no function returns both ways, and none pops stack arguments with a 16-bit RET n (gcc
    counted them from a 4-byte return address);
  - every function whose address is taken (an absolute relocation to its start: a table, a
    handler) returns far or with IRET, and every call through a pointer is a 32-bit one.
The ELF must keep its relocations (ld --emit-relocs). Data in .text is marked with a symbol
of type object and skipped.
Usage: check_calls.py OBJDUMP ELF
"""
import bisect
import re
import struct
import subprocess
import sys

R_386_32, R_386_16 = 1, 20
STT_OBJECT, STT_FUNC, STT_SECTION, STT_FILE = 1, 2, 3, 4
INSTRUCTION = re.compile(r'^\s*([0-9a-f]+):\s+(?:[0-9a-f]{2} )+\s*([a-z][\w.]*)\s*(.*)$')
TARGET = re.compile(r'^([0-9a-f]+)\b')
JUMP = re.compile(r'^(j[a-z]*|loop\w*)$')
RETURNS = {'ret': 'near', 'retw': 'near', 'retl': 'far', 'iret': 'iret', 'iretw': 'iret',
           'lret': 'lret', 'lretw': 'lret', 'lretl': 'lret'}
CALL_KIND = {'call': 'near', 'callw': 'near', 'calll': 'far'}


class Elf:
    """The sections, symbols and relocations of an ELF32 file, as far as this check needs them."""

    def __init__(self, path):
        self.data = open(path, 'rb').read()
        if self.data[:4] != b'\x7fELF' or self.data[4] != 1:
            sys.exit(f'{path}: not an ELF32 file')
        shoff, = struct.unpack_from('<I', self.data, 0x20)
        shentsize, shnum, shstrndx = struct.unpack_from('<HHH', self.data, 0x2E)
        self.sections = [struct.unpack_from('<IIIIIIIIII', self.data, shoff + i * shentsize) for i in range(shnum)]
        names = self.sections[shstrndx]
        self.names = [self.string(names, s[0]) for s in self.sections]

    def string(self, table, offset):
        start = table[4] + offset
        return self.data[start:self.data.index(b'\0', start)].decode()

    def index(self, name):
        return self.names.index(name) if name in self.names else None

    def symbols(self):
        """(name, value, size, type, section index) of every symbol."""
        symtab = self.sections[self.index('.symtab')]
        strtab = self.sections[symtab[6]]
        for at in range(symtab[4], symtab[4] + symtab[5], 16):
            name, value, size, info, _, shndx = struct.unpack_from('<IIIBBH', self.data, at)
            yield self.string(strtab, name), value, size, info & 0xF, shndx

    def absolute_references(self):
        """(site, value, symbol's section) of every R_386_32 and R_386_16 relocation, the value as linked."""
        if not hasattr(self, '_references'):
            self._references = list(self._absolute_references())
        return self._references

    def _absolute_references(self):
        symbols = list(self.symbols())
        for section, name in zip(self.sections, self.names):
            if section[1] != 9:  # SHT_REL
                continue
            target = self.sections[section[7]]
            for at in range(section[4], section[4] + section[5], 8):
                site, info = struct.unpack_from('<II', self.data, at)
                kind, symbol = info & 0xFF, info >> 8
                if kind not in (R_386_32, R_386_16):
                    continue
                where = target[4] + site - target[3]
                value = struct.unpack_from('<I' if kind == R_386_32 else '<H', self.data, where)[0]
                yield site, value, symbols[symbol][4]


def main():
    objdump, path = sys.argv[1], sys.argv[2]
    elf = Elf(path)
    # The load image's code, the early code moved behind the stack at entry and the code kept in
    # the header (read in at start-up): one segment.
    code = [name for name in ('.text', '.before_commands', '.header_code') if elf.index(name) is not None]
    text = {elf.index(name) for name in code}
    if not any(elf.names[s[7]] == '.text' for s in elf.sections if s[1] == 9):
        sys.exit(f'{path}: no relocations for .text: link with --emit-relocs (-Wl,-q)')
    names, data = {}, []
    for name, value, size, kind, shndx in elf.symbols():
        if shndx not in text or kind in (STT_SECTION, STT_FILE) or not name:
            continue
        if kind == STT_OBJECT:
            data.append((value, value + size))
        else:
            names.setdefault(value, []).append(name)
    starts = sorted(names)
    bounds = sorted(set(starts) | {a for a, _ in data} | {b for _, b in data})
    label = {a: '/'.join(sorted(n)) for a, n in names.items()}

    def function_at(address):
        """The start of the function whose code holds address; None in data or past the end."""
        i = bisect.bisect_right(starts, address)
        if not i:
            return None
        start = starts[i - 1]
        j = bisect.bisect_right(bounds, start)
        return start if j == len(bounds) or address < bounds[j] else None

    listing = subprocess.run([objdump, '-d', '-z', '-M', 'i8086'] + [f'-j{name}' for name in code] + [path],
                             check=True, capture_output=True, text=True).stdout
    returns = {start: set() for start in starts}
    where = {}  # (function, kind) -> the first return of that kind
    tails, calls, faults = [], [], []
    for line in listing.splitlines():
        m = INSTRUCTION.match(line)
        if not m:
            continue
        address, mnemonic, operands = int(m.group(1), 16), m.group(2), m.group(3).split('#')[0].strip()
        fn = function_at(address)
        if fn is None:
            continue
        at = f'{address:04x} in {label[fn]}'
        if mnemonic in RETURNS:
            kind = RETURNS[mnemonic]
            returns[fn].add(kind)
            where.setdefault((fn, kind), f'{mnemonic} at {address:04x}')
            if kind == 'near' and operands.startswith('$'):
                faults.append(f'{at}: {mnemonic} {operands} pops stack arguments that gcc counted '
                              'from a 4-byte return address')
        elif mnemonic in CALL_KIND or mnemonic.startswith('lcall'):
            if operands.startswith('*'):
                if mnemonic != 'calll':
                    faults.append(f'{at}: {mnemonic} {operands}: a call through a pointer must push a '
                                  '4-byte return address (the functions it can reach return far)')
                continue
            target = TARGET.match(operands)
            if not target or mnemonic not in CALL_KIND:
                faults.append(f'{at}: {mnemonic} {operands}: a call this check cannot follow')
                continue
            calls.append((at, CALL_KIND[mnemonic], int(target.group(1), 16)))
        elif JUMP.match(mnemonic):
            if operands.startswith('*'):
                # A jump table of the function's own labels, or a tail call through a pointer.
                if not jump_table(elf, address, fn, function_at):
                    returns[fn].add('far')
                    where.setdefault((fn, 'far'), f'a jump through a pointer at {address:04x}')
                continue
            target = TARGET.match(operands)
            if target and function_at(int(target.group(1), 16)) != fn:
                tails.append((at, fn, int(target.group(1), 16)))

    for at, fn, target in tails:
        if target not in returns:
            faults.append(f'{at}: jumps to {target:04x}, not the start of a function')
    for at, _, target in calls:
        if target not in returns:
            faults.append(f'{at}: calls {target:04x}, not the start of a function')
    tails = [(fn, target) for _, fn, target in tails if target in returns]

    # A tail jump returns to its function's caller with the returns of the function it enters.
    changed = True
    while changed:
        changed = False
        for fn, target in tails:
            if not returns[target] <= returns[fn]:
                for kind in returns[target] - returns[fn]:
                    where.setdefault((fn, kind), f'through its tail jump to {label[target]}')
                returns[fn] |= returns[target]
                changed = True

    def how(fn):
        return ', '.join(f'{kind} ({where[(fn, kind)]})' for kind in sorted(returns[fn]))

    for fn in starts:
        if len(returns[fn]) > 1:
            faults.append(f'{label[fn]} returns more than one way: {how(fn)}')
    for at, kind, target in calls:
        if target in returns and returns[target] - {kind}:
            faults.append(f'{at}: a {kind} call to {label[target]}, which returns {how(target)}')
    for site, value, section in elf.absolute_references():
        if section in text and value in returns and returns[value] - {'far', 'iret'}:
            faults.append(f'the address of {label[value]} is taken (at {site:04x}): it is reached '
                          f'through a pointer or a vector, but returns {how(value)}')
    if faults:
        sys.exit(f'{path}: calls that do not match their returns:\n  ' + '\n  '.join(faults))


def jump_table(elf, address, fn, function_at):
    """True when the indirect jump at address reads a table of fn's own labels (a switch)."""
    tables = {}
    for site, value, _ in elf.absolute_references():
        tables.setdefault(site, value)
    # The table's address is the relocated operand inside the instruction (its first 8 bytes).
    table = next((value for site, value in tables.items() if address <= site < address + 8), None)
    return table in tables and function_at(tables[table]) == fn


if __name__ == '__main__':
    main()
