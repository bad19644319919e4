"""Runs the demo's headless path and checks what it prints: the disk, the save, the dry run, every
screen, the end of the installation and the files it left on drive C:, then the two-disk example's
images and their proof."""
import subprocess
import sys
from pathlib import Path

ROOT = Path(__file__).resolve().parents[3]
build, work = sys.argv[1], sys.argv[2]
done = subprocess.run([sys.executable, str(ROOT / "tools/dev/demo/demo.py"), "--headless", "--build", build,
                       "--workdir", work], capture_output=True, text=True, timeout=240)
out = done.stdout
expected = [
    "A:\\ZEPHINST.EXE", "Installation Commands Saved", "run     COPY A:\\WIDGET.BAT C:\\WIDGET >NUL",
    "skipped CHGDRV", "end   Installation Complete (exit code 0)",
    "Screen 1: the notice", "Acme Widget 1.0 will be copied to the destination you choose.",
    "Screen 2: the installation screen", "Installing Acme Widget 1.0", "Screen 3:",
    "Installation Complete", "exit code 0",
    "C:\\WIDGET\\WIDGET.BAT", "C:\\WIDGET\\WIDGET.TXT", "C:\\WIDGET\\DATA\\WIDGET.DAT", "C:\\WIDGET\\DRIVE.TXT",
    "The two-disk example", "disks/DISK1.IMG: 1440 KB, label DISK1", "disks/DISK2.IMG: 1440 KB, label DISK2",
    'DISK2.IMG put into A: at "Insert disk 2 in drive"', "5 of 5 files the commands copy arrived", "DOSBox: proved",
]
missing = [text for text in expected if text not in out]
if done.returncode or missing or "WIDGET.FLP" in out.split("What was installed")[-1]:
    print(out, done.stderr, sep="\n")
    sys.exit(f"demo exit {done.returncode}; missing from its output: {missing}")
print("demo output checked")
