"""Fails on an include that points up a layer: core below everything; the platform contract, then
its two implementations; the run (state, end, package read back); the stages; start-up on top.

    core <- platform <- platform/dos, platform/sim
    core, platform <- run <- builder, dialogue, commands <- startup <- host <- host/screens

A folder may include itself and the folders its rule names; the host packaging tool includes
nothing of the installer but its core (and the header the build generates from the linked EXE, and
the squeezed load image's decoder). Usage: include_layers.py REPO
"""
import re
import sys
from pathlib import Path

STAGES = ("builder", "dialogue", "commands")
ALLOWED = {
    "core": {"core"},
    "platform": {"core", "platform"},
    "platform/dos": {"core", "platform", "platform/dos"},
    "platform/sim": {"core", "platform", "platform/sim"},
    "run": {"core", "platform", "run"},
    **{stage: {"core", "platform", "run", stage} for stage in STAGES},
    "startup": {"core", "platform", "run", "startup", *STAGES},
    "host": {"core", "platform", "platform/sim", "run", "startup", *STAGES},
    "host/screens": {"core", "platform", "platform/sim", "run", "startup", "host", *STAGES},
    "tools/zephpack": {"core", "generated", "squeeze"},
}
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')


def layer_of(header: str) -> str:
    """The folder a quoted include names: 'platform/sim/sim_pc.h' -> 'platform/sim'."""
    parts = header.split("/")
    if parts[0] == "platform" and len(parts) > 2:
        return "platform/" + parts[1]
    return parts[0] if len(parts) > 1 else ""


def check(repo: Path) -> list:
    faults = []
    for folder, allowed in ALLOWED.items():
        base = repo / ("src/" + folder if not folder.startswith("tools/") else folder)
        # A tool's folder holds its sources in folders of their own; a layer of src/ is flat.
        found = (base.rglob("*") if folder.startswith("tools/") else base.iterdir()) if base.is_dir() else []
        files = [f for f in found if f.suffix in (".h", ".cpp")]
        if not files:
            faults.append(f"{base.relative_to(repo)}: no sources where the layers expect some")
        for source in sorted(files):
            for number, line in enumerate(source.read_text().splitlines(), 1):
                match = INCLUDE.match(line)
                if not match:
                    continue
                layer = layer_of(match.group(1))
                if layer and layer not in allowed:  # a bare name is the folder's own header
                    faults.append(f"{source.relative_to(repo)}:{number}: includes {match.group(1)}, "
                                  f"a layer above {folder}")
    return faults


def main():
    faults = check(Path(sys.argv[1]))
    for fault in faults:
        print(fault)
    print(f"{len(faults)} include(s) pointing up" if faults else "every include points down")
    sys.exit(1 if faults else 0)


if __name__ == "__main__":
    main()
