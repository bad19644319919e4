#!/usr/bin/env python3
"""The near-call rewriting of the DOS build (src/platform/dos/near_calls/near_calls.py): which
functions get 16-bit calls and returns, on a small program in g++'s .code16gcc form."""
import os
import subprocess
import sys
import tempfile
import unittest

SCRIPT = sys.argv.pop(1) if len(sys.argv) > 1 and sys.argv[1].endswith('.py') else os.path.join(
    os.path.dirname(__file__), '..', '..', 'src', 'platform', 'dos', 'near_calls', 'near_calls.py')

PROGRAM = """\t.code16gcc
\t.text
\t.type\tleaf, @function
leaf:
\tret
\t.type\tcaller, @function
caller:
\tcall\tleaf
\tcall\tstackArgs
\tcall\ttable0
\tcall\tDosInterrupt
\tcall\tfolded
\tcall\tasmRoutine
\tcall\tentry
\tret
\t.globl\tentry
\t.type\tentry, @function
entry:
\tjmp\ttailTarget
\t.type\ttailTarget, @function
tailTarget:
\tret
\t.type\tstackArgs, @function
stackArgs:
\tret\t$8
\t.type\ttable0, @function
table0:
\tret
\t.type\tintoAssembly, @function
intoAssembly:
\tjmp\tasmRoutine
\t.type\tthroughPointer, @function
throughPointer:
\tjmp\t*%eax
\t.type\tconditional, @function
conditional:
\tjne\tstackArgs
\tret
\t.type\tlocalJumps, @function
localJumps:
\tjmp\t.L5
.L5:
\tjmp\t*.L9(,%eax,4)
\tret
\t.set\tfolded,leaf
\t.section\t.rodata
stages:
\t.long\ttable0
"""

# Each function of PROGRAM: does it return near, and is a call to it near?
CASES = [
    ('leaf', True, 'a local function reached by direct calls only'),
    ('caller', True, 'its calls do not change how it is reached'),
    ('folded', True, 'an alias of a near function is the same code'),
    ('DosInterrupt', True, 'the assembly routine that returns near'),
    ('entry', False, 'global: the entry code calls it'),
    ('tailTarget', False, 'the tail call of a far function hands on a far return address'),
    ('stackArgs', False, 'its arguments lie behind a 4-byte return address'),
    ('table0', False, 'its address is in a table'),
    ('intoAssembly', False, 'a tail call into an assembly routine that returns far'),
    ('throughPointer', False, 'a tail call through a pointer'),
    ('conditional', False, 'a conditional tail call to a far function'),
    ('localJumps', True, 'jumps to its own labels and through a jump table are no tail calls'),
    ('asmRoutine', False, 'an assembly routine not known to return near'),
]


def rewrite(text):
    with tempfile.TemporaryDirectory() as folder:
        source, target = os.path.join(folder, 'in.s'), os.path.join(folder, 'out.s')
        with open(source, 'w') as f:
            f.write(text)
        subprocess.run([sys.executable, SCRIPT, source, target], check=True)
        with open(target) as f:
            return f.read()


def returns(text, function):
    """The return instructions of one function in the rewritten text."""
    found, inside = [], False
    for line in text.split('\n'):
        if line.endswith(':') and not line.startswith('.L'):
            inside = line[:-1] == function
        elif inside and line.strip().startswith('ret'):
            found.append(line.split()[0])
    return found


class NearCalls(unittest.TestCase):
    def test_each_function_is_near_exactly_when_that_is_sound(self):
        out = rewrite(PROGRAM)
        calls = {line.split()[1]: line.split()[0] for line in out.split('\n')
                 if line.startswith('\tcall') and not line.split()[1].startswith('*')}
        for function, near, why in CASES:
            with self.subTest(function=function, why=why):
                if function in calls:
                    self.assertEqual(calls[function], 'callw' if near else 'call')
                for ret in returns(out, function):
                    self.assertEqual(ret, 'retw' if near else 'ret')
        self.assertIn('\tret\t$8', out)  # the stack arguments still popped

    def test_every_other_line_is_left_as_it_was(self):
        before, after = PROGRAM.split('\n'), rewrite(PROGRAM).split('\n')
        self.assertEqual(len(before), len(after))
        changed = [(a, b) for a, b in zip(before, after) if a != b]
        self.assertTrue(changed)
        for a, b in changed:
            self.assertIn(a.split()[0], ('call', 'ret'))
            self.assertEqual(b.split()[0], a.split()[0] + 'w')
            self.assertEqual(a.split()[1:], b.split()[1:])

    def test_assembly_not_written_by_gcc_is_not_touched(self):
        plain = PROGRAM.replace('\t.code16gcc\n', '\t.code16\n')
        self.assertEqual(rewrite(plain), plain)


if __name__ == '__main__':
    unittest.main()
