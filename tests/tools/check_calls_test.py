#!/usr/bin/env python3
"""The check of a linked real-mode program (src/platform/dos/near_calls/check_calls.py): small
16-bit programs assembled and linked here, one sound and each of the others with one call that
does not match its callee's return."""
import os
import subprocess
import sys
import tempfile
import unittest

SCRIPT = sys.argv.pop(1) if len(sys.argv) > 1 and sys.argv[1].endswith('.py') else os.path.join(
    os.path.dirname(__file__), '..', '..', 'src', 'platform', 'dos', 'near_calls', 'check_calls.py')
LAYOUT = 'SECTIONS { .text 0 : { *(.text) } .data : { *(.data) } .header_code : { *(.header_code) } }\n'

# Every way a call and a return can agree: near and far calls and tail jumps, a function that
# pops its stack arguments far, a table of far functions called through a pointer, an interrupt
# handler whose address is taken, a jump table of the function's own labels, a function that
# never returns, data in the code that would decode as a near call, and calls both ways between
# the load image's code and the code kept in the header.
SOUND = """\t.code16
\t.text
\t.globl\tstart
start:
\tcall\tnearLeaf
\tcall\tnearTail
\tcalll\tfarLeaf
\tcalll\tfarTail
\tcalll\tpopper
\tcalll\t*table
\tcall\tswitch
\tcall\tforever
\tcalll\tforever
\tcall\theaderLeaf
\tmovw\t$handler, %ax
\thlt
\t.type\ttexts, @object
texts:
\t.byte\t0xe8, 0x00, 0x00, 0xc3
\t.size\ttexts, 4
nearLeaf:
\tret
nearTail:
\tjmp\tnearLeaf
farLeaf:
\tretl
farTail:
\tjz\tfarLeaf
\tretl
popper:
\tretl\t$4
handler:
\tiret
switch:
\tjmp\t*jumps(,%eax,4)
.Lone:
\tret
.Ltwo:
\tret
forever:
\tjmp\tforever
\t.data
table:
\t.long\tfarLeaf
jumps:
\t.long\t.Lone, .Ltwo
\t.section\t.header_code, "ax"
headerLeaf:
\tcall\tnearLeaf
\tret
"""

# (what the message names, why, an addition to the sound program)
FAULTS = [
    ('farLeaf', 'a near call to a function that returns far', '\t.text\nnearCaller:\n\tcall\tfarLeaf\n\tretl\n'),
    ('nearLeaf', 'a far call to a function that returns near', '\t.text\nfarCaller:\n\tcalll\tnearLeaf\n\tret\n'),
    ('farToNear', 'a tail jump hands a far return address to a near function',
     '\t.text\nfarToNear:\n\tjmp\tnearLeaf\nfarCaller:\n\tcalll\tfarToNear\n\tret\n'),
    ('nearLeaf', 'the address of a near function in a table', '\t.data\n\t.long\tnearLeaf\n'),
    ('nearLeaf', 'the address of a near function as an immediate', '\t.text\ntaker:\n\tmovl\t$nearLeaf, %eax\n\tretl\n'),
    ('mixed', 'a function that returns both ways', '\t.text\nmixed:\n\tjz\t1f\n\tret\n1:\n\tretl\n'),
    ('nearPops', 'a near return that pops stack arguments',
     '\t.text\nnearPops:\n\tret\t$4\ncaller:\n\tcall\tnearPops\n\tret\n'),
    ('pointer', 'a 16-bit call through a pointer', '\t.text\nviaPointer:\n\tcall\t*%ax\n\tret\n'),
    ('farLeaf', 'a near call in the header code to a function that returns far',
     '\t.section .header_code, "ax"\nheaderCaller:\n\tcall\tfarLeaf\n\tret\n'),
    ('not the start of a function', 'a call into the middle of a function',
     '\t.text\nmiddle:\n\tnop\n\tret\ncaller:\n\tcall\tmiddle+1\n\tret\n'),
]


def check(source, relocations=True):
    with tempfile.TemporaryDirectory() as folder:
        paths = {name: os.path.join(folder, name) for name in ('p.s', 'p.o', 'p.ld', 'p.elf')}
        with open(paths['p.s'], 'w') as f:
            f.write(source)
        with open(paths['p.ld'], 'w') as f:
            f.write(LAYOUT)
        subprocess.run(['as', '--32', '-o', paths['p.o'], paths['p.s']], check=True)
        subprocess.run(['ld', '-m', 'elf_i386', '-T', paths['p.ld'], '--no-warn-rwx-segments', '-e', 'start']
                       + (['--emit-relocs'] if relocations else []) + ['-o', paths['p.elf'], paths['p.o']], check=True)
        return subprocess.run([sys.executable, SCRIPT, 'objdump', paths['p.elf']], capture_output=True, text=True)


class CheckCalls(unittest.TestCase):
    def test_a_sound_program_passes(self):
        done = check(SOUND)
        self.assertEqual(done.returncode, 0, done.stderr)

    def test_each_mismatch_fails_and_names_what_does_not_agree(self):
        for name, why, addition in FAULTS:
            with self.subTest(why=why):
                done = check(SOUND + addition)
                self.assertNotEqual(done.returncode, 0, 'passed')
                self.assertIn(name, done.stderr)

    def test_a_program_linked_without_its_relocations_is_refused(self):
        done = check(SOUND, relocations=False)
        self.assertNotEqual(done.returncode, 0)
        self.assertIn('--emit-relocs', done.stderr)


if __name__ == '__main__':
    unittest.main()
