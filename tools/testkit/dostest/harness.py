"""Runs DOS programs in a headless DOSBox with the TESTDRV key driver and collects what happened.

API
---
    from dostest import Drive, Keys, run_dos

    keys = Keys().snap().text("ab").key("Enter").ax(0x4800).snap()
    result = run_dos(["KEYWAIT"], keys=keys, machine="svga_s3",
                     drives=[Drive("c", files={"KEYWAIT.COM": path}),
                             Drive("a", floppy=True), Drive("d", freesize=1)])
    result.require_finished()        # AssertionError saying why, if the run timed out or broke
    result.snapshots[0].text_rows()  # 25 strings of 80 characters
    result.events                    # ["SNAP 001", "KEY 1E61", ..., "BELL", "END"]
    result.exit_codes[0]             # learnt through IF ERRORLEVEL inside DOS
    result.outputs[0]                # the command's redirected standard output (CP437 text)
    run_dos([OnScreen("KEYWAIT")])   # standard output left on the screen (outputs[0] is None)
    result.files["c"]                # {"SUB\\FILE.TXT": b"..."}: every file left on drive C:

    # A set of floppy images, changed at the package's prompt as a user would change disks:
    keys = Keys().key("Enter").wait("Insert disk 2").swap("disk2").key("Enter")
    run_dos(["A:\\ZEPHINST"], keys=keys, cwd="A:\\",
            drives=[Drive("a", image="DISK1.IMG"), Drive("c")], floppies={"disk2": "DISK2.IMG"})

Keys(): the key script. snap() asks for a snapshot at the program's next key wait; key(name)
    one key by name (Enter, Esc, Tab, Backspace, Space, Up, Down, Left, Right, Home, End, PgUp,
    PgDn, Ins, Del, F1-F12, Alt-X, Ctrl-X, or one character); text(s) one key per character;
    ax(value) a raw INT 16h AX value. wait(text) holds the items after it until a key call finds
    the text on the screen (one row of it; a call before that goes on to the BIOS, so a program
    that reads a key then waits for a real one: the run times out). dos(command) runs a DOS
    command through COMMAND.COM at the next key call, before the next key is handed over (the
    program's current drive and directory are kept). swap(floppy, drive="a") changes the disk in
    a drive at the next key call: the image named `floppy` in run_dos's floppies is mounted there
    (IMGMOUNT -u, then IMGMOUNT, in one dos() item). str(keys) is the script file TESTDRV reads.
Drive(letter, files=None, folder=None, floppy=False, freesize=None, image=None): a host folder
    mounted as a drive: `folder` (an existing one) or a new one filled from `files` (name -> bytes,
    or a str or Path naming a host file to copy); floppy mounts it "-t floppy" (removable),
    freesize=N makes DOSBox report about N MB free (1: 1,040,384 bytes; 0: none), which is what a
    free-space check reads; it neither fills the folder nor refuses a write: the drive takes
    whatever is copied and goes on reporting the same figure. Or `image`, a floppy image (360 to
    1440 KB) mounted with IMGMOUNT; the run works on a copy, so the image stays as it was. Images
    in two drives at once (an image drive, or swap(), in A: and in B:) are refused with a
    ValueError before anything runs: DOSBox 0.74-3 loses data copying from one floppy image to
    another (a 184,320-byte file from a 1.44 MB image in A: arrives in B: as 33,280 bytes, while
    COPY says it was copied). A host folder as the floppy (floppy=True) takes such a copy whole,
    and so does a floppy image on FreeDOS (dostest.freedos).
run_dos(commands, keys=None, drives=(), machine="svga_s3", timeout=60, cwd="C:\\", floppies=None): each
    command runs from cwd with standard output redirected, its exit code recorded. machine is
    svga_s3 (VGA colour), ega, cga or hercules (monochrome, text at B000h). The run is bounded
    by timeout seconds; a program that waits for more keys than the script has hangs and is
    ended there (result.timed_out, and the log ends with END). floppies: name -> floppy image, the
    disks that swap() items put in (copies too).
read_image(path): every file on a floppy image, {"SUB\\FILE.TXT": b"..."} (through mtools).
OnScreen(command): a command whose standard output is not redirected, so that what it and its
    child shells print (ECHO, counters) shows on the screen and in the snapshots.
RunResult: snapshots, events (WAIT when a wait's text was found, DOS for a command run; "DOS
    FAILED 0002" when it could not be started), bells (count), exit_codes and outputs (one per
    command; None when the command never finished or is OnScreen), files (of folder drives),
    images (the files at the end on the image each image drive started with, by letter, and on
    each floppy, by name),
    driver_output, dosbox_output, timed_out, finished, describe() (a summary for failure
    messages), require_finished().

TESTKIT_BIN (environment) names the folder holding TESTDRV.COM; a missing dosbox or TESTDRV
raises RuntimeError: these tests fail, they never skip. A key script TESTDRV refuses (an unknown
key name, a bad AX value) raises ValueError with the driver's message, e.g. "TESTDRV: line 2:
unknown key name"; no command has run. Set TESTKIT_KEEP=1 to keep the run
folders for a look afterwards (their place is in describe()).
"""
import os
import shutil
import subprocess
import tempfile
import time
from dataclasses import dataclass, field
from pathlib import Path

