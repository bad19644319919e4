#!/usr/bin/env python3
"""The near-call rewriting of the DOS build (src/platform/dos/near_calls/near_calls.py): which
functions get 16-bit calls and returns, on a small program in g++'s .code16gcc form, and the
inputs it must refuse rather than rewrite wrongly."""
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
\t.cfi_startproc
\tret
\t.cfi_endproc
\t.type\tcaller, @function
caller:
\t.cfi_startproc
\tcall\tleaf
\tcall\tstackArgs
\tcall\ttable0
\tcall\tDosInterrupt
\tcall\tfolded
\tcall\tasmRoutine
\tcall\tentry
\tpushl\t$pushed
\tret
\t.cfi_endproc
\t.type\tpushed, @function
pushed:
\t.cfi_startproc
\tret
\t.cfi_endproc
\t.globl\tentry
\t.type\tentry, @function
entry:
\t.cfi_startproc
\tjmp\ttailTarget
\t.cfi_endproc
\t.type\ttailTarget, @function
tailTarget:
\t.cfi_startproc
\tret
\t.cfi_endproc
\t.type\tstackArgs, @function
stackArgs:
\t.cfi_startproc
\tmovl\t4(%esp), %eax
\tret\t$8
\t.cfi_endproc
\t.type\ttable0, @function
table0:
\t.cfi_startproc
\tret
\t.cfi_endproc
\t.type\tintoAssembly, @function
intoAssembly:
\t.cfi_startproc
\tjmp\tasmRoutine
\t.cfi_endproc
\t.type\tthroughPointer, @function
throughPointer:
\t.cfi_startproc
\tjmp\t*%eax
\t.cfi_endproc
\t.type\tconditional, @function
conditional:
\t.cfi_startproc
\tjne\tstackArgs
\tret
\t.cfi_endproc
\t.type\tlocalJumps, @function
localJumps:
\t.cfi_startproc
\tjmp\t.L5
.L5:
\tjmp\t*.L9(,%eax,4)
\tret
\t.cfi_endproc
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
    ('pushed', False, 'its address is an immediate operand'),
    ('intoAssembly', False, 'a tail call into an assembly routine that returns far'),
    ('throughPointer', False, 'a tail call through a pointer'),
    ('conditional', False, 'a conditional tail call to a far function'),
    ('localJumps', True, 'jumps to its own labels and through a jump table are no tail calls'),
    ('asmRoutine', False, 'an assembly routine not known to return near'),
]


def function(name, *body, globl=False):
    """One function as g++ writes it: type, label, CFI brackets around the body."""
    head = [f'\t.globl\t{name}'] if globl else []
    return '\n'.join(head + [f'\t.type\t{name}, @function', f'{name}:', '\t.cfi_startproc']
                     + [f'\t{line}' for line in body] + ['\t.cfi_endproc']) + '\n'


def program(*functions):
    return '\t.code16gcc\n\t.text\n' + ''.join(functions)


# Inputs the rewrite must refuse: each would come out as a program that silently runs wrong.
CALLS_THE_ROUTINE = function('user', 'call\tDosInterrupt', 'ret')
REFUSED = [
    ('DosInterrupt', 'a global function tail-calls the near routine: the fixed point makes it far',
     program(CALLS_THE_ROUTINE, function('entry', 'jmp\tDosInterrupt', globl=True))),
    ('DosInterrupt', 'a tail call chain from a function with stack arguments reaches the near routine',
     program(CALLS_THE_ROUTINE, function('popper', 'movl\t4(%esp), %eax', 'jne\thop', 'ret\t$4'),
             function('hop', 'jmp\tDosInterrupt'))),
    ('DosInterrupt', 'the near routine\'s address is taken',
     program(CALLS_THE_ROUTINE, function('handler', 'movl\t$DosInterrupt, %eax', 'ret'))),
    ('noRtd', 'stack arguments without -mrtd: a plain RET, the caller pops',
     program(function('noRtd', 'pushl\t%ebx', '.cfi_def_cfa_offset 8', 'movl\t12(%esp), %ebx', 'popl\t%ebx',
                      '.cfi_def_cfa_offset 4', 'ret'))),
    ('variadic', 'a variadic function: RET even under -mrtd',
     program(function('variadic', 'leal\t8(%esp), %eax', 'movl\t4(%esp), %edx', 'ret'))),
    ('noCfi', 'no CFI: its stack use cannot be seen',
     '\t.code16gcc\n\t.text\n\t.type\tnoCfi, @function\nnoCfi:\n\tret\n'),
]

# Stack use that stays below the return address: these stay near.
ACCEPTED = program(
    function('locals', 'subl\t$8, %esp', '.cfi_def_cfa_offset 12', 'movl\t%eax, 4(%esp)', 'addl\t$8, %esp',
             '.cfi_def_cfa_offset 4', 'ret'),
    # An exit in the middle: the code behind it is back at the depth the CFI state remembered.
    function('twoExits', 'pushl\t%ebx', '.cfi_def_cfa_offset 8', 'testl\t%eax, %eax', 'je\t.L1', 'popl\t%ebx',
             '.cfi_remember_state', '.cfi_def_cfa_offset 4', 'ret', '.L1:', '.cfi_restore_state',
             'movl\t%eax, (%esp)', 'popl\t%ebx', '.cfi_def_cfa_offset 4', 'ret'),
    function('caller', 'call\tlocals', 'call\ttwoExits', 'call\tDosInterrupt', 'ret'))


def run_script(text):
    with tempfile.TemporaryDirectory() as folder:
        source, target = os.path.join(folder, 'in.s'), os.path.join(folder, 'out.s')
        with open(source, 'w') as f:
            f.write(text)
        done = subprocess.run([sys.executable, SCRIPT, source, target], capture_output=True, text=True)
        written = None
        if os.path.exists(target):
            with open(target) as f:
                written = f.read()
        return done, written


def rewrite(text):
    done, written = run_script(text)
    if done.returncode:
        raise AssertionError(f'near_calls.py refused: {done.stderr}')
    return written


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

    def test_what_cannot_be_made_sound_fails_the_build(self):
        for name, why, text in REFUSED:
            with self.subTest(why=why):
                done, written = run_script(text)
                self.assertNotEqual(done.returncode, 0, f'rewritten anyway:\n{written}')
                self.assertIn(name, done.stderr)
                self.assertIsNone(written)

    def test_stack_use_below_the_return_address_stays_near(self):
        out = rewrite(ACCEPTED)
        self.assertEqual(out.count('\tretw'), 4)
        self.assertEqual(out.count('\tcallw'), 3)
        self.assertNotIn('\tret\n', out)

    def test_assembly_not_written_by_gcc_is_not_touched(self):
        plain = PROGRAM.replace('\t.code16gcc\n', '\t.code16\n')
        self.assertEqual(rewrite(plain), plain)


if __name__ == '__main__':
    unittest.main()
