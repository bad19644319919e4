"""Files laid out in a host folder from a {DOS name: bytes or host path} table: the drives the
DOSBox runs mount, and the staging of the files put onto disk images."""
import shutil
from pathlib import Path


def fill_folder(folder: Path, files: dict):
    for name, content in (files or {}).items():
        target = folder / name.replace("\\", "/")
        target.parent.mkdir(parents=True, exist_ok=True)
        if isinstance(content, (bytes, bytearray)):
            target.write_bytes(content)
        else:
            shutil.copyfile(content, target)
