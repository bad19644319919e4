#!/usr/bin/env bash
# Runs one fuzzer for a given time: tests/fuzz/run.sh TARGET SECONDS [BUILD_DIR]
# TARGET is package_reader, macro_expansion, config_reader or archive_reader. Without BUILD_DIR the fuzzers are
# built (or brought up to date) with clang in build-fuzz at the top of the tree; a BUILD_DIR
# given is taken as already built (the test command builds it as part of the main build). New inputs go to
# BUILD_DIR/corpus/TARGET, the seeds in tests/fuzz/corpus/TARGET are only read; a crash is
# written to BUILD_DIR/findings/ and the script fails.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
target="${1:?target: package_reader, macro_expansion, config_reader or archive_reader}"
seconds="${2:?seconds}"
build="${3:-}"

if [ -z "$build" ]; then
    build="$here/../../build-fuzz"
    cxx="$(command -v clang++ || command -v clang++-14)"
    cmake -S "$here" -B "$build" -DCMAKE_CXX_COMPILER="$cxx" >/dev/null
    cmake --build "$build" -j8 --target "fuzz_$target" >/dev/null
fi
mkdir -p "$build/corpus/$target" "$build/findings"
# Leaks are not findings here: a run ends by unwinding out of the program on purpose. (libFuzzer's
# own -detect_leaks=0 also spares it running every new input a second time to look for them.)
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=0}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1}"
exec "$build/fuzz_$target" -max_total_time="$seconds" -print_final_stats=1 -timeout=10 -detect_leaks=0 \
    -artifact_prefix="$build/findings/$target-" "$build/corpus/$target" "$here/corpus/$target"