from .host_files import fill_folder
from .snapshot import Snapshot

KIT_DRIVE = "T"  # the driver, the script, the batch file and everything the run writes
MACHINES = ("svga_s3", "ega", "cga", "hercules")


class OnScreen(str):
    """A command run with its standard output on the screen instead of a file."""


class Keys:
    """A key script for TESTDRV, built item by item."""

    def __init__(self, script: str = ""):
        self._lines = [line for line in script.splitlines() if line.strip()]

    def snap(self):
        self._lines.append("SNAP")
        return self

    def key(self, name: str):
        self._lines.append(f"KEY {name}")
        return self

    def text(self, characters: str):
        # TEXT keeps inner blanks but not a trailing one: that goes as its own key.
        body = characters.rstrip(" ")
        if body:
            self._lines.append(f"TEXT {body}")
        for _ in range(len(characters) - len(body)):
            self.key("Space")
        return self

    def ax(self, value: int):
        self._lines.append(f"AX {value:04X}")
        return self

    def wait(self, text: str):
        if not text or "\n" in text or text != text.strip():
            raise ValueError(f"wait() needs one line of screen text without blanks at its ends, not {text!r}")
        self._lines.append(f"WAIT {text}")
        return self

    def dos(self, command: str):
        if not command.strip() or "\n" in command:
            raise ValueError(f"dos() needs one DOS command line, not {command!r}")
        self._lines.append(f"DOS {command.strip()}")
        return self

    def swap(self, floppy: str, drive: str = "a"):
        letter = drive.rstrip(":").lower()
        if letter not in ("a", "b") or not floppy or " " in floppy:
            raise ValueError(f"swap({floppy!r}, {drive!r}): a floppy's name, and drive a or b")
        self._lines.append(f"SWAP {letter} {floppy}")
        return self

    def __str__(self):
        return "".join(line + "\r\n" for line in self._lines)


@dataclass
class Drive:
    letter: str
    files: dict = None
    folder: str = None
    floppy: bool = False
    freesize: int = None
    image: str = None
    unreadable: bytes = None  # FreeDOS's C: only (dostest.freedos): sectors that fail every read


@dataclass
class RunResult:
    commands: list
    machine: str
    timeout: float
    timed_out: bool
    finished: bool
    seconds: float
    events: list
    snapshots: list
    exit_codes: list
    outputs: list
    files: dict
    driver_output: str
    dosbox_output: str
    images: dict = field(default_factory=dict)  # each image drive's and floppy's files at the end
    run_folder: str = field(default=None)
    emulator: str = "DOSBox"
    # DOSBox-X: each start the emulator itself ended; one before DOS had made a file is run again
    emulator_crashes: list = field(default_factory=list)

    @property
    def bells(self) -> int:
        return self.events.count("BELL")

    def describe(self) -> str:
        state = (f"TIMED OUT after {self.timeout:g} s" if self.timed_out
                 else "finished" if self.finished
                 else "ended early (TESTDRV refused to load, or the batch never reached its end)")
        if self.timed_out and self.events[-1:] == ["END"]:
            state += ": the program asked for a key after the script ran out"
        lines = [f"{self.emulator} run ({self.machine}, {self.seconds:.2f} s) {state}",
                 f"commands: {self.commands}", f"exit codes: {self.exit_codes}",
                 f"driver: {self.driver_output.strip()}",
                 "events: " + " | ".join(self.events)]
        for i, out in enumerate(self.outputs, 1):
            if out:
                lines.append(f"output {i}:\n{out.rstrip()}")
        for crash in self.emulator_crashes:
            lines.append(f"emulator crashed: {crash}")
        if self.run_folder:
            lines.append(f"run folder kept: {self.run_folder}")
        if not self.finished:
            lines.append(f"{self.emulator.lower()} said:\n{self.dosbox_output.strip()[-2000:]}")
        return "\n".join(lines)

    def require_finished(self):
        if self.timed_out or not self.finished:
            raise AssertionError(self.describe())


