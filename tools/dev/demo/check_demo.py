"""Runs the demo's headless path and checks what it prints: the disk, the save, the dry run, every
screen, the end of the installation and the files it left on drive C:, the two-disk example's
images and their proof, then the compressed example's images, its INSERT prompt, what INSERT says
of the wrong disk, its end and every member of its archives installed whole; last the spanning
example's three images, their proof, the part prompt and its MOVIE.DAT installed byte for byte."""
import re
import subprocess
import sys
from pathlib import Path

ROOT = Path(__file__).resolve().parents[3]
COMPRESSED = ROOT / "examples" / "compressed"
build, work = sys.argv[1], sys.argv[2]
done = subprocess.run([sys.executable, str(ROOT / "tools/dev/demo/demo.py"), "--headless", "--build", build,
                       "--workdir", work], capture_output=True, text=True, timeout=840)
out = done.stdout
first, _, compressed = out.partition("The compressed example")
compressed, _, spanning = compressed.partition("The spanning example")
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
missing = [text for text in expected if text not in first]
compressed_expected = [
    "compressed/DISK1.IMG: 1440 KB, label DISK1", "compressed/DISK2.IMG: 1440 KB, label DISK2",
    "DISK1.IMG holds WIDGET.ZIP", "DISK2.IMG holds MANUAL.ZIP",
    "Insert disk DISK2 in drive A", "Press Enter when ready, or Escape to abort", "Disk found: DISK1",
    "Installation Complete", "exit code 0", 'DISK2.IMG put into A: at "Insert disk DISK2 in drive"',
    "DOSBox: proved",
]
missing += [text for text in compressed_expected if text not in compressed]
if "FreeDOS: proved" not in compressed and "FreeDOS: skipped" not in compressed:
    missing.append("FreeDOS: proved (or why it is skipped)")
# Every member of both archives, installed whole: DISK1's WIDGET.ZIP into C:\WIDGET, DISK2's
# MANUAL.ZIP into C:\WIDGET\MANUAL.
listing = compressed.split("What was installed")[-1]
for archive, into in (("DISK1/WIDGET.ZIP", "C:\\WIDGET\\"), ("DISK2/MANUAL.ZIP", "C:\\WIDGET\\MANUAL\\")):
    for member in sorted(path for path in (COMPRESSED / archive).rglob("*") if path.is_file()):
        name = into + str(member.relative_to(COMPRESSED / archive)).replace("/", "\\")
        if not re.search(re.escape(name) + rf" +{member.stat().st_size} bytes", listing):
            missing.append(f"{name} ({member.stat().st_size} bytes)")
spanning_expected = [
    "spanning/DISK1.IMG: 360 KB, label DISK1", "spanning/DISK2.IMG: 360 KB, label DISK2",
    "spanning/DISK3.IMG: 360 KB, label DISK3", "DISK1.IMG holds GAME.Z01", "DISK2.IMG holds GAME.Z02",
    "DISK3.IMG holds GAME.ZIP", 'DISK3.IMG put into A: at "Insert disk 3 of"', "DOSBox: proved",
    "Insert disk 2 of A:\\GAME.ZIP", "Installation Complete", "exit code 0",
    "C:\\MOVIE\\MOVIE.DAT: 900000 bytes, byte for byte as packed",
]
missing += [text for text in spanning_expected if text not in spanning]
if done.returncode or missing or "WIDGET.FLP" in first.split("What was installed")[-1]:
    print(out, done.stderr, sep="\n")
    sys.exit(f"demo exit {done.returncode}; missing from its output: {missing}")
print("demo output checked")
