#!/usr/bin/env python3
"""Near calls for the real-mode build: rewrites g++'s .code16gcc assembly so that calls
between the program's own functions push a 16-bit return address (CALL rel16, 3 bytes, and
RET, 1 byte) instead of the 32-bit one .code16gcc gives every call (6 and 2 bytes).

That is only sound for a function that never finds its arguments on the stack (gcc counts
stack arguments from a 4-byte return address) and that is reached only through direct calls
in this file. So a function keeps the 32-bit call and return when it
  - pops stack arguments (RET n: with -mrtd every function with stack arguments does),
  - is global (entry code or another file may call it),
  - has its address taken (a table of stages, a handler), or
  - shares a tail call (a jump to a function) with one that keeps it, or tail-calls code
    that is not in this file (the assembly routines return far).
Everything else, and every call to it, becomes near.
usage: near_calls.py input.s output.s
"""
import re
import sys

FUNCTION = re.compile(r'^\s*\.type\s+([\w.$]+),\s*@function')
GLOBAL = re.compile(r'^\s*\.globl\s+([\w.$]+)')
LABEL = re.compile(r'^([\w.$]+):')
CALL_OR_JUMP = re.compile(r'^(\s*)(call|j[a-z]+)(\s+)([\w.$]+)\s*$')
RET = re.compile(r'^(\s*)ret(\s*(\$\w+)?)\s*$')
ALIAS = re.compile(r'^\s*\.set\s+([\w.$]+),\s*([\w.$]+)\s*$')
# The assembly routines that return near (interrupt.S): every call to them is made near.
NEAR_ROUTINES = {'DosInterrupt'}
SYMBOL = re.compile(r'[A-Za-z_.$][\w.$]*')


def main(source, target):
    lines = open(source).read().split('\n')
    if not any(line.strip() == '.code16gcc' for line in lines):
        open(target, 'w').write('\n'.join(lines))
        return
    functions = {m.group(1) for m in map(FUNCTION.match, lines) if m} | NEAR_ROUTINES
    # Identical functions folded into one: the alias is the same code, so it goes with it.
    aliases = [m.groups() for m in map(ALIAS.match, lines) if m and m.group(2) in functions]
    functions.update(a for a, _ in aliases)
    keep = {m.group(1) for m in map(GLOBAL.match, lines) if m} & functions

    # Which function each line belongs to, its returns, and its tail calls.
    owner, current = [], None
    tails = list(aliases)
    for line in lines:
        m = LABEL.match(line)
        if m and m.group(1) in functions:
            current = m.group(1)
        owner.append(current)
        m = CALL_OR_JUMP.match(line)
        r = RET.match(line)
        if re.match(r'^\s*j[a-z]+\s+\*', line) and '.L' not in line and current:
            keep.add(current)  # a tail call through a pointer: its target returns far
        if r and r.group(3) and current:
            keep.add(current)  # pops stack arguments
        if m and m.group(4) in functions:
            if m.group(2) != 'call' and current:
                tails.append((current, m.group(4)))
            continue
        if m and m.group(2) != 'call' and not m.group(4).startswith('.L') and current:
            keep.add(current)  # a tail call to code elsewhere (assembly) returns far
            continue
        if m or r or LABEL.match(line) or ALIAS.match(line) or \
                line.lstrip().startswith(('.type', '.size', '.globl', '.section')):
            continue
        for name in SYMBOL.findall(line.split('#')[0]):
            if name in functions:
                keep.add(name)  # address taken

    # A tail call hands its caller's return address on: both ends must agree.
    changed = True
    while changed:
        changed = False
        for a, b in tails:
            if (a in keep) != (b in keep):
                keep.update((a, b))
                changed = True

    out = []
    for line, fn in zip(lines, owner):
        m = CALL_OR_JUMP.match(line)
        if m and m.group(2) == 'call' and m.group(4) in functions and m.group(4) not in keep:
            line = f'{m.group(1)}callw{m.group(3)}{m.group(4)}'
        r = RET.match(line)
        if r and fn in functions and fn not in keep:
            line = f'{r.group(1)}retw'
        out.append(line)
    open(target, 'w').write('\n'.join(out))


if __name__ == '__main__':
    main(sys.argv[1], sys.argv[2])