def kit_bin() -> Path:
    folder = os.environ.get("TESTKIT_BIN")
    if not folder or not (Path(folder) / "TESTDRV.COM").is_file():
        raise RuntimeError(f"TESTDRV.COM not found: set TESTKIT_BIN to the build's testkit folder (now {folder!r})")
    return Path(folder)


def _dosbox() -> str:
    path = shutil.which("dosbox")
    if not path:
        raise RuntimeError("dosbox is not installed: the DOSBox tests cannot run (apt-get install dosbox)")
    return path


def _batch(commands, cwd, end=()) -> str:
    kit = KIT_DRIVE + ":"
    lines = ["@ECHO OFF",
             f"{kit}\\TESTDRV.COM {kit}\\KEYS.SCR {kit}\\ > {kit}\\DRIVER.TXT",
             f"IF ERRORLEVEL 1 GOTO END"]
    for i, command in enumerate(commands, 1):
        run = command if isinstance(command, OnScreen) else f"{command} > {kit}\\OUT{i}.TXT"
        lines += [cwd[:2], f"CD {cwd[2:] or chr(92)}", run, "SET RC=none"]
        # IF ERRORLEVEL n holds for every n up to the code: the last SET wins. (DOSBox opens a
        # redirection even when the IF is false, so the value goes to the file once, afterwards.)
        lines += [f"IF ERRORLEVEL {n} SET RC={n}" for n in range(256)]
        lines.append(f"ECHO %RC% > {kit}\\RC{i}.TXT")
    lines += [":END", f"ECHO DONE > {kit}\\DONE.TXT", *end]
    return "".join(line + "\r\n" for line in lines)


def cycles_setting(cycles) -> str:
    return "max" if cycles == "max" else f"fixed {int(cycles)}"


def _conf(machine, autoexec_lines, cycles="max") -> str:
    autoexec = "\n".join(autoexec_lines)
    return (f"[sdl]\nfullscreen=false\noutput=surface\n[dosbox]\nmachine={machine}\nmemsize=16\n"
            f"[cpu]\ncore=auto\ncycles={cycles_setting(cycles)}\n[mixer]\nnosound=true\n[speaker]\npcspeaker=false\n"
            f"[dos]\nkeyboardlayout=none\n[autoexec]\n{autoexec}\n")


def _read_tree(folder: Path) -> dict:
    return {str(p.relative_to(folder)).replace("/", "\\"): p.read_bytes()
            for p in sorted(folder.rglob("*")) if p.is_file()}


def _read_text(path: Path):
    return path.read_bytes().decode("cp437") if path.is_file() else None


def _script(keys, images: dict, kit: Path) -> str:
    """The key script as TESTDRV reads it: each swap() made into one DOS item that runs a batch
    file of the kit's, IMGMOUNT -u and IMGMOUNT, so that TESTDRV keeps the current drive and
    directories across the whole change."""
    lines, swaps = [], 0
    for line in str(keys or Keys()).split("\r\n"):
        word, _, rest = line.partition(" ")
        if word != "SWAP":
            lines.append(line)
            continue
        letter, _, name = rest.partition(" ")
        if name not in images:
            raise ValueError(f"swap({name!r}): no such floppy in {sorted(images)}")
        swaps += 1
        batch = f"SWAP{swaps}.BAT"
        (kit / batch).write_bytes(f"@ECHO OFF\r\nIMGMOUNT -u {letter} >NUL\r\n"
                                  f"IMGMOUNT {letter} {images[name]} -t floppy >NUL\r\n".encode("cp437"))
        lines.append(f"DOS {KIT_DRIVE}:\\{batch}")
    return "\r\n".join(lines)


