"""Key names of the test kit's key scripts as QEMU sendkey names, typed as on a US keyboard.

API
---
    sendkey_name("Enter") -> "ret"; sendkey_name("Alt-X") -> "alt-x"; sendkey_name(":") -> "shift-semicolon"
    text_keys("C:\\GAMES") -> ["shift-c", "shift-semicolon", "backslash", "shift-g", ...]

A name the keyboard cannot type (a raw AX value, a character outside printable ASCII) raises
ValueError naming it.
"""
NAMED = {"enter": "ret", "esc": "esc", "tab": "tab", "backspace": "backspace", "space": "spc",
         "up": "up", "down": "down", "left": "left", "right": "right", "home": "home", "end": "end",
         "pgup": "pgup", "pgdn": "pgdn", "ins": "insert", "del": "delete",
         **{f"f{n}": f"f{n}" for n in range(1, 13)}}
# Characters on their own key, and those typed with Shift on a US keyboard.
PLAIN = {" ": "spc", "-": "minus", "=": "equal", "[": "bracket_left", "]": "bracket_right", "\\": "backslash",
         ";": "semicolon", "'": "apostrophe", "`": "grave_accent", ",": "comma", ".": "dot", "/": "slash"}
SHIFTED = {"!": "1", "@": "2", "#": "3", "$": "4", "%": "5", "^": "6", "&": "7", "*": "8", "(": "9", ")": "0",
           "_": "minus", "+": "equal", "{": "bracket_left", "}": "bracket_right", "|": "backslash",
           ":": "semicolon", '"': "apostrophe", "~": "grave_accent", "<": "comma", ">": "dot", "?": "slash"}


def char_key(ch: str) -> str:
    if "a" <= ch <= "z" or "0" <= ch <= "9":
        return ch
    if "A" <= ch <= "Z":
        return "shift-" + ch.lower()
    if ch in PLAIN:
        return PLAIN[ch]
    if ch in SHIFTED:
        return "shift-" + SHIFTED[ch]
    raise ValueError(f"character {ch!r} cannot be typed on the keyboard")


def sendkey_name(name: str) -> str:
    if len(name) == 1:
        return char_key(name)
    lower = name.lower()
    if lower in NAMED:
        return NAMED[lower]
    for prefix in ("alt-", "ctrl-"):
        if lower.startswith(prefix) and len(lower) == len(prefix) + 1:
            key = lower[-1]
            if "a" <= key <= "z" or (prefix == "alt-" and "0" <= key <= "9"):
                return prefix + key
    raise ValueError(f"unknown key name {name!r}")


def text_keys(text: str) -> list:
    return [char_key(ch) for ch in text]
