"""A text-screen snapshot as TESTDRV writes it: 80x25 cells, then cursor, video mode and page."""
from dataclasses import dataclass

from .cp437 import decode

COLUMNS, ROWS = 80, 25
SCREEN_BYTES = COLUMNS * ROWS * 2
TRAILER_BYTES = 6


@dataclass
class Snapshot:
    """What the user saw when the program asked for a key.

    cells: 4000 bytes, character then attribute for each cell, row by row.
    cursor_row, cursor_column: 1-based position of the hardware cursor.
    cursor_start, cursor_end: scan lines of the cursor shape; bit 5 of the start hides it.
    mode: BIOS video mode (7 = monochrome text), page: active display page.
    """
    number: int
    cells: bytes
    cursor_row: int
    cursor_column: int
    cursor_start: int
    cursor_end: int
    mode: int
    page: int

    @classmethod
    def parse(cls, number: int, data: bytes) -> "Snapshot":
        if len(data) != SCREEN_BYTES + TRAILER_BYTES:
            raise ValueError(f"snapshot {number}: {len(data)} bytes, expected {SCREEN_BYTES + TRAILER_BYTES}")
        t = data[SCREEN_BYTES:]
        return cls(number, data[:SCREEN_BYTES], cursor_row=t[1] + 1, cursor_column=t[0] + 1,
                   cursor_start=t[3], cursor_end=t[2], mode=t[4], page=t[5])

    @property
    def monochrome(self) -> bool:
        return self.mode == 7

    @property
    def cursor_visible(self) -> bool:
        return not self.cursor_start & 0x20

    def char(self, row: int, column: int) -> int:
        return self.cells[((row - 1) * COLUMNS + column - 1) * 2]

    def attribute(self, row: int, column: int) -> int:
        return self.cells[((row - 1) * COLUMNS + column - 1) * 2 + 1]

    def row_bytes(self, row: int) -> bytes:
        start = (row - 1) * COLUMNS * 2
        return self.cells[start:start + COLUMNS * 2:2]

    def text_rows(self) -> list:
        """The 25 rows as 80-character strings (CP437 shown as Unicode)."""
        return [decode(self.row_bytes(r)) for r in range(1, ROWS + 1)]

    def attribute_rows(self, legend=None) -> list:
        """The 25 rows of attributes, one character per cell.

        legend maps attribute bytes to characters (a test's own, for stable goldens); attributes
        not in it show as "?". Without one, the attributes present get A, B, C... in ascending order.
        """
        if legend is None:
            legend = default_legend(self)
        rows = []
        for r in range(ROWS):
            start = r * COLUMNS * 2 + 1
            rows.append("".join(legend.get(a, "?") for a in self.cells[start:start + COLUMNS * 2:2]))
        return rows

    def find(self, text: str):
        """(row, column) of the first place the text appears, or None."""
        for r, line in enumerate(self.text_rows(), 1):
            at = line.find(text)
            if at >= 0:
                return r, at + 1
        return None


def default_legend(snapshot: Snapshot) -> dict:
    present = sorted(set(snapshot.cells[1::2]))
    letters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789"
    return {a: letters[i] if i < len(letters) else "?" for i, a in enumerate(present)}
