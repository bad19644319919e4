"""Snapshots for people: text with the attribute grid beside it, ANSI colours, and PNG pictures.

API
---
    as_text(snapshot, legend=None) -> str   25 rows "text | attributes", then the legend and the
                                            cursor; for golden files and failure messages
    as_ansi(snapshot) -> str                the screen in 16 colours for a terminal
    write_png(snapshot, path)               640x400 PNG: CP437 glyphs 8x16, the text-mode colours
    png_bytes(snapshot) -> bytes

    python3 -m dostest.render SNAP001.BIN [--ansi] [--png OUT.PNG]   the same from a shell

Glyphs come from the VGA console fonts of Debian's console-setup-linux package
(/usr/share/consolefonts); a character none of them has is drawn as a hollow box.
Monochrome snapshots (mode 7) use the monochrome meaning of the attribute: 70h reverse,
low three bits 1 underlined, 0 invisible, bit 3 bright.
"""
import gzip
import struct
import zlib
from functools import lru_cache
from pathlib import Path

from .cp437 import CP437
from .snapshot import COLUMNS, ROWS, Snapshot, default_legend

PALETTE = [
    (0x00, 0x00, 0x00), (0x00, 0x00, 0xAA), (0x00, 0xAA, 0x00), (0x00, 0xAA, 0xAA),
    (0xAA, 0x00, 0x00), (0xAA, 0x00, 0xAA), (0xAA, 0x55, 0x00), (0xAA, 0xAA, 0xAA),
    (0x55, 0x55, 0x55), (0x55, 0x55, 0xFF), (0x55, 0xFF, 0x55), (0x55, 0xFF, 0xFF),
    (0xFF, 0x55, 0x55), (0xFF, 0x55, 0xFF), (0xFF, 0xFF, 0x55), (0xFF, 0xFF, 0xFF),
]
ANSI_ORDER = [0, 4, 2, 6, 1, 5, 3, 7]  # PC colour number -> ANSI colour number
FONT_FOLDER = Path("/usr/share/consolefonts")
FONT_FILES = ("FullGreek-VGA16.psf.gz", "Lat15-VGA16.psf.gz", "Uni2-VGA16.psf.gz", "Lat2-VGA16.psf.gz")
ALTERNATIVES = {"►": "▶", "◄": "◀", "•": "∙", "⌂": "△"}
GLYPH_WIDTH, GLYPH_HEIGHT = 8, 16


def cell_colours(attribute: int, monochrome: bool):
    """(foreground, background, underline) palette numbers of an attribute."""
    if monochrome:
        bright = 15 if attribute & 0x08 else 7
        if attribute & 0x77 == 0x70:
            return 0, 7, False
        if attribute & 0x07 == 0:
            return 0, 0, False
        return bright, 0, attribute & 0x07 == 1
    # Bit 7 shown as a bright background (the blink bit on hardware that blinks).
    return attribute & 0x0F, (attribute >> 4) & 0x0F, False


def as_text(snapshot: Snapshot, legend=None) -> str:
    legend = legend or default_legend(snapshot)
    lines = [f"{text}|{attrs}" for text, attrs in zip(snapshot.text_rows(), snapshot.attribute_rows(legend))]
    lines.append("attributes: " + " ".join(f"{c}={a:02X}" for a, c in sorted(legend.items())))
    shown = "shown" if snapshot.cursor_visible else "hidden"
    lines.append(f"cursor: row {snapshot.cursor_row}, column {snapshot.cursor_column}, "
                 f"lines {snapshot.cursor_start & 0x1F}-{snapshot.cursor_end}, {shown}; mode {snapshot.mode:X}h")
    return "\n".join(lines) + "\n"


def _sgr(colour: int, background: bool) -> str:
    base = (40 if background else 30) + (60 if colour & 8 else 0)
    return str(base + ANSI_ORDER[colour & 7])


def as_ansi(snapshot: Snapshot) -> str:
    out = []
    for row in range(1, ROWS + 1):
        previous = None
        for column in range(1, COLUMNS + 1):
            fg, bg, underline = cell_colours(snapshot.attribute(row, column), snapshot.monochrome)
            if (fg, bg, underline) != previous:
                out.append(f"\x1b[0;{_sgr(fg, False)};{_sgr(bg, True)}{';4' if underline else ''}m")
                previous = (fg, bg, underline)
            out.append(CP437[snapshot.char(row, column)])
        out.append("\x1b[0m\n")
    return "".join(out)


