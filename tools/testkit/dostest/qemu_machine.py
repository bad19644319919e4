"""A headless QEMU PC driven through its monitor: keys, the text screen, floppy changes, stop.

API
---
    machine = QemuMachine(run_folder, floppy_a=path, floppy_b=path or None, hard_disk=path,
                          floppy_b_protected=False, floppy_b_read_rate=None)
                                floppy_b may be blkdebug's name of an image ("blkdebug:CONFIG:IMAGE")
    machine.screen()            -> Screen: 4000 bytes of the visible text page and the BIOS data
                                   the snapshot trailer needs, read from guest memory
    machine.send_key("shift-a") one key through the emulated keyboard controller (QEMU's sendkey)
    machine.change_floppy(1, path) / machine.eject_floppy(1)
    machine.running()           -> bool: the QEMU process is still there
    machine.stop()              -> QEMU's own output; ends the process (quit, then kill)

The monitor is QMP on a Unix socket in run_folder; human monitor commands (xp, sendkey, change)
go through its human-monitor-command. Every call waits for QEMU's answer, so a key is queued in
the emulated keyboard before send_key returns. The machine runs with TCG: the boot floppy does
not boot under KVM with this QEMU.
"""
import json
import os
import shutil
import socket
import subprocess
import time
from dataclasses import dataclass
from pathlib import Path

KEY_HOLD_MS = 30  # how long sendkey holds a key down before its release


@dataclass
class Screen:
    cells: bytes          # 4000 bytes: character, attribute, row by row
    trailer: bytes        # cursor column, row, shape end and start lines, video mode, page
    keyboard_head: int    # BIOS keyboard buffer: where the next key is read from,
    keyboard_tail: int    # and where the next key typed is stored

    @property
    def keyboard_empty(self) -> bool:
        return self.keyboard_head == self.keyboard_tail

    def same_as(self, other) -> bool:
        return other is not None and self.cells == other.cells and self.trailer == other.trailer


def qemu_binary() -> str:
    path = shutil.which("qemu-system-i386")
    if not path:
        raise RuntimeError("qemu-system-i386 is not installed: the FreeDOS tests cannot run "
                           "(apt-get install qemu-system-x86)")
    return path


