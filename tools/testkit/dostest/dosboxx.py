"""Runs DOS programs in DOSBox-X with the TESTDRV key driver, as run_dos does in DOSBox: the same key
scripts, snapshots, drives, floppy images and disk swaps, and a RunResult of the same shape.

API
---
    from dostest import Drive, Keys
    from dostest.dosboxx import run_dosboxx, skip_without_dosboxx

    result = run_dosboxx(["A:\\ZEPHINST"], keys=Keys().wait("Insert disk 2").swap("disk2").key("Enter"),
                         cwd="A:\\", drives=[Drive("a", image="DISK1.IMG"), Drive("c")],
                         floppies={"disk2": "DISK2.IMG"})
    result.require_finished(); result.snapshots, result.events, result.files["c"], result.images
    result.emulator_crashes   # the emulator's own failures before DOS had made a file, run again

DOSBox-X is the emulator of the npm package `emulators` (the emulator layer of js-dos, GPL-2.0):
DOSBox-X built to WebAssembly, run under Node by tools/testkit/dosboxx/run_dosboxx.js. The
package is installed beside that script by tools/dev/install-deps.sh (npm ci, the version pinned
in package-lock.json). Without Node or the package the run raises unittest.SkipTest with the
reason (missing_reason(); skip_without_dosboxx()).

The run's files go in as one bundle (a ZIP of the kit, the drives' folders, the image copies and
.jsdos/dosbox.conf), which the emulator unpacks as its own file system and mounts from; files
handed in one by one came back wrong when a DOS program copied them. The run ends once the batch
has made its end marker, or after `timeout` seconds; then every file is read back, and the result
is collected as a DOSBox run's is. Differences from run_dos:
    - DOSBox-X reads the volume label of a floppy image, so Drive(image=...) and swap() give the
      installer its labels; images may be in A: and B: at once (no refusal: DOSBox-X copies
      between them whole).
    - Drive(folder=...) is copied in, and afterwards made to hold what the drive held at the end
      (files made, changed and deleted), as a folder DOSBox mounts ends up.
    - The emulator gives Node its turn by unwinding its stack (Emscripten's Asyncify), and this
      build cannot rewind some functions that reach the sleep: DOS_Terminate, closing a file a
      program wrote and left open, runs the machine to ask DOS the time, and a sleep there ended
      the emulator ("RuntimeError: null function or function signature mismatch" in
      DOS_CloseFile), most often on a loaded host. The runner lets it sleep only where every
      frame can be rewound (dosboxx/rewind_guard.js). A run is hermetic (every start begins from
      the same bundle), so a start the emulator ended all the same is started again, up to
      CRASH_RUNS starts in all; each crash is listed in result.emulator_crashes, in describe()
      and on standard error, with how far DOS had got. Any other failure, and a run whose every
      start crashed, ends as not finished, as on the other backends.
    - After the batch's end marker the machine halts (HOLD.COM) instead of returning to a prompt
      that would read the script's keys.
"""
import os
import shutil
import subprocess
import sys
import tempfile
import time
import unittest
import zipfile
from pathlib import Path

from .harness import KIT_DRIVE, check_run, collect, cycles_setting, kit_bin, stage

PACKAGE = Path(__file__).resolve().parents[1] / "dosboxx"
RUNNER = PACKAGE / "run_dosboxx.js"
EMULATORS = PACKAGE / "node_modules" / "emulators" / "package.json"
VERSION = "8.4.2"
CRASH_RUNS = 6          # starts of one bundle while the emulator itself crashes
NODE_GRACE = 30         # seconds Node gets beyond the run's timeout (start-up, files read back)
HOLD = bytes([0xFB, 0xF4, 0xEB, 0xFD])  # STI; HLT; JMP back to the HLT: waits without a key call


def _node():
    return shutil.which("node") or shutil.which("nodejs")


def missing_reason():
    """None when DOSBox-X can run here, else why the DOSBox-X tests are skipped."""
    if not _node():
        return "Node.js is not installed: the DOSBox-X tests cannot run (tools/dev/install-deps.sh installs it)"
    if not EMULATORS.is_file():
        return (f"the npm package emulators {VERSION} (DOSBox-X) is not installed in {EMULATORS.parent.parent}: "
                "run tools/dev/install-deps.sh")
    return None


def skip_without_dosboxx():
    reason = missing_reason()
    if reason:
        raise unittest.SkipTest(reason)


def _conf(machine, autoexec_lines, cycles) -> str:
    autoexec = "\n".join(autoexec_lines)
    return (f"[dosbox]\nmachine={machine}\nmemsize=16\n"
            f"[cpu]\ncore=normal\ncycles={cycles_setting(cycles)}\n[mixer]\nnosound=true\n[speaker]\npcspeaker=false\n"
            f"[dos]\nkeyboardlayout=none\n[autoexec]\n{autoexec}\n").replace("\n", "\r\n")


