#!/usr/bin/env python3
"""The check that nothing resident points into the early data (src/platform/dos/early_refs.py):
small 16-bit programs laid out as the installer is, assembled and linked here."""
import os
import subprocess
import sys
import tempfile
import unittest

SCRIPT = sys.argv.pop(1) if len(sys.argv) > 1 and sys.argv[1].endswith('.py') else os.path.join(
    os.path.dirname(__file__), '..', '..', 'src', 'platform', 'dos', 'early_refs.py')
LAYOUT = ('SECTIONS { .text 0 : { *(.text) } .data : { *(.data) } .before_commands : { *(before_commands) }'
          ' .early_data : { *(.early) } .header_code : { *(header_code) }'
          ' __early_code_start = ABSOLUTE(ADDR(.before_commands));'
          ' __early_last = ABSOLUTE(ADDR(.early_data) + SIZEOF(.early_data) - 1); }\n')

# A program that gives its early code back (the block moved to __early_code_start), whose entry
# moves the early code by the link's own symbols, and whose early code, in the load image and in
# the header, reads the early data.
SOUND = """\t.code16
\t.text
\t.globl\tstart
start:
\tmovw\t$__early_last, %di
\tmovw\t$__early_code_start, %di
\tcall\tearlyStep
\tret
\t.section\tbefore_commands, "ax"
earlyStep:
\tmovw\t$banner, %si
\tret
\t.section\theader_code, "ax"
headerStep:
\tmovw\t$banner+2, %si
\tret
\t.section\t.early, "a"
banner:
\t.ascii\t"ZEPH"
"""
RESIDENT_CODE = '\t.text\n\t.type\tresident, @function\nresident:\n\tmovw\t$banner, %si\n\tret\n'
RESIDENT_DATA = '\t.data\n\t.type\ttable, @object\ntable:\n\t.long\tbanner+1\n\t.size\ttable, 4\n'


def check(source):
    with tempfile.TemporaryDirectory() as folder:
        paths = {name: os.path.join(folder, name) for name in ('p.s', 'p.o', 'p.ld', 'p.elf')}
        with open(paths['p.s'], 'w') as f:
            f.write(source)
        with open(paths['p.ld'], 'w') as f:
            f.write(LAYOUT)
        subprocess.run(['as', '--32', '-o', paths['p.o'], paths['p.s']], check=True)
        subprocess.run(['ld', '-m', 'elf_i386', '-T', paths['p.ld'], '--no-warn-rwx-segments', '-e', 'start',
                        '--emit-relocs', '-o', paths['p.elf'], paths['p.o']], check=True)
        return subprocess.run([sys.executable, SCRIPT, paths['p.elf']], capture_output=True, text=True)


class EarlyRefs(unittest.TestCase):
    def test_the_early_code_and_the_links_own_symbols_may_point_into_the_early_data(self):
        done = check(SOUND)
        self.assertEqual(done.returncode, 0, done.stderr)

    def test_resident_code_or_data_that_points_there_fails_and_is_named(self):
        for name, addition in (('resident', RESIDENT_CODE), ('table', RESIDENT_DATA)):
            with self.subTest(name):
                done = check(SOUND + addition)
                self.assertNotEqual(done.returncode, 0, 'passed')
                self.assertIn(f'{name} (at ', done.stderr)

    def test_a_program_that_never_gives_the_early_code_back_keeps_it(self):
        done = check(SOUND.replace('\tmovw\t$__early_code_start, %di\n', '') + RESIDENT_CODE)
        self.assertEqual(done.returncode, 0, done.stderr)


if __name__ == '__main__':
    unittest.main()
