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

The rewrite refuses (exit status 1, nothing written) what it cannot make sound:
  - a function that reaches above its return address (CFI: an operand at or past CFA - 4)
    but does not pop with RET n: variadic, or built without -mrtd, where RET n says nothing;
  - a function without CFI directives (built without -fasynchronous-unwind-tables), whose
    stack use it cannot see;
  - an assembly routine that returns near (NEAR_ROUTINES) landing among the far functions,
    where every call to it would push a return address its 16-bit RET does not pop.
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
SYMBOL = re.compile(r'[A-Za-z_.][\w.$]*')  # an immediate's $ is not part of the name
# CFI: where the canonical frame address is (CFA - 4 holds the return address).
CFI = re.compile(r'^\s*\.cfi_(startproc|endproc|def_cfa_offset|def_cfa_register|def_cfa|adjust_cfa_offset|'
                 r'remember_state|restore_state)\b\s*(.*)$')
DWARF_REGISTERS = {'4': 'esp', '5': 'ebp', '%esp': 'esp', '%ebp': 'ebp'}
MEMORY = re.compile(r'(-?(?:0x[0-9a-fA-F]+|\d+))?\(%(esp|ebp)\b')


class Refused(Exception):
    pass


def stack_reach(lines, owner, functions):
    """Functions with CFI, and for each the operands that reach at or above its return address."""
    with_cfi, reaching = set(), {}
    register, offset, saved = 'esp', 4, []
    for line, fn in zip(lines, owner):
        m = CFI.match(line)
        if m:
            kind, args = m.group(1), [a.strip() for a in m.group(2).split(',')]
            if kind == 'startproc':
                register, offset, saved = 'esp', 4, []
                if fn:
                    with_cfi.add(fn)
            elif kind == 'def_cfa_offset':
                offset = int(args[0], 0)
            elif kind == 'adjust_cfa_offset':
                offset += int(args[0], 0)
            elif kind == 'def_cfa_register':
                register = DWARF_REGISTERS.get(args[0], args[0])
            elif kind == 'def_cfa':
                register, offset = DWARF_REGISTERS.get(args[0], args[0]), int(args[1], 0)
            elif kind == 'remember_state':
                saved.append((register, offset))
            elif kind == 'restore_state' and saved:
                register, offset = saved.pop()
            continue
        code = line.split('#')[0]
        if not fn or fn not in functions or not code.strip() or code.lstrip().startswith('.'):
            continue
        for disp, base in MEMORY.findall(code):
            if base == register and int(disp or '0', 0) >= offset - 4:
                reaching.setdefault(fn, line.strip())
    return with_cfi, reaching


def rewrite(lines):
    functions = {m.group(1) for m in map(FUNCTION.match, lines) if m} | NEAR_ROUTINES
    # Identical functions folded into one: the alias is the same code, so it goes with it.
    aliases = [m.groups() for m in map(ALIAS.match, lines) if m and m.group(2) in functions]
    functions.update(a for a, _ in aliases)
    keep = {}  # function -> why it keeps the 32-bit call and return
    for m in map(GLOBAL.match, lines):
        if m and m.group(1) in functions:
            keep.setdefault(m.group(1), 'global: the entry code or another file may call it')

    # Which function each line belongs to, its returns, and its tail calls.
    owner, current = [], None
    tails = list(aliases)
    pops = set()
    for line in lines:
        m = LABEL.match(line)
        if m and m.group(1) in functions:
            current = m.group(1)
        owner.append(current)
        m = CALL_OR_JUMP.match(line)
        r = RET.match(line)
        if re.match(r'^\s*j[a-z]+\s+\*', line) and '.L' not in line and current:
            keep.setdefault(current, 'a tail call through a pointer: its target returns far')
        if r and r.group(3) and current:
            pops.add(current)
            keep.setdefault(current, 'pops stack arguments (RET n)')
        if m and m.group(4) in functions:
            if m.group(2) != 'call' and current:
                tails.append((current, m.group(4)))
            continue
        if m and m.group(2) != 'call' and not m.group(4).startswith('.L') and current:
            keep.setdefault(current, f'a tail call to {m.group(4)}, elsewhere (assembly returns far)')
            continue
        if m or r or LABEL.match(line) or ALIAS.match(line) or \
                line.lstrip().startswith(('.type', '.size', '.globl', '.section')):
            continue
        for name in SYMBOL.findall(line.split('#')[0]):
            if name in functions:
                keep.setdefault(name, 'its address is taken')

    # Stack arguments show as RET n only under -mrtd and for a function that is not variadic.
    with_bodies = {fn for fn in owner if fn} - NEAR_ROUTINES
    with_cfi, reaching = stack_reach(lines, owner, functions)
    for fn in sorted(with_bodies - with_cfi):
        raise Refused(f'{fn} has no CFI directives, so its stack arguments cannot be seen: '
                      'build with -fasynchronous-unwind-tables')
    for fn in sorted(set(reaching) - pops):
        raise Refused(f'{fn} reads above its return address ({reaching[fn]}) but does not pop with RET n '
                      '(variadic, or built without -mrtd): its callers must push the 4-byte return '
                      'address gcc counted, and nothing here can tell')

    # A tail call hands its caller's return address on: both ends must agree.
    changed = True
    while changed:
        changed = False
        for a, b in tails:
            for x, y in ((a, b), (b, a)):
                if x in keep and y not in keep:
                    keep[y] = f'shares a tail call with {x} ({keep[x]})'
                    changed = True
    for fn in sorted(NEAR_ROUTINES & set(keep)):
        raise Refused(f'{fn} returns near (16-bit RET) but would be called far: {keep[fn]}')

    out = []
    for line, fn in zip(lines, owner):
        m = CALL_OR_JUMP.match(line)
        if m and m.group(2) == 'call' and m.group(4) in functions and m.group(4) not in keep:
            line = f'{m.group(1)}callw{m.group(3)}{m.group(4)}'
        r = RET.match(line)
        if r and fn in functions and fn not in keep:
            line = f'{r.group(1)}retw'
        out.append(line)
    return out


def main(source, target):
    lines = open(source).read().split('\n')
    if any(line.strip() == '.code16gcc' for line in lines):
        try:
            lines = rewrite(lines)
        except Refused as refusal:
            sys.exit(f'near_calls.py: {source}: {refusal}')
    open(target, 'w').write('\n'.join(lines))


if __name__ == '__main__':
    main(sys.argv[1], sys.argv[2])
