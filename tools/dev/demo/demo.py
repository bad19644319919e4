"""The ZephInstall demo: a distribution disk made from examples/widget, configured by the real
ZEPHINST /C in DOSBox, then installed onto a hard disk: in a DOSBox window when there is a display,
otherwise as a scripted run through the test kit that prints every screen in the terminal. Then the
two-disk example, examples/twodisk, made into two floppy images by zephpack disks and proved by
installing from them, disk 2 put in at the package's prompt. Last the compressed example,
examples/compressed: zephpack disks deflates its archives onto two images (proved on FreeDOS when
its boot floppy is there), and a scripted DOSBox run installs the set from the images, UNPACK and
INSERT run by the installer itself: Enter at INSERT's prompt with disk 1 still in names it, then
disk 2 goes in. Then the spanning example, examples/spanning: a program with a file larger than a
floppy and one UNPACK line, which zephpack disks --size 360 splits into an archive over three
floppies and proves; a scripted DOSBox run installs it, each next disk put in at the installer's
own prompt."""
import argparse
import io
import os
import random
import shutil
import subprocess
import sys
import zipfile
from pathlib import Path

ROOT = Path(__file__).resolve().parents[3]
sys.path.insert(0, str(ROOT / "tools" / "testkit"))

from dostest import Drive, Keys, OnScreen, Snapshot, read_image, run_dos  # noqa: E402
from dostest import render  # noqa: E402

INSERT_PROMPT = "Insert disk DISK2 in drive A"
FOUND_DISK1 = "Disk found: DISK1"


def say(text):
    print(f"\n\033[1m== {text}\033[0m", flush=True)


def fresh(folder: Path) -> Path:
    """The folder, made empty."""
    if folder.exists():
        shutil.rmtree(folder)
    folder.mkdir(parents=True)
    return folder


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
    files = [path for path in sorted(hard.rglob("*")) if path.is_file()]
    names = ["C:\\" + str(path.relative_to(hard)).replace("/", "\\") for path in files]
    width = max(map(len, names), default=0)
    for name, path in zip(names, files):
        text = path.read_bytes()
        printable = all(32 <= byte < 127 or byte in (9, 10, 13, 26) for byte in text[:256])
        first = text.decode("cp437").splitlines()[0] if text and printable else "(binary)" if text else ""
        print(f"   {name:<{width}} {len(text):6} bytes   {first[:40]}")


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


def zephpack_disks(build: Path, example, out: Path, *options: str):
    """zephpack disks on an example (its name, or the folder of a copy), the command shown as typed
    from the repository."""
    folder = example if isinstance(example, Path) else ROOT / "examples" / example
    shown = out.relative_to(ROOT) if out.is_relative_to(ROOT) else out
    named = folder.relative_to(ROOT) if folder.is_relative_to(ROOT) else folder
    print(f"   $ zephpack disks {named} --installer build/ZEPHINST.EXE -o {shown} {' '.join(options)}".rstrip(),
          flush=True)
    done = subprocess.run([str(build / "zephpack"), "disks", str(folder), "--installer",
                           str(build / "ZEPHINST.EXE"), "-o", str(out), *options], capture_output=True, text=True)
    for line in (done.stderr + done.stdout).splitlines():
        print(f"   {line}")
    if done.returncode:
        sys.exit(f"zephpack disks failed with exit code {done.returncode}")


def two_disks(build: Path, work: Path):
    say("The two-disk example (examples/twodisk): zephpack disks makes a floppy image of each disk\n"
        "   and proves the set by installing from it, disk 2 put in at the package's own prompt")
    zephpack_disks(build, "twodisk", work / "disks", "--prove")


def compressed_images(build: Path, work: Path) -> Path:
    say("The compressed example (examples/compressed): zephpack disks deflates each *.ZIP folder into\n"
        "   its archive, makes the images and proves them from the images: INSERT reads each disk's\n"
        "   label on FreeDOS, and its ZEPHDISK.LBL in DOSBox, which reports no label for an image")
    images = work / "compressed"
    zephpack_disks(build, "compressed", images, "--prove")
    for number, image in enumerate(sorted(images.glob("DISK*.IMG")), 1):
        for name, data in sorted(read_image(image).items()):
            if name.endswith(".ZIP"):
                members = [m for m in zipfile.ZipFile(io.BytesIO(data)).infolist() if not m.is_dir()]
                print(f"   {image.name} holds {name}: {len(data)} bytes, {len(members)} files of "
                      f"{sum(m.file_size for m in members)} bytes unpacked")
    return images


