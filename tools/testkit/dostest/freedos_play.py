"""A FreeDOS run's key script played against the running machine: each item when the machine is
ready for it, until the batch's end marker shows or the time is up.

    run = ScriptPlayer(machine, floppy_images, started, timeout, settle)
    run.play(items)            raises EOFError at the end marker (run.ended) or when QEMU stops,
                               TimeoutError when the time is up (run.timed_out)
    run.events, run.event_times, run.snapshots, run.screen, run.position, run.booted_at
"""
import time

from .qemu_machine import QemuMachine
from .snapshot import Snapshot

MARKER = "==ZEPH RUN DONE=="  # what the batch shows when every command has run
POLL_SECONDS = 0.01


class ScriptPlayer:
    """The key script played against a running machine."""

    def __init__(self, machine: QemuMachine, floppies: dict, started: float, timeout: float, settle: float):
        self.machine, self.floppies = machine, floppies
        self.started, self.deadline, self.settle = started, started + timeout, settle
        self.screen, self.changed_at, self.typed_at = None, started, started
        self.events, self.event_times, self.snapshots = [], [], []
        self.ended = self.timed_out = False
        self.booted_at, self.kernel_seen = None, False
        self.position = 0  # the item being played; len(items) once all have been

    def log(self, event: str):
        self.events.append(event)
        self.event_times.append(time.monotonic() - self.started)

    def poll(self):
        now = time.monotonic()
        if now > self.deadline:
            self.timed_out = True
            raise TimeoutError
        if not self.machine.running():
            raise EOFError
        screen = self.machine.screen()
        if not screen.same_as(self.screen):
            self.screen, self.changed_at = screen, now
        text = self._text()
        # Booted: the kernel's start-up lines were on the screen and the batch's CLS took them away.
        if self.booted_at is None:
            if "FreeDOS kernel" in text:
                self.kernel_seen = True
            elif self.kernel_seen:
                self.booted_at = now - self.started
        if MARKER in text:
            self.ended = True
            raise EOFError
        return screen

    def _text(self) -> str:
        return "\n".join(Snapshot.parse(0, self.screen.cells + self.screen.trailer).text_rows())

    def until(self, ready):
        while not ready(self.poll()):
            time.sleep(POLL_SECONDS)

    def settled(self, screen) -> bool:
        # Still since the last change and since the last key: a key the program has read may
        # not have changed the screen yet.
        quiet_since = max(self.changed_at, self.typed_at)
        return screen.keyboard_empty and time.monotonic() - quiet_since >= self.settle

    def type(self, names: list, settle_first: bool):
        for index, name in enumerate(names):
            if settle_first and index == 0:
                self.until(self.settled)
            else:
                self.until(lambda s: s.keyboard_empty)
            before = self.screen.keyboard_tail
            self.machine.send_key(name)
            # The key is in the BIOS buffer once INT 9 has moved its tail; it may be read at once.
            self.until(lambda s: s.keyboard_tail != before)
            self.typed_at = time.monotonic()

    def play(self, items: list):
        for position, (kind, argument) in enumerate(items):
            self.position = position
            if kind == "WAIT":
                text, times = argument
                self.until(lambda s: self._text().count(text) >= times)
                self.log(f"WAIT {text}" + (f" ({times} times)" if times > 1 else ""))
            elif kind == "SNAP":
                self.until(self.settled)
                number = len(self.snapshots) + 1
                self.snapshots.append(Snapshot.parse(number, self.screen.cells + self.screen.trailer))
                self.log(f"SNAP {number:03d}")
            elif kind in ("KEY", "TEXT"):
                self.type(argument, settle_first=True)
                self.log(f"{kind} {' '.join(argument)}")
            elif kind == "SWAP":
                unit, name = argument
                self.poll()
                self.machine.change_floppy(unit, self.floppies[name])
                self.log(f"SWAP {'AB'[unit]}: {name}")
            elif kind == "IDLE":
                until = time.monotonic() + argument
                self.until(lambda s: time.monotonic() >= until)
                self.log(f"IDLE {argument:g}")
            elif kind == "EJECT":
                self.poll()
                self.machine.eject_floppy(argument[0])
                self.log(f"EJECT {'AB'[argument[0]]}:")
        self.position = len(items)
        self.until(lambda s: False)  # on to the end marker
