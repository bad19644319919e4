"""The FreeDOS backend's key script checks, without a machine: key names as QEMU's sendkey names
(typed as on a US keyboard), and the items and drives a FreeDOS run refuses before it starts."""
import unittest

from dostest import Drive
from dostest.freedos import Keys, run_freedos
from dostest.sendkeys import sendkey_name, text_keys


class KeyNames(unittest.TestCase):
    def test_key_names_and_characters_map_to_sendkey_names(self):
        cases = {"Enter": "ret", "esc": "esc", "Space": "spc", "PgDn": "pgdn", "Ins": "insert", "Del": "delete",
                 "F12": "f12", "Alt-X": "alt-x", "Alt-7": "alt-7", "Ctrl-C": "ctrl-c", "q": "q", "Q": "shift-q",
                 "7": "7", "\\": "backslash", ":": "shift-semicolon", "?": "shift-slash", "~": "shift-grave_accent"}
        for name, expected in cases.items():
            with self.subTest(name=name):
                self.assertEqual(sendkey_name(name), expected)
        self.assertEqual(text_keys("C:\\A b"), ["shift-c", "shift-semicolon", "backslash", "shift-a", "spc", "b"])

    def test_what_the_keyboard_cannot_type_is_refused_before_a_run(self):
        for name in ("Ctrl-1", "Shift", "F13", "é"):
            with self.subTest(name=name), self.assertRaises(ValueError):
                sendkey_name(name)
        with self.assertRaisesRegex(ValueError, "raw INT 16h"):
            run_freedos(["KEYWAIT"], keys=Keys().ax(0x4800))
        with self.assertRaisesRegex(ValueError, "no such floppy"):
            run_freedos(["KEYWAIT"], keys=Keys().swap("nosuch"))
        with self.assertRaisesRegex(ValueError, "freesize"):
            run_freedos(["KEYWAIT"], drives=[Drive("c", freesize=1)])


if __name__ == "__main__":
    unittest.main()