def _refuse_images_in_two_drives(drives, keys):
    letters = {drive.letter.lower().rstrip(":") for drive in drives if drive.image}
    letters |= {line.split()[1] for line in str(keys or Keys()).split("\r\n") if line.startswith("SWAP ")}
    if len(letters) > 1:
        named = " and ".join(f"{letter.upper()}:" for letter in sorted(letters))
        raise ValueError(
            f"floppy images in {named}: DOSBox 0.74 cuts short what is copied from one floppy image to another "
            "(a 184,320-byte file arrives as 33,280 bytes, and COPY says it was copied), so an installation "
            "between them would leave wrong files unnoticed. Mount the destination floppy as a host folder "
            "(Drive(\"b\", floppy=True)), or install onto floppy images on FreeDOS (dostest.freedos.run_freedos)")


def read_image(image) -> dict:
    """Every file on a floppy image, by its DOS name (mtools' mcopy into a folder)."""
    mcopy = shutil.which("mcopy")
    if not mcopy:
        raise RuntimeError("mcopy is not installed: the files of an image cannot be read (apt-get install mtools)")
    with tempfile.TemporaryDirectory(prefix="dostest-image-") as out:
        env = dict(os.environ, MTOOLS_NO_VFAT="1", MTOOLS_SKIP_CHECK="1", MTOOLSRC="/dev/null")
        listing = subprocess.run([shutil.which("mdir") or "mdir", "-b", "-i", str(image), "::/"], capture_output=True,
                                 env=env)
        if listing.stdout.strip():
            subprocess.run([mcopy, "-s", "-n", "-i", str(image), "::/*", out], check=True, capture_output=True, env=env)
        return _read_tree(Path(out))


@dataclass
class Staged:
    """A run laid out in its run folder: the kit's folder, the drives' folders and image copies,
    the emulator's MOUNT and IMGMOUNT lines."""
    kit: Path
    mounts: list
    folders: dict   # letter -> folder
    mounted: dict   # letter -> image copy
    images: dict    # floppy name -> image copy


def check_run(commands, machine, drives) -> list:
    if machine not in MACHINES:
        raise ValueError(f"machine {machine!r}: expected one of {MACHINES}")
    if any(drive.unreadable for drive in drives):
        raise ValueError("unreadable sectors are FreeDOS's (QEMU's blkdebug): DOSBox has no disk to fail")
    return [commands] if isinstance(commands, str) else list(commands)


def stage(run_folder: Path, bin_folder: Path, commands, keys, drives, cwd, floppies, place=str,
          folders_in_place=True, batch_end=()) -> Staged:
    """The run's files in run_folder. `place(path)` is how the emulator names a file of the run
    folder; host folders (Drive.folder) are mounted where they are, or with folders_in_place=False
    copied into the run folder; `batch_end` lines follow the end marker in the batch."""
    kit = run_folder / "kit"
    kit.mkdir()
    shutil.copyfile(bin_folder / "TESTDRV.COM", kit / "TESTDRV.COM")
    images = {}
    for name, path in (floppies or {}).items():
        images[name] = run_folder / f"floppy_{len(images) + 1}.img"
        shutil.copyfile(path, images[name])
    (kit / "KEYS.SCR").write_bytes(_script(keys, {name: place(path) for name, path in images.items()}, kit)
                                   .encode("cp437"))
    (kit / "RUN.BAT").write_bytes(_batch(commands, cwd, batch_end).encode("cp437"))
    mounts = [f"mount {KIT_DRIVE.lower()} {place(kit)}"]
    folders, mounted = {}, {}
    for drive in drives:
        letter = drive.letter.lower()
        if drive.image:
            mounted[letter] = run_folder / f"image_{letter}.img"
            shutil.copyfile(drive.image, mounted[letter])
            mounts.append(f"imgmount {letter} {place(mounted[letter])} -t floppy")
            continue
        if drive.folder and folders_in_place:
            folder = Path(drive.folder).resolve()
        else:
            folder = run_folder / f"drive_{letter}"
            if drive.folder:
                shutil.copytree(drive.folder, folder)
        folder.mkdir(parents=True, exist_ok=True)
        fill_folder(folder, drive.files)
        folders[letter] = folder
        options = " -t floppy" if drive.floppy else ""
        if drive.freesize is not None:
            options += f" -freesize {drive.freesize}"
        mounts.append(f"mount {letter} {place(folder)}{options}")
    return Staged(kit, mounts, folders, mounted, images)


