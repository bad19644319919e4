"""Fails on an include that points up a layer: core below everything; the platform contract, then
its two implementations; the run (state, end, package read back); the stages; start-up on top.

    core <- platform <- platform/dos, platform/sim
    core, platform <- run <- builder, dialogue, commands <- startup <- host <- host/screens

A folder may include itself and the folders its rule names. The host packaging tool includes
nothing of the installer but its core (and the header the build generates from the linked EXE, and
the squeezed load image's decoder), and its own folders point down too, each a layer:

    core <- tools/zephpack/host <- package <- disks <- cli

Its sources name their own headers bare ("check.h"): the folder that holds that name is the
layer. Every source of the tool lies in one of its folders. Usage: include_layers.py REPO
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
    # The tool's folders, top to bottom; the generated arena size and the squeezed load image's
    # decoder are for the package and above.
    "tools/zephpack/cli": {"core", "generated", "squeeze", "cli", "disks", "package", "host"},
    "tools/zephpack/disks": {"core", "generated", "squeeze", "disks", "package", "host"},
    "tools/zephpack/package": {"core", "generated", "squeeze", "package", "host"},
    "tools/zephpack/host": {"core", "host"},
}
TOOL = "tools/zephpack"
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')


def layer_of(header: str, tool_headers: dict) -> str:
    """The folder a quoted include names: 'platform/sim/sim_pc.h' -> 'platform/sim'; for a bare
    name, the tool's folder that holds it ('check.h' -> 'disks'), or '' (the folder's own)."""
    parts = header.split("/")
    if parts[0] == "platform" and len(parts) > 2:
        return "platform/" + parts[1]
    return parts[0] if len(parts) > 1 else tool_headers.get(header, "")


def check(repo: Path) -> list:
    faults = []
    tool = repo / TOOL
    folders = [f for f in ALLOWED if f.startswith(TOOL + "/")]
    # Each of the tool's headers by its bare name, with the folder that holds it.
    tool_headers = {h.name: h.parent.name for f in folders if (repo / f).is_dir() for h in (repo / f).glob("*.h")}
    if tool.is_dir():
        for source in sorted(tool.rglob("*")):
            if source.suffix in (".h", ".cpp") and str(source.parent.relative_to(repo)) not in folders:
                faults.append(f"{source.relative_to(repo)}: in none of the tool's layers ({', '.join(folders)})")
    for folder, allowed in ALLOWED.items():
        base = repo / ("src/" + folder if not folder.startswith("tools/") else folder)
        files = [f for f in base.iterdir() if f.suffix in (".h", ".cpp")] if base.is_dir() else []
        if not files:
            faults.append(f"{base.relative_to(repo)}: no sources where the layers expect some")
        for source in sorted(files):
            for number, line in enumerate(source.read_text().splitlines(), 1):
                match = INCLUDE.match(line)
                if not match:
                    continue
                layer = layer_of(match.group(1), tool_headers if folder.startswith(TOOL + "/") else {})
                if layer and layer not in allowed:  # "": a name of the folder's own, or of no layer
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
