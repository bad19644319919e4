// The fuzzers' machine for each input and the end-of-run checks that turn a bad run into a finding.
#include "sim_harness.h"

#include <cstdio>
#include <cstdlib>

#include "memory_host.h"
#include "platform/sim/sim_host.h"

// Sets up a fresh simulated PC for each input, feeds it files and keys, and runs it under checks
// that abort the process when one fails. The host store is cleared before the drives are added,
// and the installer is written last, because its path resolves through the drives and the current
// drive. Finding never returns, so a run reports only the first check it fails.
void PrepareMachine(const char* installer, size_t size) {
    SimReset();
    MemoryHostClear();
    sim.AddDrive('A', "/A", true);
    sim.AddDrive('C', "/C");
    sim.currentDrive = 'A';
    sim.idleLimit = 20;
    WriteHostFile(sim.programPath, installer, size);
}

void WriteHostFile(const std::string& dosName, const char* bytes, size_t size) {
    std::filesystem::path path = sim.HostPath(dosName);
    if (!SimHostCreateFile(path) || !SimHostWrite(path, 0, bytes, size)) std::abort();
}

const std::string& ReadHostFile(const std::string& dosName) {
    // One lasting empty string, so that the returned reference stays valid when there is no file.
    static const std::string none;
    const std::string* bytes = MemoryHostFile(sim.HostPath(dosName));
    return bytes ? *bytes : none;
}

void PushDrivingKeys() {
    sim.PushKeys(std::string(8, '\r'));
    sim.PushKeys(std::string(40, '\x1b'));
}

[[noreturn]] static void Finding(const char* what) {
    std::fprintf(stderr, "finding: %s (exit %d, last echo \"%s\")\n", what, sim.exitCode, sim.LastEcho().c_str());
    std::abort();
}

int RunAndCheck(bool quiet) {
    int code = -1;
    try {
        code = SimRun();
    } catch (const SimHang&) {
        Finding("the run kept waiting for keys");
    }
    if (code < 0 || code > 2) Finding("exit code outside 0, 1, 2");
    if (!quiet && sim.LastEcho().empty()) Finding("the run ended without a FinalMessage");
    if (sim.writesOutsideScreen != 0) Finding("a write outside the screen");
    return code;
}
