"""Runs DOS programs on FreeDOS in a headless QEMU: keys through the real keyboard, screens read from
video memory, floppies changed while the program runs, files in and out through disk images.

API
---
    from dostest import Drive
    from dostest.freedos import Floppy, Keys, run_freedos, skip_without_freedos

    keys = (Keys().wait("[Escape] to Abort").snap().key("Enter")      # snapshot 1: the notice
            .wait("Change disk in drive B").swap("disk2").key("Enter"))
    result = run_freedos([OnScreen("ZEPHINST")], keys=keys, cwd="C:\\SETUP",
                         drives=[Drive("c", files={"SETUP\\ZEPHINST.EXE": exe}), Drive("b", files={})],
                         floppies={"disk2": Floppy({"README.TXT": b"second"})})
    result.require_finished()
    result.snapshots[0], result.end_screens[0]    # Snapshot objects, as the DOSBox runs give
    result.exit_codes, result.outputs, result.files["c"], result.disks["disk2"]
    result.stamps["c"]               # {"SUB\\FILE.TXT": (date, time)}: as C:'s directory entries hold them
    result.require_sound_disks()                  # dosfsck -n found every disk image sound

The machine: the FreeDOS boot floppy (ZEPH_FREEDOS_IMAGE, by default ../shared/freedos/freedos722.img
beside the repository) copied into a run folder as A:, its AUTOEXEC.BAT replaced by the run's batch;
C: a 32 MB FAT16 hard disk made for the run; B: a floppy image or an empty drive. COMSPEC is
A:\\COMMAND.COM (FreeCOM), so A: keeps the boot disk for every command. The copy of the boot
floppy leaves out VIM.EXE and NASM.EXE to make room; the kit's own files live in A:\\KIT\\.

Drives: Drive("a", files=...) adds files to the boot floppy; Drive("c", files=...) fills the hard
disk (with unreadable=BYTES every read of a sector that holds those bytes fails, through QEMU's
blkdebug: the BIOS reports the error and DOS raises a critical error, as a damaged disk makes it); Drive("b", files=...) puts a 1.44 MB floppy named "b" into B: (or name one of `floppies`
with in_b=). A Floppy is made from files (Floppy(files, kb)) or is a copy of an image
(Floppy(image="DISK2.IMG"), as zephpack disks makes them); Floppy(..., read_rate=N) slows the
drive to N bytes a second for the floppy in B: at the start (QEMU's throttling), so that a read
lasts long enough for the script to eject the floppy in the middle of it. Host folders (Drive.folder) and freesize are DOSBox's: they are refused here.

The key script (Keys, the DOSBox kit's items plus four): items run in order, each when the
machine is ready for it.
    wait(text, times=1)  waits until the text is on the screen (that many times)
    snap()          waits until the screen has settled, then takes a snapshot
    key(name), text(s)  wait until the screen has settled, then type: through QEMU's sendkey, so
                    the key goes through the keyboard controller, INT 9 and the BIOS buffer like
                    a real one. The characters of one text() are typed as fast as the program
                    reads them. AX items (raw INT 16h values) cannot be typed and are refused.
    swap(floppy, drive="b")  puts the named floppy image into the drive (QEMU's change)
    eject(drive="b")         leaves the drive empty
    idle(seconds)            does nothing for that long, as a user who waits before a key
"Settled" means: every key typed so far has been read from the BIOS keyboard buffer, and neither
the screen (cells, cursor and video mode) has changed nor a key been typed for `settle` seconds
(0.3 by default).
So a key follows a swap within about that time; a snapshot shows the screen once the program
has stopped drawing, which for a program waiting for a key is what the user saw when asked. A
pause with a still screen that is not a key wait (a child COMMAND.COM loading from the floppy
takes about 0.4 s) can pass for settled: wait() for the text that ends the drawing first.

The batch runs the commands one by one from cwd; after each it records the exit code (through
IF ERRORLEVEL) and the screen the command left (end_screens, taken inside DOS by SCRSHOT.COM,
which also has DOS write out its disk buffers), then shows an end marker. The run ends when the
marker shows, or after `timeout` seconds (timed_out; last_screen holds the screen then).
FreeDOS differs from DOSBox in what a test sees: FreeCOM started as a child (COMMAND /C, as the
installer runs every message and install command) writes nothing into a standard output that
its parent redirected, so read those texts from the screen (OnScreen commands, end_screens);
FreeCOM shows "ECHO text" CR "EXIT" as the text followed by an empty line. QEMU does not report
the bell: result.bells raises.

TESTKIT_BIN names the folder holding SCRSHOT.COM. A missing qemu-system-i386, mtools or
dosfstools raises RuntimeError: those tests fail. A missing FreeDOS image is the one thing that
skips them (skip_without_freedos()). TESTKIT_KEEP=1 keeps the run folder.
"""
import os
import shutil
import tempfile
import time
import unittest
from dataclasses import dataclass, field
from pathlib import Path

