// Scratch drives for the fuzzers and the end-of-run checks that turn a bad run into a finding.
#include "sim_harness.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

// The scratch folders of drives A: and C:, made once per process and removed at its exit.
struct Scratch {
    fs::path root, a, c;
};

static const Scratch& ScratchFolders() {
    static const Scratch scratch = [] {
        // Memory-backed when the machine has it: every iteration writes the installer anew.
        fs::path base = fs::exists("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
        std::string pattern = (base / "zeph-fuzz-XXXXXX").string();
        if (!mkdtemp(pattern.data())) std::abort();
        static fs::path made = pattern;
        std::atexit([] {
            std::error_code error;
            fs::remove_all(made, error);
        });
        Scratch folders{made, made / "A", made / "C"};
        fs::create_directories(folders.a);
        fs::create_directories(folders.c);
        return folders;
    }();
    return scratch;
}

// Removes what the last run left in a drive's folder, keeping the folder itself.
static void EmptyFolder(const fs::path& folder) {
    std::error_code error;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        std::error_code ignored;
        fs::remove_all(it->path(), ignored);
    }
}

void PrepareMachine(const std::string& installer) {
    SimReset();
    const Scratch& scratch = ScratchFolders();
    EmptyFolder(scratch.a);
    EmptyFolder(scratch.c);
    // What AddDrive sets up, without asking the host again for folders made once.
    SimDrive& a = sim.drives['A'];
    a.folder = scratch.a;
    a.removable = true;
    sim.drives['C'].folder = scratch.c;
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
