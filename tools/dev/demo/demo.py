"""The ZephInstall demo: a distribution disk made from examples/widget, configured by the real
ZEPHINST /C in DOSBox, then installed onto a hard disk: in a DOSBox window when there is a display,
otherwise as a scripted run through the test kit that prints every screen in the terminal. Then the
two-disk example, examples/twodisk, made into two floppy images by zephpack disks and proved by
installing from them, disk 2 put in at the package's prompt."""
import argparse
import os
import shutil
import subprocess
import sys
from pathlib import Path

ROOT = Path(__file__).resolve().parents[3]
sys.path.insert(0, str(ROOT / "tools" / "testkit"))

from dostest import Drive, Keys, run_dos  # noqa: E402
from dostest import render  # noqa: E402


def say(text):
    print(f"\n\033[1m== {text}\033[0m", flush=True)


def make_disk(build: Path, disk: Path):
    say(f"Making the distribution disk in {disk} from examples/widget and the shipped ZEPHINST.EXE")
    if disk.exists():
        shutil.rmtree(disk)
    shutil.copytree(ROOT / "examples" / "widget", disk, ignore=shutil.ignore_patterns("README.md"))
    shutil.copy(build / "ZEPHINST.EXE", disk / "ZEPHINST.EXE")
    for path in sorted(disk.rglob("*")):
        if path.is_file():
            print(f"   A:\\{str(path.relative_to(disk)).replace('/', chr(92)):<22} {path.stat().st_size:6} bytes")


def configure(disk: Path):
    say("Configuring it: ZEPHINST /C in DOSBox stores ZEPHINST.CFG inside ZEPHINST.EXE")
    before = (disk / "ZEPHINST.EXE").stat().st_size
    result = run_dos(["ZEPHINST /C"], cwd="A:\\", drives=[Drive("a", folder=disk, floppy=True)])
    result.require_finished()
    for line in result.outputs[0].splitlines():
        print(f"   {line}")
    if result.exit_codes != [0]:
        sys.exit(f"ZEPHINST /C failed: {result.describe()}")
    print(f"   ZEPHINST.EXE grew from {before} to {(disk / 'ZEPHINST.EXE').stat().st_size} bytes")


def dry_run(build: Path, disk: Path):
    say("What the installation will run, as zephpack's dry run sees it (nothing is run)")
    done = subprocess.run([str(build / "zephpack"), "run", str(disk / "ZEPHINST.EXE"), "--dest", "C:\\WIDGET\\"],
                          capture_output=True, text=True)
    for line in done.stdout.splitlines():
        print(f"   {line}")


def show_files(hard: Path):
    say("What was installed on drive C:")
    for path in sorted(hard.rglob("*")):
        if path.is_file():
            text = path.read_bytes()
            name = "C:\\" + str(path.relative_to(hard)).replace("/", "\\")
            first = text.decode("cp437").splitlines()[0] if text else ""
            print(f"   {name:<24} {len(text):6} bytes   {first[:40]}")


def install_headless(disk: Path, hard: Path, pictures: Path = None):
    say("Installing: a scripted run through the test kit (no display); every screen the user sees")
    # The notice, then the installation screen: the destination field offers A:\WIDGET\ and the
    # user types C (the colon is kept) and \WIDGET\ over it, then Enter.
    keys = (Keys().snap().key("Enter")
            .snap().text("C\\WIDGET\\")
            .snap().key("Enter"))
    steps = ["the notice (ZEPHREAD): press Enter",
             "the installation screen: the destination field, offered A:\\WIDGET\\",
             "C\\WIDGET\\ typed over it (the colon stays): press Enter"]
    result = run_dos(["ZEPHINST"], keys=keys, cwd="A:\\",
                     drives=[Drive("a", folder=disk, floppy=True), Drive("c", folder=hard)])
    result.require_finished()
    for number, (step, snapshot) in enumerate(zip(steps, result.snapshots), 1):
        say(f"Screen {number}: {step}")
        print(render.as_ansi(snapshot), end="")
        if pictures:
            render.write_png(snapshot, pictures / f"screen{number}.png")
    say("The installer ran the commands and ended; what it printed:")
    for line in result.outputs[0].splitlines():
        print(f"   {line}")
    print(f"   exit code {result.exit_codes[0]}")
    return result


def install_window(disk: Path, hard: Path):
    say("Installing in a DOSBox window: drive A: is the distribution disk, C: the hard disk.\n"
        "   Press Enter at the notice, type C and \\WIDGET\\ in the destination field, Enter; close the window when done.")
    subprocess.run(["dosbox", "-noconsole", "-c", f"mount a \"{disk}\" -t floppy", "-c", f"mount c \"{hard}\"",
                    "-c", "a:", "-c", "ZEPHINST"], check=False)


def two_disks(build: Path, work: Path):
    say("The two-disk example (examples/twodisk): zephpack disks makes a floppy image of each disk\n"
        "   and proves the set by installing from it, disk 2 put in at the package's own prompt")
    images = work / "disks"
    command = [str(build / "zephpack"), "disks", str(ROOT / "examples" / "twodisk"), "--installer",
               str(build / "ZEPHINST.EXE"), "-o", str(images), "--prove"]
    print("   $ zephpack disks examples/twodisk --installer build/ZEPHINST.EXE -o " +
          str(images.relative_to(ROOT) if images.is_relative_to(ROOT) else images) + " --prove", flush=True)
    done = subprocess.run(command, capture_output=True, text=True)
    for line in (done.stderr + done.stdout).splitlines():
        print(f"   {line}")
    if done.returncode:
        sys.exit(f"zephpack disks failed with exit code {done.returncode}")


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--build", default=str(ROOT / "build"))
    parser.add_argument("--workdir", default=str(ROOT / "build" / "demo"))
    parser.add_argument("--headless", action="store_true", help="the scripted run even when a display is there")
    parser.add_argument("--pictures", help="also write the screens as PNG files into this folder")
    args = parser.parse_args()
    build, work = Path(args.build).resolve(), Path(args.workdir).resolve()
    os.environ.setdefault("TESTKIT_BIN", str(build / "testkit"))
    disk, hard = work / "disk", work / "hard"
    make_disk(build, disk)
    configure(disk)
    dry_run(build, disk)
    if hard.exists():
        shutil.rmtree(hard)
    hard.mkdir(parents=True)
    if os.environ.get("DISPLAY") and not args.headless:
        install_window(disk, hard)
    else:
        pictures = Path(args.pictures) if args.pictures else None
        if pictures:
            pictures.mkdir(parents=True, exist_ok=True)
        install_headless(disk, hard, pictures)
    show_files(hard)
    # Headless in either case: DOSBox 0.74 changes floppy images only from a script (its IMGMOUNT
    # takes one floppy image per drive, so Ctrl-F4 has none to change to).
    two_disks(build, work)


if __name__ == "__main__":
    main()
