// Scratch drives for the fuzzers and the end-of-run checks that turn a bad run into a finding.
#include "sim_harness.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

static fs::path ScratchRoot() {
    static fs::path root = [] {
        // Memory-backed when the machine has it: every iteration writes the installer anew.
        fs::path base = fs::exists("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
        std::string pattern = (base / "zeph-fuzz-XXXXXX").string();
        if (!mkdtemp(pattern.data())) std::abort();
        static fs::path made = pattern;
        std::atexit([] {
            std::error_code error;
            fs::remove_all(made, error);
        });
        return made;
    }();
    return root;
}

void PrepareMachine(const std::string& installer) {
    SimReset();
    fs::path root = ScratchRoot();
    std::error_code error;
    fs::remove_all(root / "A", error);
    fs::remove_all(root / "C", error);
    sim.AddDrive('A', root / "A", true);
    sim.AddDrive('C', root / "C");
    sim.currentDrive = 'A';
    sim.idleLimit = 20;
    std::ofstream(sim.HostPath(sim.programPath), std::ios::binary) << installer;
}

void PushDrivingKeys() {
    sim.PushKeys(std::string(8, '\r'));
    sim.PushKeys(std::string(40, '\x1b'));
}

std::string LastEcho() {
    for (auto it = sim.shell.rbegin(); it != sim.shell.rend(); ++it)
        if (it->command.rfind("ECHO ", 0) == 0) return it->command.substr(5, it->command.find('\r') - 5);
    return "";
}

[[noreturn]] static void Finding(const char* what) {
    std::fprintf(stderr, "finding: %s (exit %d, last echo \"%s\")\n", what, sim.exitCode, LastEcho().c_str());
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
    if (!quiet && LastEcho().empty()) Finding("the run ended without a FinalMessage");
    if (sim.writesOutsideScreen != 0) Finding("a write outside the screen");
    return code;
}