def _bundle(run_folder: Path, conf: str, bundle: Path, manifest: Path):
    """The bundle, each folder as an entry of its own ahead of what it holds: the emulator's unzip
    makes no folder that has no entry, and then cannot unpack a file two folders down."""
    lines = []
    with zipfile.ZipFile(bundle, "w", zipfile.ZIP_DEFLATED, compresslevel=1) as archive:
        archive.writestr(".jsdos/dosbox.conf", conf)
        for path in sorted(run_folder.rglob("*")):
            name = path.relative_to(run_folder).as_posix()
            archive.write(path, name)
            if path.is_file():
                lines.append(f"{path.stat().st_size} {name}\n")
    manifest.write_text("".join(lines), encoding="latin-1")


def _run_node(bundle, manifest, out: Path, timeout):
    """One start of the emulator: (outcome words, everything Node printed)."""
    if out.exists():
        shutil.rmtree(out)
    out.mkdir()
    command = [_node(), str(RUNNER), str(bundle), str(manifest), f"kit/DONE.TXT", str(out), f"{timeout:g}"]
    process = subprocess.Popen(command, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
    try:
        said, _ = process.communicate(timeout=timeout + NODE_GRACE)
    except subprocess.TimeoutExpired:
        # The emulator never gave Node its turn again (as when DOSBox-X's shell loops in a batch
        # file: the shell is the emulator's own code, and only emulated code gives the turn back).
        process.kill()
        said, _ = process.communicate()
        return ["stuck"], said.decode("utf-8", "replace") + (
            f"\nNode ended after {timeout + NODE_GRACE:g} s: the emulator never gave it its turn again")
    said = said.decode("utf-8", "replace")
    last = [line for line in said.splitlines() if line.startswith("OUTCOME ")]
    return (last[-1].split()[1:] if last else ["failed"]), said


def _write_back(drive: Path, folder: Path):
    """A host folder made to hold what its drive held at the end, as a folder DOSBox mounts does."""
    left = {path.relative_to(drive) for path in drive.rglob("*") if path.is_file()}
    for path in sorted(folder.rglob("*"), reverse=True):
        name = path.relative_to(folder)
        if path.is_file() and name not in left:
            path.unlink()
        elif path.is_dir() and not (drive / name).is_dir():
            path.rmdir()
    for name in left:
        (folder / name).parent.mkdir(parents=True, exist_ok=True)
        shutil.copyfile(drive / name, folder / name)


def run_dosboxx(commands, keys=None, drives=(), machine="svga_s3", timeout=60, cwd="C:\\", floppies=None,
                cycles="max"):
    commands = check_run(commands, machine, drives)
    reason = missing_reason()
    if reason:
        raise unittest.SkipTest(reason)
    bin_folder = kit_bin()
    keep = os.environ.get("TESTKIT_KEEP") == "1"
    work = Path(tempfile.mkdtemp(prefix="dostest-dosboxx-"))
    try:
        run_folder = work / "run"
        run_folder.mkdir()
        staged = stage(run_folder, bin_folder, commands, keys, drives, cwd, floppies,
                       place=lambda path: path.relative_to(run_folder).as_posix(), folders_in_place=False,
                       batch_end=[f"{KIT_DRIVE}:\\HOLD.COM"])
        (staged.kit / "HOLD.COM").write_bytes(HOLD)
        bundle, manifest, out = work / "bundle.zip", work / "manifest.txt", work / "out"
        at_end = out / "files"
        _bundle(run_folder, _conf(machine, staged.mounts + [f"CALL {KIT_DRIVE}:\\RUN.BAT"], cycles), bundle, manifest)
        crashes = []
        for start in range(1, CRASH_RUNS + 1):
            started = time.monotonic()
            outcome, said = _run_node(bundle, manifest, out, timeout)
            if outcome[0] != "crashed":
                break
            made = int(outcome[1])
            crashes.append(f"start {start}: {' '.join(outcome[2:])}, " +
                           (f"after DOS had made or changed {made} files" if made else "before DOS had made a file"))
            print(f"DOSBox-X crashed ({crashes[-1]}); " +
                  ("starting it again from the same files" if start < CRASH_RUNS else "no more starts"),
                  file=sys.stderr, flush=True)
        for drive in drives:
            if drive.folder and not drive.image and (at_end / f"drive_{drive.letter.lower()}").is_dir():
                _write_back(at_end / f"drive_{drive.letter.lower()}", Path(drive.folder))
        console = out / "console.txt"
        said += "\n" + (console.read_text("utf-8", "replace") if console.is_file() else "")
        return collect(staged, lambda path: at_end / path.relative_to(run_folder), commands, machine=machine,
                       timeout=timeout, timed_out=outcome[0] in ("timed-out", "stuck"),
                       finished=outcome[0] == "finished", seconds=time.monotonic() - started,
                       dosbox_output=said, emulator="DOSBox-X", emulator_crashes=crashes,
                       run_folder=str(work) if keep else None)
    finally:
        if not keep:
            shutil.rmtree(work, ignore_errors=True)
