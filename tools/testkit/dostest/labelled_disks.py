"""Floppy images as DOSBox can give their labels to DOS: DOSBox 0.74 reports no volume label for an
IMGMOUNTed image, so each image's files go into a folder that a batch file mounts as A: with the
image's own label; a disk change is that batch file, run from the key script (Keys.dos)."""
from pathlib import Path

from . import fat_image
from .harness import read_image


def labelled_disks(images, work: Path) -> dict:
    """Each image's files in work/DISK1, work/DISK2, ...; returns the batch files DISK1.BAT,
    DISK2.BAT, ... (name -> bytes) for a drive the key script reaches."""
    changes = {}
    for number, image in enumerate(images, 1):
        folder = Path(work) / f"DISK{number}"
        folder.mkdir(parents=True, exist_ok=True)
        for name, data in read_image(image).items():
            path = folder.joinpath(*name.split("\\"))
            path.parent.mkdir(parents=True, exist_ok=True)
            path.write_bytes(data)
        label = fat_image.volume_label(str(image))
        changes[f"DISK{number}.BAT"] = (f"@ECHO OFF\r\nMOUNT -u A >NUL\r\nMOUNT A \"{folder}\" -t floppy" +
                                        (f" -label {label}" if label else "") + " >NUL\r\n").encode()
    return changes
