"""Runs every example in the README and the docs, so that a document that drifts from the program fails.

Every fenced code block must follow a marker line that says how it is checked:

    <!-- example: KIND [ARG ...] -->

KIND is one of
    file NAME        the block is written to NAME in the document's work folder (CR LF line ends,
                     as DOS files have them); later blocks use it
    shell [exit=N] [cwd=DIR]
                     every line (blank lines and "# ..." comments aside, a trailing "  # ..."
                     dropped) runs in bash in the work folder and must end with exit code N (0)
    output           the block equals what the shell block before it printed (stdout and stderr)
    python NAME      the block is written to NAME as it stands (a Python program); a later shell
                     block of the document must run it, by NAME
    dos [keys=NAME] [cwd=DIR] [folder=DIR]
                     the lines run as DOS commands in DOSBox with the folder DIR (the work folder)
                     as drive C:, and must finish (each line's standard output is on the screen)
    batch NAME [press=KEY,...] [expect=TEXT]
                     the block is written to NAME as a batch file and run in DOSBox from its folder
                     (the work folder is drive C:), with the keys named pressed; what it prints
                     must hold TEXT
    excerpt PATH     every line (a trailing "  annotation" and "..." lines aside) is a line of PATH,
                     in the same order
    layout           the first word of every line names a folder or file of the repository
    commands         the first word of every line names an executable file of the repository

A document's blocks run in order in one work folder of its own, which holds `build` (the build
folder), `examples`, `tools` and `docs` of the repository, as the repository's folder does after a
build. The shell and Python steps get nothing the reader would not have: the build is not on the
PATH, and the settings the test kit and zephpack read from the environment (PYTHONPATH,
TESTKIT_BIN, ...) are taken away, so a step that needs one must set it as written.

Usage: doc_examples.py BUILD_DIR DOCUMENT...
"""
import os
import re
import shlex
import shutil
import subprocess
import sys
import tempfile
import unittest
from pathlib import Path

REPO = Path(__file__).resolve().parents[2]
FENCE = re.compile(r"^```")
MARKER = re.compile(r"^<!-- example: (.+?) -->\s*$")
ANNOTATION = re.compile(r"\s{2,}\S.*$")
# What the ctest environment gives the kit's own tests, and a reader's shell does not have.
KIT_SETTINGS = ("PYTHONPATH", "TESTKIT_BIN", "ZEPHINST_EXE", "ZEPHPACK")


class Block:
    def __init__(self, document, line, kind, args, text):
        self.document, self.line, self.kind, self.args, self.text = document, line, kind, args, text

    def where(self):
        return f"{self.document.relative_to(REPO)}:{self.line}"

    def option(self, name, default=None):
        for arg in self.args:
            if arg.startswith(name + "="):
                return arg[len(name) + 1:]
        return default

    def lines(self):
        return [line for line in self.text.splitlines()]


def blocks_of(document: Path):
    """Every fenced block with the marker before it; a block without one is an error."""
    lines = document.read_text().splitlines()
    found, i = [], 0
    while i < len(lines):
        if FENCE.match(lines[i]):
            start = i
            j = i + 1
            while j < len(lines) and not FENCE.match(lines[j]):
                j += 1
            if j == len(lines):
                raise AssertionError(f"{document}:{start + 1}: a code block that never ends")
            marker = MARKER.match(lines[start - 1]) if start > 0 else None
            if not marker:
                raise AssertionError(f"{document.relative_to(REPO)}:{start + 1}: a code block without an "
                                     "<!-- example: ... --> marker line before it")
            words = shlex.split(marker.group(1))
            found.append(Block(document, start + 1, words[0], words[1:], "\n".join(lines[start + 1:j]) + "\n"))
            i = j + 1
        else:
            i += 1
    return found


def command_lines(block):
    for line in block.lines():
        stripped = line.strip()
        if not stripped or stripped.startswith("#"):
            continue
        yield re.sub(r"\s{2,}#.*$", "", stripped)


