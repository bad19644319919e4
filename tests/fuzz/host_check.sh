#!/usr/bin/env bash
# Runs every input of the given folders on the real host and on the fuzzers' memory host
# (host_check.cpp) and fails on the first run that ends otherwise on one than on the other:
#   tests/fuzz/host_check.sh BUILD_DIR FOLDER...
set -euo pipefail
build="${1:?build dir}"
shift
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=0}"
real="$(mktemp)" memory="$(mktemp)"
trap 'rm -f "$real" "$memory"' EXIT
"$build/host_check_real" "$@" >"$real"
"$build/host_check_memory" "$@" >"$memory"
diff "$real" "$memory"
echo "host check: $(wc -l <"$real") runs end alike on the real and the memory host"
