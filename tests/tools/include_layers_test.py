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
                (base / "a.h").write_text('#include "core/text.h"\n')
            cases = {"src/core/a.h": '#include "run/run_state.h"\n',
                     "src/platform/sim/a.h": '#include "startup/run_loop.h"\n',
                     "src/commands/a.h": '#include "dialogue/screen_area.h"\n',
                     "tools/zephpack/a.h": '#include "run/run_state.h"\n',
                     "tools/zephpack/b.h": '#include "commands/command_runner.h"\n'}
            for name, text in cases.items():
                (fake / name).write_text("// one\n" + text)
            faults = include_layers.check(fake)
            self.assertEqual(sorted(f.split(":")[0] for f in faults), sorted(cases))
            self.assertTrue(all(f.split(":")[1] == "2" for f in faults), faults)
        finally:
            shutil.rmtree(fake)


if __name__ == "__main__":
    unittest.main()
