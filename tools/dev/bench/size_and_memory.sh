#!/bin/bash
# Benchmark (prints figures, asserts nothing): the size of ZEPHINST.EXE and the conventional
# memory a child command gets while a ZephInstall program runs, against the memory free before.
# Usage: tools/dev/bench/size_and_memory.sh [build dir] [arena bytes kept, default 4000]
set -euo pipefail
build=${1:-build}
arena=${2:-4000}
exe=$build/ZEPHINST.EXE
probe=$build/tests/PROBE.EXE
for f in "$exe" "$probe"; do [ -f "$f" ] || { echo "missing $f: build first" >&2; exit 1; }; done
command -v dosbox >/dev/null || { echo "dosbox is not installed" >&2; exit 1; }

size=$(stat -c %s "$exe")
echo "ZEPHINST.EXE: $size bytes; $((32767 - size)) bytes left for packages; limit 19456 ($((19456 - size)) to spare)"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$exe" "$work/ZEPHINST.EXE"
cp "$probe" "$work/PROBE.EXE"
# A configured installer in install mode: the notice bypassed, Enter accepts the destination,
# and its one install command (like the end-of-run echo) runs the probe as COMSPEC.
cp "$exe" "$work/PACKAGE.EXE"
printf '@AUTHOR@ Bench\r\n@TITLE@ Memory\r\n@TYPE@HD\r\n@SIZE@0\r\n@DEST@\\BENCH\\\r\n@BYPASS@TRUE\r\nVER\r\n' \
    > "$work/BENCH.CFG"
"$build/zephpack" pack "$work/PACKAGE.EXE" "$work/BENCH.CFG" >/dev/null
block=$(( $(stat -c %s "$work/PACKAGE.EXE") - size ))
printf 'KEY Enter\r\n' > "$work/KEYS.TXT"
cp "$build/testkit/TESTDRV.COM" "$work/TESTDRV.COM"
mkdir -p "$work/LOG"
printf '[cpu]\ncycles=max\n[mixer]\nnosound=true\n[speaker]\npcspeaker=false\n' > "$work/bench.conf"
# PROBE FREE prints the block DOS gave it: the memory a program started at that point gets.
# Before: a child of a shell started at the prompt. While running: the probe keeps `arena`
# bytes of arena and starts the same child through RunShellCommand. The installer itself:
# COMSPEC points at the probe, so each of its shell calls reports instead of echoing.
SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy timeout 60 dosbox -conf "$work/bench.conf" \
    -c "mount c $work" -c "c:" \
    -c "MEM > MEMOUT.TXT" \
    -c "COMMAND /C PROBE FREE > FREEOUT.TXT" \
    -c "PROBE MEMKB $arena > RUN.TXT" \
    -c "SET COMSPEC=C:\\PROBE.EXE" \
    -c "ZEPHINST > INSTALL.TXT" \
    -c "TESTDRV KEYS.TXT C:\\LOG\\" \
    -c "PACKAGE > PACKAGE.TXT" \
    -c "SET COMSPEC=Z:\\COMMAND.COM" \
    -c exit >/dev/null 2>&1

value() { tr -d '\r' < "$1" | sed -n "s/^$2=//p" | head -1; }
kb() { tr -d '\r' < "$1" | sed -n 's/^ *\([0-9]*\) Kb free conventional.*/\1/p'; }
before=$(value "$work/FREEOUT.TXT" free_bytes)
during=$(value "$work/FREEIN.TXT" free_bytes)
share() { echo "$(($1 * 1000 / before / 10)).$(($1 * 1000 / before % 10)) %"; }
# report FILE WHAT: the child block a ZephInstall shell call saw, or what the run printed instead.
report() {
    local bytes
    bytes=$(value "$1" free_bytes || true)
    if [ -n "$bytes" ]; then
        echo "child program block at $2: $bytes bytes ($(share "$bytes"))"
    else
        echo "no shell call reached $2; the run printed: $(tr -d '\r' < "$1" | head -3)"
    fi
}
echo "DOSBox MEM: $(kb "$work/MEMOUT.TXT") KB free at the prompt, $(kb "$work/MEMIN.TXT") KB inside a child while the probe runs"
echo "child program block before: $before bytes"
echo "child program block while a ZephInstall program runs (arena $arena bytes): $during bytes ($(share "$during"), target at least 96 %)"
report "$work/INSTALL.TXT" "the shipped installer's own end-of-run shell call (never configured: full 64 KB kept)"
report "$work/PACKAGE.TXT" "an install command of a configured installer (block $block bytes, the key driver resident too; target at least 96 %)"
