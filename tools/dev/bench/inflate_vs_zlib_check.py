#!/usr/bin/env python3
"""The benchmark's host program still runs: inflate_vs_zlib reads an archive of deflated and stored
members and a folder through the installer's reader, agrees with zlib on every member, and prints
its figures (which nothing here weighs). Usage: inflate_vs_zlib_check.py INFLATE_VS_ZLIB"""
import io
import random
import subprocess
import sys
import tempfile
import zipfile
from pathlib import Path

out = io.BytesIO()
with zipfile.ZipFile(out, "w") as archive:
    archive.writestr("TEXT.TXT", b"".join(b"Line %d of a manual.\r\n" % i for i in range(20000)), zipfile.ZIP_DEFLATED)
    archive.writestr("DATA/", b"")
    archive.writestr("DATA/NOISE.DAT", random.Random(7).randbytes(70000), zipfile.ZIP_STORED)
with tempfile.TemporaryDirectory() as folder:
    path = Path(folder) / "BENCH.ZIP"
    path.write_bytes(out.getvalue())
    done = subprocess.run([sys.argv[1], str(path), "1"], capture_output=True, text=True)
said = (done.stdout + done.stderr).strip()
if done.returncode or "ours takes" not in said:
    sys.exit(f"inflate_vs_zlib exit {done.returncode}: {said!r}")
print(said)
