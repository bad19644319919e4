// Fuzzer: any installer file through record decoding, ReadPackage and the whole install mode.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "core/package_layout.h"
#include "sim_harness.h"
#include "run/run_state.h"

// What ReadPackage promises whenever it lets the run go on.
static void CheckCommandLines() {
    // A run refused as an invalid file may have stopped inside ReadPackage, table half filled.
    uint16_t count = run.commandLines.count;
    if (count == 0 || sim.LastEcho() == "Invalid Installation File") return;
    if (count < kDestinationSlot || count > kMaxCommandLines) std::abort();
    for (uint16_t slot = 1; slot <= count; ++slot) {
        View line = run.commandLines[slot];
        if (line.n == 0) std::abort();
        for (uint16_t i = 0; i < line.n; ++i)
            if (line.p[i] == kLineEnd) std::abort();
    }
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > kMaxInstallerLength + 1u) return 0;  // DOS file positions stop there anyway
    PrepareMachine(reinterpret_cast<const char*>(data), size);
    PushDrivingKeys();
    RunAndCheck();
    CheckCommandLines();
    return 0;
}
