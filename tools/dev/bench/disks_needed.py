#!/usr/bin/env python3
"""Benchmark (prints figures, asserts nothing): how many source floppies a package needs raw (its
files copied as they are) and compressed (the same files in deflated ZIP archives, one archive
per disk, for UNPACK), on 360, 720 and 1440 KB disks: for the example packages (examples/) and for
a realistic 1.5 MB program folder (realistic_set.py: an EXE, text, data, sound; always the same)
and five text manuals of 400,000 bytes.

Usage: tools/dev/bench/disks_needed.py [build dir]   (the build's ZEPHINST.EXE goes on disk 1; its
       member_sizes packs the members as zephpack does)

Files are put on the disks in their order, as an installation takes them: a file that does not fit
starts the next disk (a file larger than a whole disk cannot go raw: "-"). A disk's room is its
data clusters as FORMAT makes them; every file takes whole clusters, every folder one cluster per
16 entries (512-byte clusters: 32 entries), the root directory its fixed entries. Compressed:
members are added to the disk's archive until the archive would not fit; an archive is one file,
so it takes whole clusters too. Twice: before, each member deflated by zlib at level 9 (as zip -9
makes them, and zephpack did), and as zephpack's archives are now (libdeflate's highest level,
member_sizes), each stored where deflating does not make it smaller; the seconds each took."""
import subprocess
import sys
import tempfile
import time
import zlib
from pathlib import Path

ROOT = Path(__file__).resolve().parents[3]
sys.path.insert(0, str(Path(__file__).resolve().parent))
from realistic_set import _text, realistic_set  # noqa: E402

# KB: (bytes per cluster, data clusters, root directory entries), as DOS FORMAT lays them out.
FLOPPIES = {360: (1024, 354, 112), 720: (1024, 713, 112), 1440: (512, 2847, 224)}


