#!/usr/bin/env bash
# Installs what the build, the tests and the demo need, from Debian's packages, when missing.
set -euo pipefail

need=()
command -v g++ >/dev/null || need+=(g++)
command -v cmake >/dev/null || need+=(cmake)
command -v make >/dev/null || need+=(make)
command -v ld >/dev/null || need+=(binutils)
command -v python3 >/dev/null || need+=(python3)
command -v dosbox >/dev/null || need+=(dosbox)
# FreeDOS in QEMU for the FreeDOS end-to-end tests; mtools and dosfstools make and read its disk
# images, and zephpack disks makes floppy images with them (mformat, mcopy) and checks them (fsck.fat).
command -v qemu-system-i386 >/dev/null || need+=(qemu-system-x86)
command -v mcopy >/dev/null || need+=(mtools)
# Info-ZIP's zip makes some of the archives the unit tests unpack (tests/unit/archives).
command -v zip >/dev/null || need+=(zip)
command -v unzip >/dev/null || need+=(unzip)  # zephpack's archives are read back with unzip -t
# bsdtar and 7-Zip make archives the tests unpack too (with "./" names, with UTF-8 names).
command -v bsdtar >/dev/null || need+=(libarchive-tools)
command -v 7zz >/dev/null || command -v 7z >/dev/null || need+=(7zip)
command -v mkfs.fat >/dev/null || [ -x /usr/sbin/mkfs.fat ] || [ -x /sbin/mkfs.fat ] || need+=(dosfstools)
command -v clang++ >/dev/null || command -v clang++-14 >/dev/null || need+=(clang)
compgen -G "/usr/lib/llvm-*/lib/clang/*/lib/linux/libclang_rt.fuzzer-x86_64.a" >/dev/null || need+=(libclang-rt-14-dev)
[ -f /usr/include/gtest/gtest.h ] || need+=(libgtest-dev)
[ -f /usr/include/gmock/gmock.h ] || need+=(libgmock-dev)
# zlib: zephscreens reads the console fonts (gzip) and writes its PNG pictures with it.
[ -f /usr/include/zlib.h ] || need+=(zlib1g-dev)
# libdeflate: zephpack deflates the archives it makes at libdeflate's highest level.
[ -f /usr/include/libdeflate.h ] || need+=(libdeflate-dev)
# VGA console fonts: the test kit draws CP437 glyphs from them for snapshot pictures.
[ -f /usr/share/consolefonts/Uni2-VGA16.psf.gz ] || need+=(console-setup-linux)
# Node.js and npm run DOSBox-X (the npm package emulators, built to WebAssembly) for the kit's DOSBox-X backend.
command -v node >/dev/null || need+=(nodejs)
command -v npm >/dev/null || need+=(npm)

if [ ${#need[@]} -gt 0 ]; then
    echo "Installing: ${need[*]}"
    sudo=""
    [ "$(id -u)" -eq 0 ] || sudo="sudo"
    export DEBIAN_FRONTEND=noninteractive
    $sudo apt-get update -qq
    $sudo apt-get install -y -qq --no-install-recommends "${need[@]}"
fi

# DOSBox-X: the version in tools/testkit/dosboxx/package-lock.json, into its node_modules (not in git).
dosboxx=$(cd "$(dirname "$0")/../testkit/dosboxx" && pwd)
wanted=$(sed -n 's/.*"emulators": "\(.*\)".*/\1/p' "$dosboxx/package.json")
installed=$(sed -n 's/^  "version": "\(.*\)",$/\1/p' "$dosboxx/node_modules/emulators/package.json" 2>/dev/null || true)
if [ "$installed" != "$wanted" ]; then
    echo "Installing: the npm package emulators $wanted (DOSBox-X) into $dosboxx/node_modules"
    (cd "$dosboxx" && npm ci --no-audit --no-fund --loglevel=error)
fi
