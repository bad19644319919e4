"""Runs one module of FreeDOS tests for ctest: exit code 77 (ctest's skip) when every test in it was
skipped, as when the FreeDOS image is missing, so that a skip is never counted as a pass."""
import sys
import unittest

SKIPPED = 77


def main():
    suite = unittest.defaultTestLoader.loadTestsFromNames(sys.argv[1:])
    result = unittest.TextTestRunner(verbosity=2).run(suite)
    if not result.wasSuccessful():
        sys.exit(1)
    # A class skipped in setUpClass counts as one skip and no test run.
    skipped_tests = sum(1 for test, _ in result.skipped if isinstance(test, unittest.TestCase))
    if result.skipped and result.testsRun == skipped_tests:
        print("SKIPPED: " + "; ".join(sorted({reason for _, reason in result.skipped})))
        sys.exit(SKIPPED)


if __name__ == "__main__":
    main()
