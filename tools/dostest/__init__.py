"""DOS test kit, host side: run programs in DOSBox with scripted keys, read and render the snapshots."""
from .harness import Drive, Keys, OnScreen, RunResult, run_dos
from .snapshot import Snapshot