class QemuMachine:
    def __init__(self, run_folder: Path, floppy_a: Path, floppy_b, hard_disk: Path, memory_mb=16,
                 floppy_b_protected=False, floppy_b_read_rate=None):
        self._socket_path = run_folder / "qmp.sock"
        self._output_path = run_folder / "qemu.txt"
        floppy_b_options = ((",readonly=on" if floppy_b_protected else "") +
                            (f",throttling.bps-read={floppy_b_read_rate}" if floppy_b_read_rate else ""))
        drives = ["-drive", f"file={floppy_a},if=floppy,index=0,format=raw",
                  "-drive", f"file={floppy_b},if=floppy,index=1,format=raw{floppy_b_options}"
                  if floppy_b else "if=floppy,index=1",
                  # The hard disk on an AHCI controller: on the IDE one, about one boot in 25 waits
                  # 32 s (the BIOS's IDE time-out) in the kernel's disk probe.
                  "-device", "ahci,id=ahci", "-drive", f"file={hard_disk},if=none,id=hd,format=raw",
                  "-device", "ide-hd,drive=hd,bus=ahci.0"]
        command = [qemu_binary(), "-display", "none", "-m", str(memory_mb), "-no-reboot", "-accel", "tcg",
                   "-nodefaults", "-vga", "std", *drives, "-boot", "a",
                   "-qmp", f"unix:{self._socket_path},server=on,wait=off"]
        with open(self._output_path, "wb") as output:
            self._process = subprocess.Popen(command, stdin=subprocess.DEVNULL, stdout=output,
                                             stderr=subprocess.STDOUT)
        self._connect()

    def _connect(self):
        deadline = time.monotonic() + 10
        while True:
            try:
                self._socket = socket.socket(socket.AF_UNIX)
                self._socket.connect(str(self._socket_path))
                self._socket.settimeout(20)
                self._stream = self._socket.makefile("rwb")
                self._answer()  # the greeting
                break
            except (OSError, RuntimeError):
                self._socket.close()
                if self._process.poll() is not None or time.monotonic() > deadline:
                    self._process.kill()
                    self._process.wait()
                    raise RuntimeError("QEMU did not start: " + self.output())
                time.sleep(0.01)
        self._call("qmp_capabilities")

    def _answer(self) -> dict:
        while True:
            line = self._stream.readline()
            if not line:
                raise RuntimeError("QEMU closed its monitor: " + self.output())
            message = json.loads(line)
            if "event" not in message:
                return message

    def _call(self, command: str, **arguments):
        self._stream.write(json.dumps({"execute": command, "arguments": arguments}).encode() + b"\n")
        self._stream.flush()
        answer = self._answer()
        if "error" in answer:
            raise RuntimeError(f"QEMU refused {command}: {answer['error']}")
        return answer.get("return")

    def monitor(self, line: str) -> str:
        """One human monitor command; its answer text. An answer that is not empty is an error."""
        return self._call("human-monitor-command", **{"command-line": line})

    def _memory(self, address: int, count: int, unit: str) -> list:
        text = self.monitor(f"xp /{count}{unit}x {address:#x}")
        values = []
        for line in text.splitlines():
            if ":" in line:
                values += [int(word, 16) for word in line.split(":", 1)[1].split()]
        if len(values) != count:
            raise RuntimeError(f"xp at {address:#x} gave {len(values)} values of {count}: {text[:200]}")
        return values

    def screen(self) -> Screen:
        # BIOS data area from the keyboard buffer's head (41Ah) to the CRT controller port (463h, a word).
        bda = self._memory(0x41A, 0x465 - 0x41A, "b")
        at = lambda address: bda[address - 0x41A]
        word = lambda address: at(address) | at(address + 1) << 8
        mode, page = at(0x449), at(0x462)
        monochrome = mode == 7 or word(0x463) == 0x3B4
        base = (0xB0000 if monochrome else 0xB8000) + word(0x44E)
        words = self._memory(base, 2000, "h")
        cells = b"".join(bytes((w & 0xFF, w >> 8)) for w in words)
        position = word(0x450 + 2 * page)
        trailer = bytes((position & 0xFF, position >> 8, at(0x460), at(0x461), mode, page))
        return Screen(cells, trailer, keyboard_head=word(0x41A), keyboard_tail=word(0x41C))

    def send_key(self, name: str):
        said = self.monitor(f"sendkey {name} {KEY_HOLD_MS}")
        if said.strip():
            raise ValueError(f"sendkey {name}: {said.strip()}")

    def change_floppy(self, unit: int, image: Path):
        said = self.monitor(f"change floppy{unit} {image} raw")
        if said.strip():
            raise RuntimeError(f"change floppy{unit}: {said.strip()}")

    def eject_floppy(self, unit: int):
        said = self.monitor(f"eject -f floppy{unit}")
        if said.strip():
            raise RuntimeError(f"eject floppy{unit}: {said.strip()}")

    def running(self) -> bool:
        return self._process.poll() is None

    def output(self) -> str:
        try:
            return self._output_path.read_bytes().decode("latin-1")
        except OSError:
            return ""

    def stop(self) -> str:
        """Quits QEMU (its disk images are then complete on the host) and returns what it printed."""
        try:
            if self.running():
                self._call("quit")
            self._process.wait(timeout=10)
        except (OSError, RuntimeError, ValueError, subprocess.TimeoutExpired):
            self._process.kill()
            self._process.wait()
        finally:
            try:
                self._socket.close()
            except OSError:
                pass
            if os.path.exists(self._socket_path):
                os.unlink(self._socket_path)
        return self.output()
