#!/bin/bash
# Benchmark (prints figures, asserts nothing): the size of ZEPHINST.EXE and the conventional
# memory a child command gets while a ZephInstall program runs, against the memory free before;
# the largest command block a ConfigurationFile can hold (100 lines: @AUTHOR@ and @TITLE@ of 60
# characters, a @DEST@ line of 65, 94 commands of 117) against the room the EXE leaves; and the
# memory an install command gets right after an UNPACK line (its buffers given back); then the same
# memory figures on DOSBox, DOSBox-X and FreeDOS side by side (memory_on_emulators.py).
# Usage: tools/dev/bench/size_and_memory.sh [build dir] [arena bytes kept, default 4000]
set -euo pipefail
build=${1:-build}
arena=${2:-4000}
exe=$build/ZEPHINST.EXE
probe=$build/tests/PROBE.EXE
for f in "$exe" "$probe"; do [ -f "$f" ] || { echo "missing $f: build first" >&2; exit 1; }; done
command -v dosbox >/dev/null || { echo "dosbox is not installed" >&2; exit 1; }

size=$(stat -c %s "$exe")
# The limit as the build holds it (src/platform/dos/dos.cmake).
limit=$(sed -n 's/^ZEPH_EXE_SIZE_LIMIT:INTERNAL=//p' "$build/CMakeCache.txt")
echo "ZEPHINST.EXE: $size bytes; $((32767 - size)) bytes left for packages; limit $limit ($((limit - size)) to spare)"
# The file carries the load image squeezed; the program as linked is beside it.
[ -f "$exe.linked" ] && echo "as linked, before its load image was squeezed: $(stat -c %s "$exe.linked") bytes"
# The header code (author mode) lies in the MZ header's free space, in front of the record.
header_code=$(python3 -c "import sys; d=open(sys.argv[1],'rb').read(); print(len(d[32:2882].rstrip(b'\0')))" "$exe")
echo "of which $header_code bytes of code are kept in the MZ header's free space (2,850 there in front of the record)"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# The largest block: packed whole when it fits; else measured with 1, 2 and 3 commands (every
# command line costs the same) and counted up to 94.
largest() {
    local commands=$1 line
    printf '@AUTHOR@%s\r\n@TITLE@%s\r\n@TYPE@HD\r\n@SIZE@0\r\n@DEST@\\%s\\\r\n@BYPASS@TRUE\r\n' \
        "$(printf 'A%.0s' {1..60})" "$(printf 'T%.0s' {1..60})" "$(printf 'FOLDER%.0s\\' {1..7})ABCDEFGH"
    line="REM $(printf 'x%.0s' {1..113})"
    for ((i = 0; i < commands; i++)); do printf '%s\r\n' "$line"; done
}
block_of() {
    cp "$exe" "$work/BLOCK.EXE"
    largest "$1" > "$work/BLOCK.CFG"
    "$build/zephpack" pack "$work/BLOCK.EXE" "$work/BLOCK.CFG" >/dev/null 2>&1 || return 1
    echo $(( $(stat -c %s "$work/BLOCK.EXE") - size ))
}
if full=$(block_of 94); then
    echo "largest command block (100 lines, 94 commands of 117 characters): $full bytes, packed; fits the $((32767 - size)) bytes left"
else
    b1=$(block_of 1); b2=$(block_of 2); b3=$(block_of 3)
    per=$((b2 - b1))
    [ $((b3 - b2)) -eq "$per" ] || echo "warning: a command line's cost is not constant ($per, $((b3 - b2)))"
    full=$((b1 + 93 * per))
    echo "largest command block (100 lines, 94 commands of 117 characters): $full bytes ($b1 + 93 x $per; too big for this EXE to pack); $((32767 - size - full)) bytes to spare in the $((32767 - size)) left"
fi
echo "an EXE of at most $((32767 - full)) bytes takes it"
cp "$exe" "$work/ZEPHINST.EXE"
cp "$probe" "$work/PROBE.EXE"
# A configured installer in install mode: the notice bypassed, Enter accepts the destination,
# and its one install command (like the end-of-run echo) runs the probe as COMSPEC.
cp "$exe" "$work/PACKAGE.EXE"
printf '@AUTHOR@ Bench\r\n@TITLE@ Memory\r\n@TYPE@HD\r\n@SIZE@0\r\n@DEST@\\BENCH\\\r\n@BYPASS@TRUE\r\nVER\r\n' \
    > "$work/BENCH.CFG"
"$build/zephpack" pack "$work/PACKAGE.EXE" "$work/BENCH.CFG" >/dev/null
block=$(( $(stat -c %s "$work/PACKAGE.EXE") - size ))
# The same after an UNPACK of a small archive: the buffers it took from DOS must be back.
cp "$exe" "$work/UNPACKER.EXE"
python3 -c "import zipfile; zipfile.ZipFile('$work/T.ZIP', 'w', zipfile.ZIP_DEFLATED).writestr('T.TXT', 'x' * 40000)"
printf '@AUTHOR@ Bench\r\n@TITLE@ Memory\r\n@TYPE@HD\r\n@SIZE@0\r\n@DEST@\\BENCH\\\r\n@BYPASS@TRUE\r\nUNPACK @SRC@T.ZIP\r\nVER\r\n' \
    > "$work/UNPACK.CFG"
"$build/zephpack" pack "$work/UNPACKER.EXE" "$work/UNPACK.CFG" >/dev/null
printf 'KEY Enter\r\nKEY Enter\r\n' > "$work/KEYS.TXT"
# Both packages from one batch file: DOSBox 0.74 runs no more than 11 -c commands (a twelfth
# leaves it at its prompt). Each run leaves C:\BENCH current.
printf 'PACKAGE > PACKAGE.TXT\r\nCD \\\r\nUNPACKER > UNPACKER.TXT\r\n' > "$work/PACKAGES.BAT"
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
    -c "CALL PACKAGES.BAT" \
    -c "SET COMSPEC=Z:\\COMMAND.COM" \
    -c exit >/dev/null 2>&1

# (after the command counter, "   1", where the installer wrote one)
value() { tr -d '\r' < "$1" | sed -n "s/^[ 0-9]*$2=//p" | head -1; }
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
report "$work/UNPACKER.TXT" "an install command right after an UNPACK line (target at least 96 %)"
[ -f "$work/BENCH/T.TXT" ] || echo "warning: the UNPACK line left no T.TXT: the last figure is not after an unpack"
echo "the same on each emulator of the test kit (the key driver resident before and while in DOSBox and DOSBox-X):"
python3 "$(dirname "$0")/memory_on_emulators.py" "$build" | sed 's/^/  /'