def install_set(title: str, disks: list, keys: Keys, hard: Path, steps: list, pictures: Path = None, timeout=60):
    """A scripted DOSBox installation from the images, disk 1 in A: and the others swapped in as the
    keys say (each named diskN), onto `hard` as C:; then each screen snapped and the one the
    installer ended with (SCRSHOT keeps it), each under its step."""
    result = run_dos([OnScreen("ZEPHINST"), OnScreen("D:\\SCRSHOT D:\\END.BIN")], keys=keys, cwd="A:\\",
                     drives=[Drive("a", image=str(disks[0])), Drive("c", folder=hard),
                             Drive("d", files={"SCRSHOT.COM": Path(os.environ["TESTKIT_BIN"]) / "SCRSHOT.COM"})],
                     floppies={f"disk{number}": str(disk) for number, disk in enumerate(disks, 1) if number > 1},
                     timeout=timeout)
    result.require_finished()
    screens = result.snapshots + [Snapshot.parse(len(result.snapshots) + 1, result.files["d"]["END.BIN"])]
    for number, (step, snapshot) in enumerate(zip(steps, screens), 1):
        say(f"{title} set, screen {number}: {step}")
        print(render.as_ansi(snapshot), end="")
        if pictures:
            render.write_png(snapshot, pictures / f"{title.lower()}{number}.png")
    print(f"   exit code {result.exit_codes[0]}")
    if result.exit_codes[0] != 0:
        sys.exit(f"the {title.lower()} set did not install: {result.describe()}")


def install_compressed(images: Path, hard: Path, pictures: Path = None):
    say("Installing the compressed set in DOSBox (scripted) from the images: Enter at INSERT's prompt\n"
        "   with disk 1 still in A: is told what it found; then disk 2 goes in, and Enter")
    # C typed over the offered drive: C:\WIDGET\.
    keys = (Keys().key("Enter").text("C").key("Enter")
            .wait(INSERT_PROMPT).snap().key("Enter")
            .wait(FOUND_DISK1).snap().swap("disk2").key("Enter"))
    install_set("Compressed", sorted(images.glob("DISK*.IMG")), keys, hard,
                ["at INSERT's prompt, disk 1 still in A:", "Enter with disk 1: what INSERT found",
                 "the end, disk 2 unpacked"], pictures)


def movie() -> bytes:
    """The spanning example's MOVIE.DAT: the same bytes every run, as the repository keeps no file
    of that size."""
    return random.Random(1993).randbytes(900_000)


def spanning_images(build: Path, work: Path) -> Path:
    say("The spanning example (examples/spanning): one UNPACK line for a program with a file of\n"
        "   900,000 random bytes, larger than a floppy; zephpack disks --size 360 writes its GAME.ZIP as a\n"
        "   split archive whose parts fill disk 1 and two more, and proves the set from the images")
    source = fresh(work / "spanning-source")
    shutil.copytree(ROOT / "examples" / "spanning", source, dirs_exist_ok=True)
    (source / "DISK1" / "GAME.ZIP" / "MOVIE.DAT").write_bytes(movie())
    images = work / "spanning"
    zephpack_disks(build, source, images, "--size", "360", "--prove")
    for image in sorted(images.glob("DISK*.IMG")):
        parts = {name: len(data) for name, data in read_image(image).items() if name.startswith("GAME.")}
        print(f"   {image.name} holds " + ", ".join(f"{name} ({size} bytes)" for name, size in sorted(parts.items())))
    return images


def install_spanning(images: Path, hard: Path, pictures: Path = None):
    say("Installing the spanning set in DOSBox (scripted) from the images: the installer asks for each\n"
        "   part's disk itself")
    disks = sorted(images.glob("DISK*.IMG"))
    keys = Keys().key("Enter").text("C").key("Enter")
    for number in range(2, len(disks) + 1):
        keys = keys.wait(f"Insert disk {number} of A:\\GAME.ZIP")
        if number == 2:
            keys = keys.snap()
        keys = keys.swap(f"disk{number}").key("Enter")
    install_set("Spanning", disks, keys, hard,
                ["part 1 unpacked: the prompt for disk 2", f"the end, all {len(disks)} disks read"], pictures, 180)
    installed = hard / "MOVIE" / "MOVIE.DAT"
    if installed.read_bytes() != movie():
        sys.exit("the spanning set's MOVIE.DAT did not arrive byte for byte")
    print(f"   C:\\MOVIE\\MOVIE.DAT: {installed.stat().st_size} bytes, byte for byte as packed")


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--build", default=str(ROOT / "build"))
    parser.add_argument("--workdir", default=str(ROOT / "build" / "demo"))
    parser.add_argument("--headless", action="store_true", help="the scripted run even when a display is there")
    parser.add_argument("--pictures", help="also write the screens as PNG files into this folder")
    args = parser.parse_args()
    build, work = Path(args.build).resolve(), Path(args.workdir).resolve()
    os.environ.setdefault("TESTKIT_BIN", str(build / "testkit"))
    disk, hard = work / "disk", fresh(work / "hard")
    pictures = Path(args.pictures) if args.pictures else None
    if pictures:
        pictures.mkdir(parents=True, exist_ok=True)
    make_disk(build, disk)
    configure(disk)
    dry_run(build, disk)
    if os.environ.get("DISPLAY") and not args.headless:
        install_window(disk, hard)
    else:
        install_headless(disk, hard, pictures)
    show_files(hard)
    # Headless in either case: DOSBox 0.74 changes floppy images only from a script (its IMGMOUNT
    # takes one floppy image per drive, so Ctrl-F4 has none to change to).
    two_disks(build, work)
    images = compressed_images(build, work)
    hard = fresh(work / "compressed-hard")
    install_compressed(images, hard, pictures)
    show_files(hard)
    images = spanning_images(build, work)
    hard = fresh(work / "spanning-hard")
    install_spanning(images, hard, pictures)
    show_files(hard)

if __name__ == "__main__":
    main()