def clusters(size, cluster):
    return -(-size // cluster)


class Disk:
    def __init__(self, kb):
        self.cluster, self.free, self.root_left = FLOPPIES[kb][0], FLOPPIES[kb][1], FLOPPIES[kb][2]
        self.folders = {}  # folder -> entries in it

    def cost(self, name, size):
        """Clusters the file takes, with a new cluster for its folder where the folder needs one."""
        folder = name.rpartition("\\")[0]
        need = clusters(size, self.cluster)
        per_cluster = self.cluster // 32
        if folder:
            entries = self.folders.get(folder, 2)  # . and ..
            if entries % per_cluster == 0 or folder not in self.folders:
                need += 1
        return need

    def put(self, name, size):
        folder = name.rpartition("\\")[0]
        need = self.cost(name, size)
        top_new = folder and folder.split("\\")[0] not in self.folders
        if need > self.free or (not folder or top_new) and self.root_left < 1:
            return False
        self.free -= need
        if folder:
            if top_new:
                self.root_left -= 1
            self.folders[folder] = self.folders.get(folder, 2) + 1
        else:
            self.root_left -= 1
        return True


def raw_disks(files, kb, installer):
    disks = [Disk(kb)]
    disks[0].put("ZEPHINST.EXE", installer)
    for name, data in files.items():
        if not disks[-1].put(name, len(data)):
            disks.append(Disk(kb))
            if not disks[-1].put(name, len(data)):
                return None
    return len(disks)


def archive_size(members, packed):
    """The archive's bytes: each member's local header and data, its directory entry, the end record."""
    return sum(30 + 46 + 2 * len(name) + packed[name] for name, _ in members) + 22


def zlib_sizes(files):
    start = time.monotonic()
    sizes = {}
    for name, data in files.items():
        packer = zlib.compressobj(9, zlib.DEFLATED, -15)
        sizes[name] = min(len(packer.compress(data) + packer.flush()), len(data))
    return sizes, time.monotonic() - start


def zephpack_sizes(files, build):
    with tempfile.TemporaryDirectory(prefix="zeph-disks-") as work:
        paths = []
        for n, data in enumerate(files.values()):
            paths.append(Path(work) / f"F{n}")
            paths[-1].write_bytes(data)
        done = subprocess.run([str(build / "member_sizes"), *map(str, paths)], capture_output=True, text=True,
                              check=True)
    lines = done.stdout.split("\n")
    sizes = {name: int(line.split()[0]) for name, line in zip(files, lines)}
    return sizes, float(lines[len(files)].split()[1])


def compressed_disks(files, kb, installer, packed_sizes):
    cluster, room = FLOPPIES[kb][0], FLOPPIES[kb][1]
    items, disks, packed, start = list(files.items()), 0, 0, 0
    while start < len(items):
        disks += 1
        left = room - (clusters(installer, cluster) if disks == 1 else 0)
        end = start
        # Grow the archive one member at a time while it fits.
        while end < len(items) and clusters(archive_size(items[start:end + 1], packed_sizes), cluster) <= left:
            end += 1
        if end == start:
            return None, None  # one member does not fit a disk even compressed
        packed += archive_size(items[start:end], packed_sizes)
        start = end
    return disks, packed


def example_sets():
    sets = {}
    for name, folders in (("examples/widget", [ROOT / "examples" / "widget"]),
                          ("examples/twodisk", sorted((ROOT / "examples" / "twodisk").glob("DISK*")))):
        files = {}
        for folder in folders:
            for path in sorted(folder.rglob("*")):
                if path.is_file() and path.name not in ("README.md", "ZEPHINST.CFG"):
                    files[str(path.relative_to(folder)).replace("/", "\\")] = path.read_bytes()
        sets[name] = files
    sets["realistic set"] = realistic_set()
    sets["five manuals"] = {f"MANUAL{n}.TXT": _text(400_000, 100 + n) for n in range(1, 6)}
    return sets


def main():
    build = Path(sys.argv[1] if len(sys.argv) > 1 else ROOT / "build")
    exe = build / "ZEPHINST.EXE"
    if not (build / "member_sizes").is_file():
        sys.exit(f"missing {build / 'member_sizes'}: build first")
    installer = exe.stat().st_size if exe.is_file() else 19_456
    print(f"installer on disk 1: {installer:,} bytes" + ("" if exe.is_file() else f" (no {exe}: the limit)"))
    print("disks: raw / zipped by zlib level 9 (before) / zipped as zephpack does now (libdeflate level 12)")
    print(f"{'package':18} {'files':>5} {'bytes':>10} {'zlib 9':>10} {'zephpack':>10} {'smaller':>7}  " +
          "  ".join(f"{f'{kb} KB':>12}" for kb in FLOPPIES))
    times = []
    for name, files in example_sets().items():
        total = sum(map(len, files.values()))
        before, before_time = zlib_sizes(files)
        after, after_time = zephpack_sizes(files, build)
        times.append((name, total, before_time, after_time))
        row, zipped = [], {}
        for kb in FLOPPIES:
            raw = raw_disks(files, kb, installer)
            counts = []
            for label, sizes in (("before", before), ("after", after)):
                disks, size = compressed_disks(files, kb, installer, sizes)
                zipped.setdefault(label, size)
                counts.append(disks or "-")
            row.append(f"{raw or '-':>4}/{counts[0]}/{counts[1]}".rjust(12))
        smaller = 100 * (1 - zipped["after"] / zipped["before"]) if zipped["before"] else 0
        print(f"{name:18} {len(files):>5} {total:>10,} {zipped['before'] or 0:>10,} {zipped['after'] or 0:>10,} "
              f"{smaller:>6.1f}%  " + "  ".join(row))
    for name, total, before_time, after_time in times:
        print(f"deflating {name} ({total:,} bytes): zlib level 9 {before_time:.2f} s, "
              f"libdeflate level 12 {after_time:.2f} s")


if __name__ == "__main__":
    main()
