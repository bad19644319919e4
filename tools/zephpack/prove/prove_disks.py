"""Installs a set of floppy images in an emulator for zephpack's proof: the package's installer
runs from disk 1 through the DOS test kit, the disks are changed at the package's own prompts,
and what the installation leaves is written down for zephpack to judge.

Usage: prove_disks.py PLAN.json EMULATOR OUTCOME

PLAN.json is written by `zephpack disks ... --prove`, which runs this once per emulator (dosbox,
freedos): the images, whether the notice is shown, the offered destination directory and the
places where the installation waits (a PAUSE after which another disk goes in, an INSERT, which
takes the disk by its label, or a CHGDRV).
Texts are DOS bytes, each as the character of the same number.

The installation: Enter at the notice (unless @BYPASS@TRUE), C typed over the offered drive and
Enter (so it goes to C:\\DIRECTORY\\), then at each wait the prompt's text is awaited on the screen,
the disk asked for is put into the source drive (a CHGDRV gets Enter only: the destination is a
hard disk) and Enter is pressed. DOSBox reads the disks in A:; FreeDOS boots from A:, so its
source drive is B:. DOSBox gives DOS no volume label of a floppy image, so there a set with INSERT
is installed from each image's files, in a folder mounted as A: with the image's own label.

OUTCOME gets records of a header line "KIND NAME SIZE" and SIZE bytes, then a line end: status
(ran or skipped), name (the emulator's, as reports give it), why (the reason for a skip), finished (1 when the installation ended with exit
code 0), describe (the run in words), unsound (NAME a disk dosfsck finds unsound afterwards) and
file (NAME "C:PATH" for every file on C:, "DISKn:PATH" for every file on each image). Exit code
0 when OUTCOME is written.
"""
import json
import os
import sys
import tempfile
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[2] / "testkit"))

from dostest import Drive, Keys, OnScreen, read_image, run_dos  # noqa: E402
from dostest.labelled_disks import labelled_disks  # noqa: E402

NAMES = {"dosbox": "DOSBox", "freedos": "FreeDOS"}
PAUSE_TEXT = "Press any key to continue"  # DOSBox's and FreeCOM's PAUSE both begin so
CHGDRV_TEXT = "Change disk in drive"
DESTINATION_TEXT = "ENTER=Accept"  # the installation screen's hint while the destination is edited


def dos_text(text: str) -> str:
    """A plan text (DOS bytes as characters) as the screen shows it."""
    return text.encode("latin-1").decode("cp437")


def key_script(plan, keys, drive: str, change=None):
    """The keys of the installation; `change(keys, disk)` puts a disk in (a swap of images unless given)."""
    change = change or (lambda keys, disk: keys.swap(f"disk{disk}", drive))
    if not plan["bypass"]:
        keys.key("Enter")  # the notice
    # C over the offered drive, once the destination field is there: the destination C:\DIRECTORY\
    keys.wait(DESTINATION_TEXT).text("C").key("Enter")
    for step in plan["steps"]:
        if step["disk"] == 0:
            keys.wait(CHGDRV_TEXT).key("Enter")
            continue
        change(keys.wait(dos_text(step["wait"]) or PAUSE_TEXT), step["disk"]).key("Enter")
    return keys


def labelled(plan) -> bool:
    """True when the installer takes a disk by its volume label (an INSERT line)."""
    return any(step.get("label") for step in plan["steps"])


def run_on_dosbox(plan):
    if labelled(plan):
        return run_labelled_on_dosbox(plan)
    images = plan["images"]
    keys = key_script(plan, Keys(), "a")
    floppies = {f"disk{n}": path for n, path in enumerate(images, 1)}
    result = run_dos([OnScreen("A:\\ZEPHINST")], keys=keys, cwd="A:\\", timeout=60 + 15 * len(images),
                     drives=[Drive("a", image=images[0]), Drive("c")], floppies=floppies)
    return result, result.files.get("c", {})


