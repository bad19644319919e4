"""DOS test kit, host side: run programs in DOSBox (here) or on FreeDOS in QEMU (dostest.freedos) with scripted keys, read and render the snapshots."""
from .harness import Drive, Keys, OnScreen, RunResult, read_image, run_dos
from .snapshot import Snapshot
