"""The layer check itself: the repository passes; an include that points up fails, with its place."""
import shutil
import sys
import tempfile
import unittest
from pathlib import Path

sys.path.insert(0, str(Path(__file__).parent))
import include_layers  # noqa: E402

REPO = Path(__file__).resolve().parents[2]


class IncludeLayers(unittest.TestCase):
    def test_the_repository_has_no_include_pointing_up(self):
        self.assertEqual(include_layers.check(REPO), [])

    def test_an_include_pointing_up_is_named_with_its_place(self):
        fake = Path(tempfile.mkdtemp())
        try:
            for folder in include_layers.ALLOWED:
                base = fake / ("src/" + folder if not folder.startswith("tools/") else folder)
                base.mkdir(parents=True)
                # The tool's headers are named bare: each folder's own name.
                (base / (folder.replace("/", "_") + ".h")).write_text('#include "core/text.h"\n')
            tool = "tools/zephpack/"
            cases = {"src/core/a.h": '#include "run/run_state.h"\n',
                     "src/platform/sim/a.h": '#include "startup/run_loop.h"\n',
                     "src/commands/a.h": '#include "dialogue/screen_area.h"\n',
                     tool + "cli/a.h": '#include "run/run_state.h"\n',
                     tool + "disks/a.cpp": '#include "commands/command_runner.h"\n',
                     tool + "package/a.h": '#include "tools_zephpack_disks.h"\n',
                     tool + "disks/b.h": '#include "tools_zephpack_cli.h"\n',
                     tool + "host/a.cpp": '#include "tools_zephpack_package.h"\n',
                     tool + "host/b.h": '#include "generated/dos_arena.h"\n'}
            for name, text in cases.items():
                (fake / name).write_text("// one\n" + text)
            # Includes that point down pass: the tool's folders over one another and over core.
            (fake / tool / "cli/ok.cpp").write_text('#include "tools_zephpack_disks.h"\n#include "tools_zephpack_host.h"\n')
            (fake / tool / "package/ok.h").write_text('#include "tools_zephpack_host.h"\n#include "core/text.h"\n')
            # A source of the tool outside its folders has no layer.
            (fake / tool / "stray.cpp").write_text("// no layer\n")
            faults = include_layers.check(fake)
            self.assertEqual(sorted(f.split(":")[0] for f in faults), sorted([*cases, tool + "stray.cpp"]))
            self.assertTrue(all(f.split(":")[1] == "2" for f in faults if "stray" not in f), faults)
        finally:
            shutil.rmtree(fake)


if __name__ == "__main__":
    unittest.main()
