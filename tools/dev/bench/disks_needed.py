#!/usr/bin/env python3
"""Benchmark (prints figures, asserts nothing): how many source floppies a package needs raw (its
files copied as they are) and compressed (the same files in deflated ZIP archives, one archive
per disk, for UNPACK), on 360, 720 and 1440 KB disks: for the example packages (examples/) and for
a realistic 1.5 MB program folder (realistic_set.py: an EXE, text, data, sound; always the same).

Usage: tools/dev/bench/disks_needed.py [build dir]   (the build's ZEPHINST.EXE goes on disk 1)

Files are put on the disks in their order, as an installation takes them: a file that does not fit
starts the next disk (a file larger than a whole disk cannot go raw: "-"). A disk's room is its
data clusters as FORMAT makes them; every file takes whole clusters, every folder one cluster per
16 entries (512-byte clusters: 32 entries), the root directory its fixed entries. Compressed:
members are added to the disk's archive (zlib level 9, as zephpack disks and zip -9 make them)
until the archive would not fit; an archive is one file, so it takes whole clusters too."""
import io
import sys
import zipfile
from pathlib import Path

ROOT = Path(__file__).resolve().parents[3]
sys.path.insert(0, str(Path(__file__).resolve().parent))
from realistic_set import realistic_set  # noqa: E402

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


def archive_size(members):
    out = io.BytesIO()
    with zipfile.ZipFile(out, "w", zipfile.ZIP_DEFLATED, compresslevel=9) as archive:
        for name, data in members:
            archive.writestr(name.replace("\\", "/"), data)
    return len(out.getvalue())


def compressed_disks(files, kb, installer):
    cluster, room = FLOPPIES[kb][0], FLOPPIES[kb][1]
    items, disks, packed, start = list(files.items()), 0, 0, 0
    while start < len(items):
        disks += 1
        left = room - (clusters(installer, cluster) if disks == 1 else 0)
        end = start
        # Grow the archive one member at a time while it fits (sizes from real archives).
        while end < len(items) and clusters(archive_size(items[start:end + 1]), cluster) <= left:
            end += 1
        if end == start:
            return None, None  # one member does not fit a disk even compressed
        packed += archive_size(items[start:end])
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
    return sets


def main():
    build = Path(sys.argv[1] if len(sys.argv) > 1 else ROOT / "build")
    exe = build / "ZEPHINST.EXE"
    installer = exe.stat().st_size if exe.is_file() else 19_456
    print(f"installer on disk 1: {installer:,} bytes" + ("" if exe.is_file() else f" (no {exe}: the limit)"))
    print(f"{'package':18} {'files':>5} {'bytes':>10} {'zipped':>10}  " +
          "  ".join(f"{kb:>4} KB raw/zip" for kb in FLOPPIES))
    for name, files in example_sets().items():
        total = sum(map(len, files.values()))
        row = []
        zipped = None
        for kb in FLOPPIES:
            raw = raw_disks(files, kb, installer)
            packed, size = compressed_disks(files, kb, installer)
            zipped = zipped or size
            row.append(f"{raw or '-':>8}/{packed or '-':<6}")
        print(f"{name:18} {len(files):>5} {total:>10,} {zipped or 0:>10,}  " + "  ".join(row))


if __name__ == "__main__":
    main()