def _read_psf(path: Path):
    """Glyph bitmaps (16 bytes each) of an 8x16 PSF1/PSF2 font, by Unicode character."""
    data = gzip.open(path).read() if path.suffix == ".gz" else path.read_bytes()
    glyphs = {}
    if data[:2] == b"\x36\x04":
        mode, height = data[2], data[3]
        count = 512 if mode & 1 else 256
        offset, bitmap_start = 4 + count * height, 4
        if height != GLYPH_HEIGHT or not mode & 2:
            return {}
        index = 0
        while index < count and offset + 2 <= len(data):
            (code,) = struct.unpack_from("<H", data, offset)
            offset += 2
            if code == 0xFFFF:
                index += 1
            elif code != 0xFFFE:
                start = bitmap_start + index * height
                glyphs.setdefault(chr(code), data[start:start + height])
        return glyphs
    magic, _, header, flags, count, size, height, width = struct.unpack_from("<8I", data)
    if magic != 0x864AB572 or height != GLYPH_HEIGHT or width != GLYPH_WIDTH or not flags & 1:
        return {}
    table = data[header + count * size:]
    for index, entry in enumerate(table.split(b"\xff")[:count]):
        start = header + index * size
        for ch in entry.split(b"\xfe")[0].decode("utf-8", "replace"):
            glyphs.setdefault(ch, data[start:start + size])
    return glyphs


@lru_cache(maxsize=1)
def cp437_glyphs():
    """The 256 glyphs of code page 437, each 16 rows of 8 pixels (high bit leftmost)."""
    fonts = [_read_psf(FONT_FOLDER / name) for name in FONT_FILES if (FONT_FOLDER / name).is_file()]
    if not fonts:
        raise RuntimeError(f"no VGA console font in {FONT_FOLDER}: apt-get install console-setup-linux")
    box = bytes([0, 0, 0x7E] + [0x42] * 10 + [0x7E, 0, 0])
    glyphs = []
    for code, ch in enumerate(CP437):
        if code in (0, 32, 255):
            glyphs.append(bytes(GLYPH_HEIGHT))
            continue
        found = next((f[c] for c in (ch, ALTERNATIVES.get(ch)) for f in fonts if c and c in f), box)
        glyphs.append(found)
    return glyphs


def png_bytes(snapshot: Snapshot) -> bytes:
    glyphs = cp437_glyphs()
    width, height = COLUMNS * GLYPH_WIDTH, ROWS * GLYPH_HEIGHT
    rows = []
    cursor_lines = range(snapshot.cursor_start & 0x1F, snapshot.cursor_end + 1) if snapshot.cursor_visible else ()
    for row in range(1, ROWS + 1):
        cells = [(glyphs[snapshot.char(row, c)], cell_colours(snapshot.attribute(row, c), snapshot.monochrome))
                 for c in range(1, COLUMNS + 1)]
        for line in range(GLYPH_HEIGHT):
            pixels = bytearray(b"\x00")  # filter type: none
            for column, (glyph, (fg, bg, underline)) in enumerate(cells, 1):
                bits = glyph[line]
                if (underline and line == GLYPH_HEIGHT - 2) or (
                        (row, column) == (snapshot.cursor_row, snapshot.cursor_column) and line in cursor_lines):
                    bits = 0xFF
                for bit in range(7, -1, -1):
                    pixels += bytes(PALETTE[fg if bits >> bit & 1 else bg])
            rows.append(bytes(pixels))

    def chunk(kind: bytes, body: bytes) -> bytes:
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))

    header = struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(b"".join(rows), 9))
            + chunk(b"IEND", b""))


def write_png(snapshot: Snapshot, path) -> None:
    Path(path).write_bytes(png_bytes(snapshot))


def main(argv=None):
    import argparse
    parser = argparse.ArgumentParser(description="Show a TESTDRV snapshot file.")
    parser.add_argument("snapshot")
    parser.add_argument("--ansi", action="store_true", help="in colour, for a terminal")
    parser.add_argument("--png", help="also write a picture to this file")
    args = parser.parse_args(argv)
    snapshot = Snapshot.parse(1, Path(args.snapshot).read_bytes())
    print(as_ansi(snapshot) if args.ansi else as_text(snapshot), end="")
    if args.png:
        write_png(snapshot, args.png)


if __name__ == "__main__":
    main()