def collect(staged: Staged, at_end, commands, **result) -> RunResult:
    """What the run left, read where `at_end(path)` finds each file of the run folder afterwards."""
    kit = at_end(staged.kit)
    driver_output = _read_text(kit / "DRIVER.TXT") or ""
    driver_loaded = "bytes resident" in driver_output
    if not driver_loaded and driver_output.strip():
        # TESTDRV refused the key script (or its output folder): nothing ran, so say why.
        raise ValueError(driver_output.strip())
    log = _read_text(kit / "EVENTS.LOG") or ""
    events = [line.strip() for line in log.splitlines() if line.strip()]
    snapshots = [Snapshot.parse(int(e.split()[1]), (kit / f"SNAP{int(e.split()[1]):03d}.BIN").read_bytes())
                 for e in events if e.startswith("SNAP ")]
    exit_codes, outputs = [], []
    for i in range(1, len(commands) + 1):
        code = (_read_text(kit / f"RC{i}.TXT") or "").strip()
        exit_codes.append(int(code) if code.isdigit() else None)
        outputs.append(_read_text(kit / f"OUT{i}.TXT"))
    result["finished"] = result.get("finished", True) and (kit / "DONE.TXT").is_file() \
        and not result["timed_out"] and driver_loaded
    return RunResult(
        commands=list(commands), events=events, snapshots=snapshots, exit_codes=exit_codes, outputs=outputs,
        files={letter: _read_tree(at_end(folder)) for letter, folder in staged.folders.items()},
        images={name: read_image(at_end(path)) for name, path in {**staged.mounted, **staged.images}.items()},
        driver_output=driver_output, **result)


def run_dos(commands, keys=None, drives=(), machine="svga_s3", timeout=60, cwd="C:\\", floppies=None,
            cycles="max") -> RunResult:
    """`cycles`: "max" (as fast as the host goes, the tests' setting) or a fixed count of emulated
    instructions a millisecond, so that the emulated PC's own clock (the BIOS ticks) times a
    period machine (3000 for a 386SX-16, 7800 a 386DX-33, 26800 a 486DX2-66)."""
    commands = check_run(commands, machine, drives)
    _refuse_images_in_two_drives(drives, keys)
    dosbox, bin_folder = _dosbox(), kit_bin()
    keep = os.environ.get("TESTKIT_KEEP") == "1"
    run_folder = Path(tempfile.mkdtemp(prefix="dostest-"))
    try:
        staged = stage(run_folder, bin_folder, commands, keys, drives, cwd, floppies)
        conf = run_folder / "dosbox.conf"
        conf.write_text(_conf(machine, staged.mounts + [f"CALL {KIT_DRIVE}:\\RUN.BAT", "exit"], cycles))

        env = dict(os.environ, SDL_VIDEODRIVER="dummy", SDL_AUDIODRIVER="dummy", HOME=str(run_folder))
        started = time.monotonic()
        process = subprocess.Popen([dosbox, "-conf", str(conf)], stdin=subprocess.DEVNULL,
                                   stdout=subprocess.PIPE, stderr=subprocess.STDOUT, env=env, cwd=run_folder)
        timed_out = False
        try:
            said, _ = process.communicate(timeout=timeout)
        except subprocess.TimeoutExpired:
            timed_out = True
            process.kill()
            said, _ = process.communicate()
        return collect(staged, lambda path: path, commands, machine=machine, timeout=timeout, timed_out=timed_out,
                       seconds=time.monotonic() - started, dosbox_output=said.decode("latin-1"),
                       run_folder=str(run_folder) if keep else None)
    finally:
        if not keep:
            shutil.rmtree(run_folder, ignore_errors=True)
