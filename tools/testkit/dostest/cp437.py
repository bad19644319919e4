"""The 256 characters of code page 437 as Unicode, with the screen glyphs of the control codes."""

_CONTROL_GLYPHS = " ☺☻♥♦♣♠•◘○◙♂♀♪♫☼►◄↕‼¶§▬↨↑↓→←∟↔▲▼"

CP437 = [
    _CONTROL_GLYPHS[b] if b < 32 else "⌂" if b == 127 else bytes([b]).decode("cp437")
    for b in range(256)
]


def decode(data: bytes) -> str:
    """Screen bytes as the characters a person sees (byte 0 shows as a blank)."""
    return "".join(CP437[b] for b in data)
