"""Author mode on FreeDOS: ZEPHINST /C on examples/widget leaves the same bytes as in DOSBox and as
zephpack pack; a refused ConfigurationFile leaves the installer as it was. The progress lines are
the installer's own standard output, so a redirected run keeps them on FreeDOS too; a refusal's
message is echoed through FreeCOM and read from the screen."""
import unittest

from dostest import Drive, OnScreen
from dostest.freedos import run_freedos, skip_without_freedos
from freedos_package import config, lines, packed_installer
from widget_package import BANNER, WIDGET, configured_installer, installer_bytes

SAVED_OUTPUT = ["Getting Configuration File", "Installation File Retrieved", "Saving Installation Commands",
                "Installation Commands Saved", BANNER, ""]
TOO_MANY = config(*(["@AUTHOR@ A", "@TITLE@T", "@TYPE@HD", "@SIZE@1", "@DEST@\\X\\", "@BYPASS@FALSE"] + ["MD X"] * 95))


class AuthorMode(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        skip_without_freedos()
        files = {"ZEPHINST.EXE": installer_bytes(), "ZEPHINST.CFG": WIDGET / "ZEPHINST.CFG", "LINES.CFG": TOO_MANY}
        cls.result = run_freedos(["ZEPHINST /C", OnScreen("ZEPHINST /CLINES.CFG")], drives=[Drive("c", files=files)])
        cls.result.require_finished()

    def test_the_saved_installer_is_byte_for_byte_that_of_dosbox_and_zephpack(self):
        self.assertEqual(self.result.outputs[0].split("\r\n"), SAVED_OUTPUT, self.result.describe())
        self.assertEqual(self.result.exit_codes[0], 0)
        saved = self.result.files["c"]["ZEPHINST.EXE"]
        self.assertEqual(saved, configured_installer())  # ZEPHINST /C in DOSBox
        self.assertEqual(saved, packed_installer((WIDGET / "ZEPHINST.CFG").read_bytes()))

    def test_a_refusal_names_its_limit_and_leaves_the_saved_installer_as_it_was(self):
        self.assertEqual(self.result.exit_codes[1], 2)
        shown = lines(self.result.end_screens[1])
        self.assertIn("Configuration file has more than 100 lines", shown)
        self.assertEqual(shown[-1], BANNER)
        self.assertNotIn("Installation Commands Saved", shown)
        self.assertEqual(self.result.files["c"]["ZEPHINST.EXE"], configured_installer())
        self.result.require_sound_disks()


if __name__ == "__main__":
    unittest.main()