class DocumentRun:
    """One document's work folder and what its blocks left there."""

    def __init__(self, build: Path):
        self.folder = Path(tempfile.mkdtemp(prefix="doc-examples-"))
        for name, target in (("build", build), ("examples", REPO / "examples"), ("tools", REPO / "tools"),
                             ("docs", REPO / "docs")):
            (self.folder / name).symlink_to(target)
        self.env = {name: value for name, value in os.environ.items() if name not in KIT_SETTINGS}
        self.env["PYTHONDONTWRITEBYTECODE"] = "1"  # no __pycache__ in the repository's tools
        self.last_output = None
        self.programs_not_run = {}  # Python programs written, by name, until a shell line runs them

    def close(self):
        shutil.rmtree(self.folder, ignore_errors=True)

    def check(self, block):
        getattr(self, "run_" + block.kind.replace("-", "_"))(block)

    def run_file(self, block):
        target = self.folder / block.args[0]
        target.parent.mkdir(parents=True, exist_ok=True)
        target.write_bytes(block.text.replace("\n", "\r\n").encode("cp437"))

    def run_shell(self, block):
        expected = int(block.option("exit", "0"))
        cwd = self.folder / block.option("cwd", ".")
        output = []
        for command in command_lines(block):
            for name in command.split():
                self.programs_not_run.pop(name, None)
            done = subprocess.run(["bash", "-c", command], cwd=cwd, env=self.env, capture_output=True)
            said = (done.stdout + done.stderr).decode("utf-8", "replace")
            output.append(said)
            if done.returncode != expected:
                raise AssertionError(f"{block.where()}: `{command}` exited with {done.returncode}, "
                                     f"expected {expected}:\n{said}")
        self.last_output = "".join(output)

    def run_output(self, block):
        if self.last_output is None:
            raise AssertionError(f"{block.where()}: an output block with no shell block before it")
        if block.text.rstrip() != self.last_output.rstrip():
            raise AssertionError(f"{block.where()}: the commands printed\n{self.last_output}\nnot\n{block.text}")

    def run_python(self, block):
        if len(block.args) != 1:
            raise AssertionError(f"{block.where()}: a python block names the file it is saved as")
        (self.folder / block.args[0]).write_text(block.text)
        self.programs_not_run[block.args[0]] = block

    def finish(self):
        for name, block in self.programs_not_run.items():
            raise AssertionError(f"{block.where()}: {name} is written but no shell step of the document runs it")

    def run_dos(self, block):
        sys.path.insert(0, str(REPO / "tools" / "testkit"))
        from dostest import Drive, Keys, OnScreen, run_dos
        keys_file = block.option("keys")
        keys = Keys((self.folder / keys_file).read_bytes().decode("cp437")) if keys_file else None
        commands = [OnScreen(line) for line in command_lines(block)]
        result = run_dos(commands, keys=keys, cwd=block.option("cwd", "C:\\"),
                         drives=[Drive("c", folder=str(self.folder / block.option("folder", ".")))])
        if not result.finished or result.timed_out:
            raise AssertionError(f"{block.where()}: the DOS commands did not finish:\n{result.describe()}")

    def run_batch(self, block):
        sys.path.insert(0, str(REPO / "tools" / "testkit"))
        from dostest import Drive, Keys, run_dos
        self.run_file(block)
        name = Path(block.args[0])
        keys = Keys()
        for key in filter(None, block.option("press", "").split(",")):
            keys.key(key)
        folder = "C:\\" + str(name.parent).replace("/", "\\").lstrip(".")
        result = run_dos([f"COMMAND /C {name.stem}"], keys=keys, cwd=folder, drives=[Drive("c", folder=str(self.folder))])
        result.require_finished()
        expect = block.option("expect", "")
        if expect not in (result.outputs[0] or ""):
            raise AssertionError(f"{block.where()}: the batch file printed\n{result.outputs[0]}\nwithout {expect!r}")

    def run_excerpt(self, block):
        source = [line.strip() for line in (REPO / block.args[0]).read_text(errors="replace").splitlines()]
        at = 0
        for line in block.lines():
            wanted = ANNOTATION.sub("", line).strip()
            if not wanted or wanted == "...":
                continue
            while at < len(source) and source[at] != wanted:
                at += 1
            if at == len(source):
                raise AssertionError(f"{block.where()}: `{wanted}` is not in {block.args[0]} (in this order)")
            at += 1

    def run_layout(self, block):
        for line in command_lines(block):
            name = line.split()[0]
            if not (REPO / name).exists():
                raise AssertionError(f"{block.where()}: {name} does not exist")

    def run_commands(self, block):
        for line in command_lines(block):
            name = line.split()[0]
            if not os.access(REPO / name, os.X_OK):
                raise AssertionError(f"{block.where()}: {name} is no executable file of the repository")


def document_test(build: Path, document: Path):
    def test(self):
        run = DocumentRun(build)
        try:
            for block in blocks_of(document):
                with self.subTest(block=block.where(), kind=block.kind):
                    run.check(block)
            run.finish()
        finally:
            if os.environ.get("DOC_EXAMPLES_KEEP") != "1":
                run.close()
    return test


def main():
    build = Path(sys.argv[1]).resolve()
    documents = [Path(name).resolve() for name in sys.argv[2:]]
    cases = type("DocExamples", (unittest.TestCase,), {
        "test_" + re.sub(r"\W", "_", str(d.relative_to(REPO))): document_test(build, d) for d in documents})
    suite = unittest.defaultTestLoader.loadTestsFromTestCase(cases)
    result = unittest.TextTestRunner(verbosity=2).run(suite)
    sys.exit(0 if result.wasSuccessful() else 1)


if __name__ == "__main__":
    main()
