"""Renderer tests on made-up snapshots: text with attribute grid, ANSI colours, PNG pixels."""
import struct
import unittest
import zlib

from . import render
from .snapshot import Snapshot


def make_snapshot(writes, mode=3, cursor=(0x0607, 5, 10)):
    cells = bytearray(b" \x07" * 2000)
    for row, column, text, attribute in writes:
        for i, byte in enumerate(text):
            at = ((row - 1) * 80 + column - 1 + i) * 2
            cells[at:at + 2] = bytes([byte, attribute])
    shape, row, column = cursor
    trailer = bytes([column - 1, row - 1, shape & 0xFF, shape >> 8, mode, 0])
    return Snapshot.parse(1, bytes(cells) + trailer)


def decode_png(data):
    """(width, height, rows of RGB bytes) of a PNG written with filter type 0."""
    assert data[:8] == b"\x89PNG\r\n\x1a\n"
    at, idat, header = 8, b"", None
    while at < len(data):
        (length,) = struct.unpack_from(">I", data, at)
        kind, body = data[at + 4:at + 8], data[at + 8:at + 8 + length]
        assert struct.unpack_from(">I", data, at + 8 + length)[0] == zlib.crc32(kind + body)
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat += body
        at += 12 + length
    width, height = header[:2]
    raw = zlib.decompress(idat)
    stride = 1 + width * 3
    return width, height, [raw[r * stride + 1:(r + 1) * stride] for r in range(height)]


def pixel(rows, x, y):
    return tuple(rows[y][x * 3:x * 3 + 3])


class Render(unittest.TestCase):
    def test_text_shows_characters_attributes_legend_and_cursor(self):
        snap = make_snapshot([(1, 1, b"Hi\xb1\x01", 0x1F), (25, 79, b"ok", 0x70)])
        lines = render.as_text(snap).splitlines()
        self.assertEqual(len(lines), 27)
        self.assertEqual(lines[0], "Hi▒☺" + " " * 76 + "|" + "BBBB" + "A" * 76)
        self.assertEqual(lines[24], " " * 78 + "ok|" + "A" * 78 + "CC")
        self.assertEqual(lines[25], "attributes: A=07 B=1F C=70")
        self.assertEqual(lines[26], "cursor: row 5, column 10, lines 6-7, shown; mode 3h")
        hidden = make_snapshot([], cursor=(0x2607, 1, 1))
        self.assertIn("hidden", render.as_text(hidden).splitlines()[-1])

    def test_ansi_colours_per_attribute_and_monochrome_meaning(self):
        # attribute, mode, expected escape before the cell
        cases = ((0x1F, 3, "\x1b[0;97;44m"), (0x4E, 3, "\x1b[0;93;41m"), (0x70, 7, "\x1b[0;30;47m"),
                 (0x01, 7, "\x1b[0;37;40;4m"), (0x0F, 7, "\x1b[0;97;40m"), (0x17, 7, "\x1b[0;37;40m"))
        for attribute, mode, escape in cases:
            with self.subTest(attribute=attribute, mode=mode):
                first_row = render.as_ansi(make_snapshot([(1, 1, b"X", attribute)], mode=mode)).split("\n")[0]
                self.assertTrue(first_row.startswith(escape + "X"), repr(first_row[:20]))

    def test_png_has_glyph_pixels_colours_and_cursor(self):
        snap = make_snapshot([(1, 1, b"A", 0x1E), (2, 1, b"\xdb", 0x4F)], cursor=(0x0607, 3, 3))
        width, height, rows = decode_png(render.png_bytes(snap))
        self.assertEqual((width, height), (640, 400))
        cell_a = {pixel(rows, x, y) for x in range(8) for y in range(16)}
        self.assertEqual(cell_a, {render.PALETTE[1], render.PALETTE[14]})  # yellow "A" on blue
        self.assertEqual({pixel(rows, x, 16 + y) for x in range(8) for y in range(16)},
                         {render.PALETTE[15]})                              # full block in white
        self.assertEqual({pixel(rows, 8 + x, y) for x in range(8) for y in range(16)},
                         {render.PALETTE[0]})                               # blank cell
        cursor_cell = 2 * 16
        self.assertEqual(pixel(rows, 16, cursor_cell + 6), render.PALETTE[7])
        self.assertEqual(pixel(rows, 16, cursor_cell + 5), render.PALETTE[0])

    def test_every_cp437_glyph_comes_from_a_font(self):
        glyphs = render.cp437_glyphs()
        box = bytes([0, 0, 0x7E] + [0x42] * 10 + [0x7E, 0, 0])
        missing = [code for code, glyph in enumerate(glyphs) if glyph == box]
        self.assertEqual(missing, [])
        self.assertEqual(len({glyphs[c] for c in range(1, 255) if c != 32}), 253)


if __name__ == "__main__":
    unittest.main()