from . import fat_image
from .freedos_play import MARKER, ScriptPlayer
from .freedos_script import Keys, describe_item, items as script_items
from .harness import Drive, OnScreen
from .qemu_machine import QemuMachine
from .render import as_text
from .snapshot import Snapshot

IMAGE_VARIABLE = "ZEPH_FREEDOS_IMAGE"
DEFAULT_IMAGE = Path(__file__).resolve().parents[3].parent / "shared" / "freedos" / "freedos722.img"
KIT = "A:\\KIT"
LEFT_OUT = ("VIM.EXE", "NASM.EXE")  # the boot floppy's largest programs, not needed by any run


def freedos_image() -> Path:
    return Path(os.environ.get(IMAGE_VARIABLE) or DEFAULT_IMAGE)


def missing_image_reason():
    """None when the FreeDOS image is there, else why the FreeDOS tests are skipped."""
    image = freedos_image()
    if image.is_file():
        return None
    return f"FreeDOS image not found: {image} (set {IMAGE_VARIABLE} to the boot floppy freedos722.img)"


def skip_without_freedos():
    reason = missing_image_reason()
    if reason:
        raise unittest.SkipTest(reason)


@dataclass
class Floppy:
    files: dict = None
    kb: int = 1440
    write_protected: bool = False  # its tab open: writes fail (for the disk in B: at the start)
    image: str = None  # an existing floppy image instead (files and kb unused); the run works on a copy
    # Bytes a second the drive reads at most (QEMU's throttling), for the floppy in B: at the start:
    # a long read that a script must act in the middle of (eject) stays long on any host.
    read_rate: int = None


