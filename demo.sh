#!/usr/bin/env bash
# The ZephInstall demo: installs what is missing, builds, makes a distribution disk from
# examples/widget, configures it with ZEPHINST /C in DOSBox and installs it (a DOSBox window
# when $DISPLAY is set, otherwise a scripted run whose screens are printed here); then makes the
# two-disk example, examples/twodisk, into floppy images with zephpack disks and proves them;
# last the compressed example, examples/compressed: zephpack disks deflates its archives onto two
# images (proved on FreeDOS when ZEPH_FREEDOS_IMAGE, or ../shared/freedos/freedos722.img beside the
# repository, is there) and a scripted DOSBox run installs the set, UNPACK and INSERT run by the
# installer itself. Then the spanning example, examples/spanning: zephpack disks --size 360 splits
# its one archive over three images, proves them, and a scripted DOSBox run installs them.
# Options are passed on to tools/dev/demo/demo.py (--headless, --pictures DIR).
set -euo pipefail
cd "$(dirname "$0")"

echo "== Checking the tools this needs (g++, cmake, dosbox, mtools, python3, GoogleTest)"
tools/dev/install-deps.sh

echo "== Building ZEPHINST.EXE, the test kit and zephpack in build/"
cmake -S . -B build >/dev/null
cmake --build build -j"$(nproc)" >/dev/null

exec python3 tools/dev/demo/demo.py --build build "$@"
