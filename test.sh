#!/usr/bin/env bash
# Builds everything and runs every test: unit tests on the simulated PC and end-to-end tests in DOSBox.
set -euo pipefail
cd "$(dirname "$0")"
tools/dev/install-deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE= >/dev/null
cmake --build build -j"$(nproc)"
ctest --test-dir build --output-on-failure -j"$(nproc)"