def _blkdebug(image: Path, unreadable: bytes) -> str:
    """QEMU's name of the image with the reads of every sector that holds `unreadable` failing."""
    at = image.read_bytes().find(unreadable)
    if at < 0:
        raise ValueError(f"{image.name}: the unreadable bytes are not on the disk")
    rules = "".join(f'[inject-error]\nevent = "read_aio"\nerrno = "5"\nsector = "{sector}"\n\n'
                    for sector in range(at // 512, (at + len(unreadable) - 1) // 512 + 1))
    config = image.with_suffix(".blkdebug")
    config.write_text(rules)
    return f"blkdebug:{config}:{image}"


@dataclass
class FreeDosResult:
    commands: list
    timeout: float
    timed_out: bool
    finished: bool
    seconds: float
    boot_seconds: float     # until the batch cleared the kernel's start-up lines (None: never)
    events: list            # what the script did, in order: "WAIT text", "SNAP 001", "KEY ret", ...
    event_times: list       # seconds from the start of QEMU, one per event
    script_left: list       # items the run never reached
    snapshots: list
    end_screens: list       # the screen each command left (None if it never ended)
    last_screen: Snapshot   # the screen when the run ended or timed out
    exit_codes: list
    outputs: list
    files: dict             # "a" (the files added to the boot floppy), "b" (the floppy in B: at
                            # the end), "c"
    stamps: dict            # "c": each file's DOS (date, time) as its directory entry holds it
    disks: dict             # every floppy image by name: its files at the end
    disk_checks: dict       # "c" and every floppy by name: (sound, dosfsck's report)
    qemu_output: str
    run_folder: str = field(default=None)
    machine: str = "freedos"

    @property
    def bells(self):
        raise AttributeError("bells: QEMU does not report the bell on FreeDOS runs")

    def describe(self) -> str:
        state = (f"TIMED OUT after {self.timeout:g} s" if self.timed_out
                 else "finished" if self.finished else "ended early (QEMU stopped before the end marker)")
        booted = f"booted in {self.boot_seconds:.2f} s" if self.boot_seconds is not None else "never booted"
        lines = [f"FreeDOS run ({self.seconds:.2f} s, {booted}) {state}",
                 f"commands: {self.commands}", f"exit codes: {self.exit_codes}",
                 "events: " + " | ".join(f"{t:.2f} {e}" for t, e in zip(self.event_times, self.events))]
        if self.script_left:
            lines.append(f"script items not reached: {self.script_left}")
        for i, out in enumerate(self.outputs, 1):
            if out:
                lines.append(f"output {i}:\n{out.rstrip()}")
        unsound = [name for name, (sound, _) in self.disk_checks.items() if not sound]
        if unsound:
            lines.append(f"unsound disks: {unsound}")
        if self.last_screen is not None:
            lines.append("last screen:\n" + as_text(self.last_screen))
        if self.run_folder:
            lines.append(f"run folder kept: {self.run_folder}")
        if not self.finished and self.qemu_output.strip():
            lines.append(f"qemu said:\n{self.qemu_output.strip()[-2000:]}")
        return "\n".join(lines)

    def require_finished(self):
        if self.timed_out or not self.finished or self.script_left:
            raise AssertionError(self.describe())

    def require_sound_disks(self):
        unsound = {name: report for name, (sound, report) in self.disk_checks.items() if not sound}
        if unsound:
            raise AssertionError("dosfsck -n found faults:\n" + "\n".join(
                f"{name}:\n{report.strip()}" for name, report in unsound.items()) + "\n" + self.describe())


def _kit_tool(name: str) -> Path:
    folder = os.environ.get("TESTKIT_BIN")
    path = Path(folder or "") / name
    if not folder or not path.is_file():
        raise RuntimeError(f"{name} not found: set TESTKIT_BIN to the build's testkit folder (now {folder!r})")
    return path


# The exit code as three digits: IF ERRORLEVEL n holds for every n up to the code, so each FOR
# keeps the highest digit that holds (FreeCOM reads the batch file line by line, and 256 IF lines
# would take seconds).
_EXIT_CODE_LINES = ["SET H=0", "SET T=0", "SET U=0",
                    "FOR %%D IN (1 2) DO IF ERRORLEVEL %%D00 SET H=%%D",
                    "FOR %%D IN (1 2 3 4 5 6 7 8 9) DO IF ERRORLEVEL %H%%%D0 SET T=%%D",
                    "FOR %%D IN (1 2 3 4 5 6 7 8 9) DO IF ERRORLEVEL %H%%T%%%D SET U=%%D"]


def _batch(commands, cwd) -> str:
    head, tail = MARKER.split("DONE")
    lines = ["@ECHO OFF", "SET PATH=A:\\;A:\\FDOS", "SET M=DONE", "CLS"]
    for i, command in enumerate(commands, 1):
        run = command if isinstance(command, OnScreen) else f"{command} > {KIT}\\OUT{i}.TXT"
        lines += [cwd[:2], f"CD {cwd[2:] or chr(92)}", run, *_EXIT_CODE_LINES,
                  f"ECHO %H%%T%%U% > {KIT}\\RC{i}.TXT", f"{KIT}\\SCRSHOT.COM {KIT}\\END{i}.BIN"]
    # The marker is put together at run time, so the batch file itself never holds it.
    lines += ["A:", f"ECHO {head}%M%{tail}"]
    return "".join(line + "\r\n" for line in lines)


def _check_drives(drives, floppies, in_b):
    by_letter = {}
    for drive in drives:
        letter = drive.letter.lower().rstrip(":")
        if letter not in ("a", "b", "c"):
            raise ValueError(f"drive {drive.letter!r}: a FreeDOS run has A: (the boot floppy), B: and C:")
        if drive.folder or drive.freesize is not None:
            raise ValueError(f"drive {drive.letter!r}: host folders and freesize are DOSBox's; "
                             "give files, and a small disk as a Floppy")
        if drive.unreadable and letter != "c":
            raise ValueError(f"drive {drive.letter!r}: unreadable sectors on C: only: QEMU's floppy controller "
                             "reads a failed sector as zeros, so DOS would see no error")
        by_letter[letter] = drive
    floppies = dict(floppies or {})
    if "b" in by_letter:
        if in_b:
            raise ValueError("B: is given twice: as Drive('b') and as in_b")
        floppies["b"] = Floppy(by_letter["b"].files)
        in_b = "b"
    if in_b and in_b not in floppies:
        raise ValueError(f"in_b={in_b!r}: no such floppy in {sorted(floppies)}")
    return by_letter, floppies, in_b


def run_freedos(commands, keys=None, drives=(), floppies=None, in_b=None, timeout=120, cwd="C:\\",
                settle=0.3) -> FreeDosResult:
    if isinstance(commands, str):
        commands = [commands]
    items = script_items(keys)
    by_letter, floppies, in_b = _check_drives(drives, floppies, in_b)
    for kind, argument in items:
        if kind == "SWAP" and argument[1] not in floppies:
            raise ValueError(f"swap({argument[1]!r}): no such floppy in {sorted(floppies)}")
    reason = missing_image_reason()
    if reason:
        raise unittest.SkipTest(reason)
    scrshot = _kit_tool("SCRSHOT.COM")

    keep = os.environ.get("TESTKIT_KEEP") == "1"
    run_folder = Path(tempfile.mkdtemp(prefix="dostest-freedos-"))
    try:
        boot = run_folder / "a.img"
        shutil.copyfile(freedos_image(), boot)
        boot.chmod(0o644)
        boot_files = set(fat_image.read_files(str(boot)))
        fat_image.delete_files(str(boot), [name for name in LEFT_OUT if name in boot_files])
        boot_files -= set(LEFT_OUT)
        kit_files = {"AUTOEXEC.BAT": _batch(commands, cwd).encode("cp437"), "KIT\\SCRSHOT.COM": scrshot}
        fat_image.put_files(str(boot), {**kit_files, **((by_letter.get("a") or Drive("a")).files or {})})

        hard_disk = run_folder / "c.img"
        fat_image.make_hard_disk(hard_disk)
        c_volume = fat_image.HARD_DISK_VOLUME % hard_disk
        fat_image.put_files(c_volume, (by_letter.get("c") or Drive("c")).files or {})

        images = {}
        for name, floppy in floppies.items():
            images[name] = run_folder / f"floppy_{len(images) + 1}.img"
            if floppy.image:
                shutil.copyfile(floppy.image, images[name])
                images[name].chmod(0o644)
            else:
                fat_image.make_floppy(images[name], floppy.kb)
                fat_image.put_files(str(images[name]), floppy.files or {})

        started = time.monotonic()
        c_drive = by_letter.get("c")
        c_medium = _blkdebug(hard_disk, c_drive.unreadable) if c_drive and c_drive.unreadable else hard_disk
        machine = QemuMachine(run_folder, boot, images.get(in_b), c_medium,
                              floppy_b_protected=bool(in_b and floppies[in_b].write_protected),
                              floppy_b_read_rate=in_b and floppies[in_b].read_rate)
        run = ScriptPlayer(machine, images, started, timeout, settle)
        try:
            run.play(items)
        except (TimeoutError, EOFError):
            pass
        except BaseException:
            machine.stop()
            raise
        in_b_at_end = in_b
        for kind, argument in items[:run.position]:
            if kind == "SWAP" and argument[0] == 1:
                in_b_at_end = argument[1]
            elif kind == "EJECT" and argument[0] == 1:
                in_b_at_end = None
        last = run.screen
        qemu_output = machine.stop()
        seconds = time.monotonic() - started

        a_files = fat_image.read_files(str(boot))
        exit_codes, outputs, end_screens = [], [], []
        for i in range(1, len(commands) + 1):
            code = a_files.get(f"KIT\\RC{i}.TXT", b"").decode("cp437").strip()
            exit_codes.append(int(code) if code.isdigit() else None)
            output = a_files.get(f"KIT\\OUT{i}.TXT")
            outputs.append(None if isinstance(commands[i - 1], OnScreen) or output is None else output.decode("cp437"))
            shot = a_files.get(f"KIT\\END{i}.BIN")
            end_screens.append(Snapshot.parse(i, shot) if shot and len(shot) == 4006 else None)
        disks = {name: fat_image.read_files(str(path)) for name, path in images.items()}
        c_stamps = {}
        files = {"a": {name: data for name, data in a_files.items()
                       if name not in boot_files and not name.startswith("KIT\\") and name != "AUTOEXEC.BAT"},
                 "c": fat_image.read_files(c_volume, c_stamps)}
        if in_b_at_end:
            files["b"] = disks[in_b_at_end]
        # The boot floppy is left out: dosfsck finds its label only in the root directory, as shipped.
        checks = {"c": fat_image.check(hard_disk, fat_image.PARTITION_START * 512)}
        checks.update({name: fat_image.check(path) for name, path in images.items()})
        return FreeDosResult(
            commands=list(commands), timeout=timeout, timed_out=run.timed_out, finished=run.ended,
            seconds=seconds, boot_seconds=run.booted_at, events=run.events, event_times=run.event_times,
            script_left=[describe_item(kind, arg) for kind, arg in items[run.position:]],
            snapshots=run.snapshots, end_screens=end_screens,
            last_screen=Snapshot.parse(0, last.cells + last.trailer) if last else None,
            exit_codes=exit_codes, outputs=outputs, files=files, stamps={"c": c_stamps}, disks=disks,
            disk_checks=checks,
            qemu_output=qemu_output, run_folder=str(run_folder) if keep else None)
    finally:
        if not keep:
            shutil.rmtree(run_folder, ignore_errors=True)
