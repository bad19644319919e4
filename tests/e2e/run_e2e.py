"""Runs one end-to-end module for ctest on one backend: `run_e2e.py BACKEND MODULE`, BACKEND dosbox,
dosboxx (DOSBox-X) or freedos. A test class whose BACKEND names another emulator is left out; a
class without one runs on every backend its module is registered for (e2e.cmake). Exit code 77
(ctest's skip) when every test run was skipped, as when the FreeDOS image or DOSBox-X is missing, so
that a skip is never counted as a pass."""
import importlib
import inspect
import sys
import unittest

SKIPPED = 77
BACKENDS = ("dosbox", "dosboxx", "freedos")


def suite_for(backend: str, module_name: str) -> unittest.TestSuite:
    module = importlib.import_module(module_name)
    suite = unittest.TestSuite()
    for _, case in inspect.getmembers(module, inspect.isclass):
        if issubclass(case, unittest.TestCase) and case.__module__ == module_name \
                and getattr(case, "BACKEND", backend) == backend:
            suite.addTests(unittest.defaultTestLoader.loadTestsFromTestCase(case))
    if not suite.countTestCases():
        sys.exit(f"{module_name} has no test for {backend}: its registration in e2e.cmake names the wrong backend")
    return suite


def main():
    if len(sys.argv) != 3 or sys.argv[1] not in BACKENDS:
        sys.exit(f"usage: run_e2e.py {{{','.join(BACKENDS)}}} MODULE")
    result = unittest.TextTestRunner(verbosity=2).run(suite_for(sys.argv[1], sys.argv[2]))
    if not result.wasSuccessful():
        sys.exit(1)
    # A class skipped in setUpClass counts as one skip and no test run.
    skipped_tests = sum(1 for test, _ in result.skipped if isinstance(test, unittest.TestCase))
    if result.skipped and result.testsRun == skipped_tests:
        print("SKIPPED: " + "; ".join(sorted({reason for _, reason in result.skipped})))
        sys.exit(SKIPPED)


if __name__ == "__main__":
    main()
