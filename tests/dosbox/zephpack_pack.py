"""zephpack pack against the real ZEPHINST /C in DOSBox: the same installer bytes over a small table
of configurations, two saves in a row included, and the same refusal leaving the file unchanged;
--force gives what /C gives from a file that check rejects, --crlf what /C gives from the file
converted to CR LF line ends, and --fresh what a first save gives."""
import os
import re
import subprocess
import tempfile
import unittest
from pathlib import Path

from dostest import Drive, run_dos

EXE = os.environ.get("ZEPHINST_EXE", "")
ZEPHPACK = os.environ.get("ZEPHPACK", "")
EXAMPLE = Path(__file__).resolve().parents[2] / "examples" / "widget" / "ZEPHINST.CFG"


def lines(*text, end="\r\n"):
    return "".join(line + end for line in text).encode("cp437")


CONFIGS = {
    "example": EXAMPLE.read_bytes(),
    "cr-only, blanks, hex size, empty lines": lines("  @AUTHOR@ Zeph\t", "@TITLE@T", "@TYPE@flp", "@SIZE@ &H1F4",
                                                  "@DEST@\\A B\\", "@BYPASS@true", "", "IF FLP", "CHGDRV", "",
                                                  end="\r"),
    "^Z ends the reading": lines("@AUTHOR@A", "@TITLE@T", "@TYPE@HD", "@SIZE@20000000", "@DEST@\\X\\",
                                 "@BYPASS@FALSE", "ECHO @DRV@") + b"\x1aECHO not read\r\n",
}
# check refuses the blank in that @DEST@ (every command would read it as the end of the path):
# packed in spite of it, the bytes are still those of ZEPHINST /C.
PACK_OPTIONS = {"cr-only, blanks, hex size, empty lines": ("--force",)}


def zephpack_pack(installer: bytes, config: bytes, *options):
    with tempfile.TemporaryDirectory() as folder:
        exe = Path(folder) / "ZEPHINST.EXE"
        exe.write_bytes(installer)
        done = subprocess.run([ZEPHPACK, "pack", *options, str(exe), "-"], input=config, capture_output=True)
        return done.returncode, exe.read_bytes(), done.stderr.decode()


def unix2dos(config: bytes) -> bytes:
    """What a line-end converter makes of a file: a CR before every LF that has none."""
    return re.sub(rb"(?<!\r)\n", b"\r\n", config)


class ZephpackPack(unittest.TestCase):
    def setUp(self):
        for name, path in (("ZEPHINST_EXE", EXE), ("ZEPHPACK", ZEPHPACK)):
            if not os.path.isfile(path):
                raise RuntimeError(f"{name} not found (now {path!r})")
        self.shipped = Path(EXE).read_bytes()

    def zephinst_c(self, installer: bytes, configs):
        """ZEPHINST /C once per configuration, in a row, on one drive."""
        commands, files = [], {"ZEPHINST.EXE": installer}
        for i, config in enumerate(configs):
            files[f"CFG{i}.CFG"] = config
            commands.append(f"ZEPHINST /CCFG{i}.CFG")
        result = run_dos(commands, drives=[Drive("c", files=files)])
        result.require_finished()
        return result

    def test_pack_gives_the_bytes_of_zephinst_c(self):
        for name, config in CONFIGS.items():
            with self.subTest(name):
                result = self.zephinst_c(self.shipped, [config])
                self.assertEqual(result.exit_codes, [0], result.describe())
                code, packed, err = zephpack_pack(self.shipped, config, *PACK_OPTIONS.get(name, ()))
                self.assertEqual(code, 0, err)
                self.assertEqual(packed, result.files["c"]["ZEPHINST.EXE"])

    def test_two_saves_in_a_row(self):
        configs = [CONFIGS["example"], CONFIGS["^Z ends the reading"]]
        result = self.zephinst_c(self.shipped, configs)
        self.assertEqual(result.exit_codes, [0, 0], result.describe())
        installer = self.shipped
        for config in configs:
            code, installer, err = zephpack_pack(installer, config)
            self.assertEqual(code, 0, err)
        self.assertEqual(installer, result.files["c"]["ZEPHINST.EXE"])
        # --fresh on the real installer: its MZ header gives the program, the first block is dropped.
        code, fresh, err = zephpack_pack(installer, configs[1], "--fresh")
        self.assertEqual(code, 0, err)
        self.assertEqual(fresh, zephpack_pack(self.shipped, configs[1])[1])

    def test_the_same_refusal(self):
        config = lines("@AUTHOR@A", "@TITLE@T", "@TYPE@ HD", "@SIZE@1", "@DEST@\\X\\", "@BYPASS@FALSE", "ECHO")
        result = self.zephinst_c(self.shipped, [config])
        self.assertEqual(result.exit_codes, [2], result.describe())
        self.assertEqual(result.files["c"]["ZEPHINST.EXE"], self.shipped)
        self.assertIn("Missing Drive Type in Installation File", result.outputs[0])
        code, packed, err = zephpack_pack(self.shipped, config)
        self.assertEqual((code, packed), (1, self.shipped))
        self.assertTrue(err.startswith("<stdin>:3:7: error: Missing Drive Type in Installation File: "), err)
        code, packed, err = zephpack_pack(self.shipped, config, "--force")
        self.assertEqual((code, packed), (1, self.shipped))
        self.assertTrue(err.endswith("\nzephpack: Missing Drive Type in Installation File\n"), err)

    def test_force_packs_what_check_rejects_as_zephinst_c_does(self):
        config = lines("@AUTHOR@A", "@TITLE@T", "@TYPE@HD", "@SIZE@1", "@DEST@Q:\\TETRIX\\", "@BYPASS@TRUE",
                       "ECHO @SORCE@", "ECHO " + "x" * 117)
        result = self.zephinst_c(self.shipped, [config])
        self.assertEqual(result.exit_codes, [0], result.describe())
        code, packed, err = zephpack_pack(self.shipped, config)
        self.assertEqual((code, packed), (1, self.shipped))
        found = re.findall(r"^<stdin>:(\d+):(\d+): error: ", err, re.M)
        self.assertEqual(found, [("5", "7"), ("7", "6"), ("8", "1")], err)
        code, packed, err = zephpack_pack(self.shipped, config, "--force")
        self.assertEqual(code, 0, err)
        self.assertEqual(packed, result.files["c"]["ZEPHINST.EXE"])

    def test_crlf_gives_what_zephinst_c_stores_from_the_converted_file(self):
        unix = [EXAMPLE.read_bytes().replace(b"\r\n", b"\n"),
                lines("@AUTHOR@ Mixed", "@TITLE@T", "@TYPE@FLP", "@SIZE@1", "@DEST@\\M\\", "@BYPASS@TRUE",
                      end="\n") + b"ECHO 7\r\nECHO 8\n\nECHO 10"]
        result = self.zephinst_c(self.shipped, [unix2dos(config) for config in unix])
        self.assertEqual(result.exit_codes, [0, 0], result.describe())
        installer = self.shipped
        for config in unix:
            code, refused, err = zephpack_pack(installer, config)
            self.assertEqual((code, refused), (1, installer), err)
            code, installer, err = zephpack_pack(installer, config, "--crlf")
            self.assertEqual(code, 0, err)
        self.assertEqual(installer, result.files["c"]["ZEPHINST.EXE"])


if __name__ == "__main__":
    unittest.main()
