"""Proves a set of floppy images by installing from them: the package's installer runs from disk 1
in an emulator through the DOS test kit, the disks are changed at the package's own prompts, and
the files that arrive on the destination are held against the files the commands copy.

Usage: prove_disks.py PLAN.json

PLAN.json is written by `zephpack disks ... --prove`, which runs this: the images, the emulators,
whether the notice is shown, the offered destination directory, the places where the installation
waits (a PAUSE after which another disk goes in, or a CHGDRV), and the files the commands copy,
each with its size and the disk and path it comes from. Texts are DOS bytes, each as the character
of the same number.

The installation: Enter at the notice (unless @BYPASS@TRUE), C typed over the offered drive and
Enter (so it goes to C:\\DIRECTORY\\), then at each wait the prompt's text is awaited on the screen,
the disk asked for is put into the source drive (a CHGDRV gets Enter only: the destination is a
hard disk) and Enter is pressed. DOSBox reads the disks in A:; FreeDOS boots from A:, so its
source drive is B:.

Exit code 0 when every emulator that ran proved the set (an emulator that cannot run here, the
FreeDOS image missing, is reported as skipped); 1 when a proof failed or the plan cannot be proved.
"""
import json
import os
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[2] / "testkit"))

from dostest import Drive, Keys, OnScreen, read_image, run_dos  # noqa: E402

NAMES = {"dosbox": "DOSBox", "freedos": "FreeDOS"}
PAUSE_TEXT = "Press any key to continue"  # DOSBox's and FreeCOM's PAUSE both begin so
CHGDRV_TEXT = "Change disk in drive"
DESTINATION_TEXT = "ENTER=Accept"  # the installation screen's hint while the destination is edited


def dos_text(text: str) -> str:
    """A plan text (DOS bytes as characters) as the screen shows it."""
    return text.encode("latin-1").decode("cp437")


class Unprovable(Exception):
    pass


def key_script(plan, keys, drive: str):
    if not plan["bypass"]:
        keys.key("Enter")  # the notice
    # C over the offered drive, once the destination field is there: the destination C:\DIRECTORY\
    keys.wait(DESTINATION_TEXT).text("C").key("Enter")
    for step in plan["steps"]:
        if step["disk"] == 0:
            keys.wait(CHGDRV_TEXT).key("Enter")
            continue
        if not step["prompted"]:
            raise Unprovable(f"line {step['line']}: no PAUSE asks the user for disk {step['disk']}, so the proof "
                             "cannot tell when to put it in")
        keys.wait(dos_text(step["wait"]) or PAUSE_TEXT).swap(f"disk{step['disk']}", drive).key("Enter")
    return keys


def run_on_dosbox(plan):
    images = plan["images"]
    keys = key_script(plan, Keys(), "a")
    floppies = {f"disk{n}": path for n, path in enumerate(images, 1)}
    result = run_dos([OnScreen("A:\\ZEPHINST")], keys=keys, cwd="A:\\", timeout=60 + 15 * len(images),
                     drives=[Drive("a", image=images[0]), Drive("c")], floppies=floppies)
    return result, result.files.get("c", {}), "A:"


def freedos_missing():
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
    return result, result.files.get("c", {}), "B:"


RUNS = {"dosbox": (lambda: None, run_on_dosbox), "freedos": (freedos_missing, run_on_freedos)}


def judge(plan, disks, result, arrived, drive, name) -> bool:
    """Prints the proof of one run; True when every file the commands copy arrived as it is on its disk."""
    steps = [s for s in plan["steps"] if s["disk"]]
    for step in steps:
        print(f"   line {step['line']:>3}  DISK{step['disk']}.IMG put into {drive} at "
              f"\"{dos_text(step['wait']) or PAUSE_TEXT}\"")
    finished = result.finished and not result.timed_out and result.exit_codes == [0]
    expected = plan["arrivals"]
    problems, good = [], []
    width = max([len(dos_text(a["path"])) for a in expected] + [0])
    for arrival in expected:
        path = dos_text(arrival["path"])
        got = arrived.get(path)
        origin = (f"DISK{arrival['disk']} {dos_text(arrival['from'])}" if arrival["from"]
                  else "several files joined")
        where = f"(line {arrival['line']}, from {origin})"
        if got is None:
            why = ": DOSBox has no XCOPY" if arrival["xcopy"] and name == "DOSBox" else ""
            problems.append(f"   MISSING  {path:<{width}}  {'':>12}  {where}{why}")
        elif arrival["from"] and got != disks[arrival["disk"] - 1].get(dos_text(arrival["from"])):
            problems.append(f"   DIFFERS  {path:<{width}}  {len(got):>6} bytes  {where}: not as on its disk")
        else:
            good.append(f"   arrived  {path:<{width}}  {len(got):>6} bytes  {where}")
    for line in good + problems:
        print(line)
    wanted = {dos_text(a["path"]) for a in expected}
    others = sorted(p for p in arrived if p not in wanted)
    if others:
        print("   also on C: (made by other commands, not judged): " + ", ".join(others))
    print(f"   {len(good)} of {len(expected)} files the commands copy arrived as on their disks")
    if not finished:
        print(f"   the installation did not end with exit code 0:\n" +
              "\n".join("      " + line for line in result.describe().splitlines()))
    # FreeDOS's runs check every disk image with dosfsck afterwards: the installation may not harm one.
    unsound = sorted(disk for disk, (sound, _) in getattr(result, "disk_checks", {}).items() if not sound)
    if unsound:
        print("   dosfsck finds these disks unsound after the installation: " + ", ".join(unsound))
    ok = finished and not problems and not unsound
    print(f"{name}: {'proved' if ok else 'NOT proved'}")
    return ok


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    plan = json.loads(Path(sys.argv[1]).read_text())
    if plan["lister"]:
        print(f"zephpack: cannot prove: the notice shows README.SIF through {plan['lister']} on disk 1, whose keys "
              "the proof does not know")
        return 1
    disks = [read_image(path) for path in plan["images"]]
    directory = dos_text(plan["directory"])
    failed = False
    for emulator in plan["emulators"]:
        name = NAMES[emulator]
        missing, run = RUNS[emulator]
        if missing():
            print(f"{name}: skipped: {missing()}")
            continue
        print(f"{name}: installing from {', '.join(Path(p).name for p in plan['images'])} onto "
              f"C:\\{directory + chr(92) if directory else ''}", flush=True)
        try:
            result, arrived, drive = run(plan)
        except Unprovable as problem:
            print(f"{name}: cannot prove: {problem}")
            failed = True
            continue
        failed |= not judge(plan, disks, result, arrived, drive, name)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
