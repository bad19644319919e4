#!/usr/bin/env python3
"""Benchmark (prints figures, asserts nothing): what the expander adds to every start of ZEPHINST.EXE,
in the emulated PC's own time. DOSBox runs with cycles=fixed N (3000 for a 386SX-16, 7800 a
386DX-33, 26800 a 486DX2-66); TICKS.COM reads the BIOS tick count around RUNS starts of the
installer as linked (ZEPHINST.EXE.linked) and RUNS of the shipped, squeezed one, each refused at
once ("ZEPHINST /X"); the difference, shared out, is the expander's time. DOSBox's file work costs
no emulated time, so the smaller file's quicker read is not in it (on a floppy, it is).

Usage: tools/dev/bench/expand_time.py [build dir] [--cycles 3000,7800,26800] [--runs 40]
"""
import argparse
import sys
import tempfile
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[2] / "testkit"))
from dostest import Drive, run_dos  # noqa: E402

TICK = 65536 / 1193180  # seconds
LABELS = {3000: "386SX-16", 7800: "386DX-33", 26800: "486DX2-66"}


def ticks(output):
    words = (output or "").split()
    if words[:1] != ["TICKS"]:
        raise RuntimeError(f"TICKS.COM printed {output!r}")
    return int(words[1])


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("build", nargs="?", default="build")
    parser.add_argument("--cycles", default="3000,7800,26800")
    parser.add_argument("--runs", type=int, default=40)
    args = parser.parse_args()
    build = Path(args.build)
    for needed in ("ZEPHINST.EXE", "ZEPHINST.EXE.linked", "testkit/TICKS.COM"):
        if not (build / needed).is_file():
            sys.exit(f"missing {build / needed}: build first")
    print(f"the expander's time per start, from {args.runs} starts of each build (BIOS ticks of "
          f"{TICK * 1000:.1f} ms)")
    for cycles in (int(n) for n in args.cycles.split(",")):
        with tempfile.TemporaryDirectory(prefix="zeph-expand-") as work:
            c = Path(work)
            (c / "TICKS.COM").write_bytes((build / "testkit" / "TICKS.COM").read_bytes())
            (c / "LINKED.EXE").write_bytes((build / "ZEPHINST.EXE.linked").read_bytes())
            (c / "SQUEEZED.EXE").write_bytes((build / "ZEPHINST.EXE").read_bytes())
            commands = ["TICKS"] + ["LINKED /X"] * args.runs + ["TICKS"] + ["SQUEEZED /X"] * args.runs + ["TICKS"]
            result = run_dos(commands, drives=[Drive("c", folder=str(c))], timeout=900, cycles=cycles)
            result.require_finished()
            t0, t1, t2 = (ticks(result.outputs[i]) for i in (0, args.runs + 1, 2 * args.runs + 2))
        linked, squeezed = (t1 - t0) * TICK / args.runs, (t2 - t1) * TICK / args.runs
        print(f"  cycles {cycles} ({LABELS.get(cycles, 'cycles')}): a start {linked * 1000:.0f} ms linked, "
              f"{squeezed * 1000:.0f} ms squeezed: the expander {(squeezed - linked) * 1000:.0f} ms "
              f"(+-{TICK * 2000 / args.runs:.1f})")


if __name__ == "__main__":
    main()
