#!/usr/bin/env bash
# Builds everything and runs every test: unit tests on the simulated PC, zephpack's tests, the
# end-to-end tests in DOSBox and on FreeDOS (in QEMU), the fuzzers' short runs and the docs' examples.
set -euo pipefail
cd "$(dirname "$0")"
tools/dev/install-deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE= >/dev/null
cmake --build build -j"$(nproc)"
ctest --test-dir build --output-on-failure -j"$(nproc)"
