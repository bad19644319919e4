// Scratch drives for the fuzzers and the end-of-run checks that turn a bad run into a finding.
#include "sim_harness.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <vector>

namespace fs = std::filesystem;

// A drive's scratch folder, made once per process and held open, so that emptying it for each
// input neither opens it nor allocates.
struct ScratchDrive {
    fs::path folder;
    int listing = -1;
};

struct Scratch {
    ScratchDrive a, c;
};

static Scratch& ScratchFolders() {
    static Scratch scratch = [] {
        // Memory-backed when the machine has it: every iteration writes the installer anew.
        fs::path base = fs::exists("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
        std::string pattern = (base / "zeph-fuzz-XXXXXX").string();
        if (!mkdtemp(pattern.data())) std::abort();
        static fs::path made = pattern;
        std::atexit([] {
            std::error_code error;
            fs::remove_all(made, error);
        });
        Scratch folders{{made / "A"}, {made / "C"}};
        for (ScratchDrive* drive : {&folders.a, &folders.c}) {
            fs::create_directories(drive->folder);
            drive->listing = open(drive->folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
            if (drive->listing < 0) std::abort();
        }
        return folders;
    }();
    return scratch;
}

// Removes every entry of an open folder, folders the run made included, keeping the folder.
// Listed with getdents64 into a buffer on the stack, as the simulated PC lists its folders;
// the names are taken first, and removed once the listing is done.
static void EmptyFolder(int folder) {
    std::vector<std::string> names;
    alignas(dirent64) char buffer[4096];
    lseek(folder, 0, SEEK_SET);
    for (ssize_t got; (got = getdents64(folder, buffer, sizeof buffer)) > 0;) {
        for (ssize_t at = 0; at < got;) {
            const auto* entry = reinterpret_cast<const dirent64*>(buffer + at);
            at += entry->d_reclen;
            if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0)
                names.emplace_back(entry->d_name);
        }
    }
    for (const std::string& name : names) {
        if (unlinkat(folder, name.c_str(), 0) == 0) continue;
        int inner = openat(folder, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (inner < 0) std::abort();
        EmptyFolder(inner);
        close(inner);
        if (unlinkat(folder, name.c_str(), AT_REMOVEDIR) != 0) std::abort();
    }
}

void WriteHostFile(const std::string& dosName, const char* bytes, size_t size) {
    int file = open(sim.HostPath(dosName).c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (file < 0) std::abort();
    for (size_t done = 0; done < size;) {
        ssize_t n = write(file, bytes + done, size - done);
        if (n <= 0) std::abort();
        done += static_cast<size_t>(n);
    }
    close(file);
}

std::string ReadHostFile(const std::string& dosName) {
    std::string bytes;
    int file = open(sim.HostPath(dosName).c_str(), O_RDONLY | O_CLOEXEC);
    if (file < 0) return bytes;
    char chunk[4096];
    for (ssize_t n; (n = read(file, chunk, sizeof chunk)) > 0;) bytes.append(chunk, static_cast<size_t>(n));
    close(file);
    return bytes;
}

void PrepareMachine(const char* installer, size_t size) {
    SimReset();
    Scratch& scratch = ScratchFolders();
    EmptyFolder(scratch.a.listing);
    EmptyFolder(scratch.c.listing);
    // What AddDrive sets up, without asking the host again for folders made once.
    SimDrive& a = sim.drives['A'];
    a.folder = scratch.a.folder;
    a.removable = true;
    sim.drives['C'].folder = scratch.c.folder;
    sim.currentDrive = 'A';
    sim.idleLimit = 20;
    WriteHostFile(sim.programPath, installer, size);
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
