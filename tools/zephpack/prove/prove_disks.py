"""Installs a set of floppy images in an emulator for zephpack's proof: the package's installer
runs from disk 1 through the DOS test kit, the disks are changed at the package's own prompts,
and what the installation leaves is written down for zephpack to judge.

Usage: prove_disks.py PLAN.json EMULATOR OUTCOME

PLAN.json is written by `zephpack disks ... --prove`, which runs this once per emulator (dosbox,
dosbox-x, freedos): the images, whether the notice is shown, the offered destination directory and the
places where the installation waits (a PAUSE after which another disk goes in, an INSERT, which
takes the disk by its label, or a CHGDRV), and last, where zephpack found a damaged member, the
place where the installation stops ("stop": the member): its reason is awaited, then Escape.
Texts are DOS bytes, each as the character of the same number.

The installation: Enter at the notice (unless @BYPASS@TRUE), C typed over the offered drive and
Enter (so it goes to C:\\DIRECTORY\\), then at each wait the prompt's text is awaited on the screen,
the disk asked for is put into the source drive (a CHGDRV gets Enter only: the destination is a
hard disk) and Enter is pressed. DOSBox and DOSBox-X read the disks in A:; FreeDOS boots from A:,
so its source drive is B:. All install from the images themselves: where DOS reports no volume
label for an image (DOSBox 0.74), INSERT takes the disk by the ZEPHDISK.LBL that zephpack wrote on
it; DOSBox-X and FreeDOS report the images' own labels.

OUTCOME gets records of a header line "KIND NAME SIZE" and SIZE bytes, then a line end: status
(ran or skipped), name (the emulator's, as reports give it), why (the reason for a skip), finished (1 when the installation ended with exit
code 0), describe (the run in words), unsound (NAME a disk dosfsck finds unsound afterwards) and
file (NAME "C:PATH" for every file on C:, "DISKn:PATH" for every file on each image). Exit code
0 when OUTCOME is written.
"""
import json
import os
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[2] / "testkit"))

from dostest import Drive, Keys, OnScreen, read_image, run_dos  # noqa: E402

NAMES = {"dosbox": "DOSBox", "dosbox-x": "DOSBox-X", "freedos": "FreeDOS"}
PAUSE_TEXT = "Press any key to continue"  # DOSBox's and FreeCOM's PAUSE both begin so
CHGDRV_TEXT = "Change disk in drive"
DESTINATION_TEXT = "ENTER=Accept"  # the installation screen's hint while the destination is edited


def dos_text(text: str) -> str:
    """A plan text (DOS bytes as characters) as the screen shows it."""
    return text.encode("latin-1").decode("cp437")


def key_script(plan, keys, drive: str):
    """The keys of the installation, the disk asked for swapped into `drive` at each prompt."""
    if not plan["bypass"]:
        keys.key("Enter")  # the notice
    # C over the offered drive, once the destination field is there: the destination C:\DIRECTORY\
    keys.wait(DESTINATION_TEXT).text("C").key("Enter")
    for step in plan["steps"]:
        if step.get("stop"):
            # The installer's reason for a member it cannot get past: Escape ends the installation.
            keys.wait(dos_text(step["wait"])).key("Esc")
            break
        if step["disk"] == 0:
            keys.wait(CHGDRV_TEXT).key("Enter")
            continue
        keys.wait(dos_text(step["wait"]) or PAUSE_TEXT).swap(f"disk{step['disk']}", drive).key("Enter")
    return keys


def run_on_dosbox(plan, run=run_dos):
    """The images themselves in A:, changed with swaps (in DOSBox, or with run_dosboxx in DOSBox-X)."""
    images = plan["images"]
    keys = key_script(plan, Keys(), "a")
    floppies = {f"disk{n}": path for n, path in enumerate(images, 1)}
    result = run([OnScreen("A:\\ZEPHINST")], keys=keys, cwd="A:\\", timeout=60 + 15 * len(images),
                 drives=[Drive("a", image=images[0]), Drive("c")], floppies=floppies)
    return result, result.files.get("c", {})


def dosboxx_missing(plan):
    """Why DOSBox-X cannot run here, or None."""
    from dostest import dosboxx
    return dosboxx.missing_reason()


def run_on_dosboxx(plan):
    from dostest.dosboxx import run_dosboxx
    return run_on_dosbox(plan, run_dosboxx)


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


RUNS = {"dosbox": (lambda plan: None, run_on_dosbox), "dosbox-x": (dosboxx_missing, run_on_dosboxx),
        "freedos": (freedos_missing, run_on_freedos)}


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
    drive = "B:" if emulator == "freedos" else "A:"
    directory = dos_text(plan["directory"])
    print(f"{name}: installing from {', '.join(Path(p).name for p in plan['images'])} onto "
          f"C:\\{directory + chr(92) if directory else ''}")
    for step in plan["steps"]:
        if step.get("stop"):
            print(f"   line {step['line']:>3}  Escape at \"{dos_text(step['wait'])}\": UNPACK cannot get past "
                  f"{dos_text(step['stop'])}", flush=True)
        elif step["disk"]:
            print(f"   line {step['line']:>3}  DISK{step['disk']}.IMG put into {drive} at "
                  f"\"{dos_text(step['wait']) or PAUSE_TEXT}\"", flush=True)
    result, arrived = run(plan)
    # DOSBox-X's own crashes: the run was started again from the same images (dostest.dosboxx).
    for crash in getattr(result, "emulator_crashes", []):
        print(f"   {name} itself crashed, {crash}", flush=True)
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