def run_labelled_on_dosbox(plan):
    """A set with INSERT. DOSBox 0.74 gives DOS no volume label of a floppy image, so each image's
    files go into a folder that is mounted as A: with the image's own label, and a disk change is
    a batch file of MOUNT lines that the key script runs."""
    with tempfile.TemporaryDirectory(prefix="prove-labelled-") as work:
        changes = labelled_disks(plan["images"], Path(work))
        # Disk 1 is mounted again with its label at the first key the installer reads.
        keys = key_script(plan, Keys().dos("D:\\DISK1.BAT"), "a",
                          lambda keys, disk: keys.dos(f"D:\\DISK{disk}.BAT"))
        result = run_dos([OnScreen("A:\\ZEPHINST")], keys=keys, cwd="A:\\", timeout=60 + 15 * len(plan["images"]),
                         drives=[Drive("a", folder=str(Path(work) / "DISK1"), floppy=True), Drive("c"),
                                 Drive("d", files=changes)])
    return result, result.files.get("c", {})


def freedos_missing(plan):
    """Why FreeDOS cannot run here, or None."""
    try:
        from dostest import freedos
    except ImportError:
        return "the test kit has no FreeDOS backend here"
    return freedos.missing_image_reason()


def run_on_freedos(plan):
    from dostest import freedos
    images = plan["images"]
    keys = key_script(plan, freedos.Keys(), "b")
    floppies = {f"disk{n}": freedos.Floppy(image=path) for n, path in enumerate(images, 1)}
    # Each command loads FreeCOM from the boot floppy (about 0.4 s); a disk of files takes some seconds.
    result = freedos.run_freedos([OnScreen("B:\\ZEPHINST")], keys=keys, cwd="B:\\", timeout=90 + 30 * len(images),
                                 drives=[Drive("c", files={})], floppies=floppies, in_b="disk1")
    return result, result.files.get("c", {})


RUNS = {"dosbox": (lambda plan: None, run_on_dosbox), "freedos": (freedos_missing, run_on_freedos)}


def record(kind: str, name: str, value: bytes) -> bytes:
    return f"{kind} {name} {len(value)}\n".encode("latin-1") + value + b"\n"


def dos_name(name: str) -> str:
    """A file name as the plan writes DOS bytes: each byte as the character of the same number."""
    try:
        return name.encode("cp437").decode("latin-1")
    except UnicodeEncodeError:
        return os.fsencode(name).decode("latin-1")


def main():
    if len(sys.argv) != 4:
        sys.exit(__doc__)
    plan = json.loads(Path(sys.argv[1]).read_text())
    emulator, outcome = sys.argv[2], Path(sys.argv[3])
    name = NAMES[emulator]
    missing, run = RUNS[emulator]
    reason = missing(plan)
    if reason:
        outcome.write_bytes(record("status", "-", b"skipped") + record("name", "-", name.encode()) +
                            record("why", "-", reason.encode()))
        return 0
    drive = "A:" if emulator == "dosbox" else "B:"
    directory = dos_text(plan["directory"])
    print(f"{name}: installing from {', '.join(Path(p).name for p in plan['images'])} onto "
          f"C:\\{directory + chr(92) if directory else ''}")
    for step in plan["steps"]:
        if step["disk"]:
            what = "'s files, labelled as the image," if emulator == "dosbox" and labelled(plan) else ""
            print(f"   line {step['line']:>3}  DISK{step['disk']}.IMG{what} put into {drive} at "
                  f"\"{dos_text(step['wait']) or PAUSE_TEXT}\"", flush=True)
    result, arrived = run(plan)
    finished = result.finished and not result.timed_out and result.exit_codes == [0]
    records = [record("status", "-", b"ran"), record("name", "-", name.encode()),
               record("finished", "-", b"1" if finished else b"0"),
               record("describe", "-", result.describe().encode("utf-8", "replace"))]
    # FreeDOS's runs check every disk image with dosfsck afterwards: the installation may not harm one.
    for disk, (sound, _) in sorted(getattr(result, "disk_checks", {}).items()):
        if not sound:
            records.append(record("unsound", disk, b""))
    for path, content in sorted(arrived.items()):
        records.append(record("file", "C:" + dos_name(path), content))
    for number, image in enumerate(plan["images"], 1):
        for path, content in sorted(read_image(image).items()):
            records.append(record("file", f"DISK{number}:" + dos_name(path), content))
    outcome.write_bytes(b"".join(records))
    return 0


if __name__ == "__main__":
    sys.exit(main())
