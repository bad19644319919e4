// The fuzzers' memory host held to the real file system: every input of the given folders runs in
// install mode (as the installer file) and in author mode (as the ConfigurationFile), and each run
// prints one line of what it left. Built on both hosts; the test command compares the two outputs.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "core/package_layout.h"
#include "platform/sim/sim_host.h"
#include "platform/sim/sim_pc.h"

namespace fs = std::filesystem;

#ifdef ZEPH_MEMORY_HOST
#include "memory_host.h"
static fs::path Root() { return "/"; }
static void ClearHost() { MemoryHostClear(); }
#else
static fs::path Root() {
    static const fs::path root = [] {
        std::string pattern = (fs::temp_directory_path() / "zeph-host-check-XXXXXX").string();
        if (!mkdtemp(pattern.data())) std::abort();
        // Static because the exit handler captures nothing and runs long after this lambda has
        // returned. It is built before the handler is registered, so it is destroyed only after
        // the handler has run.
        static fs::path made = pattern;
        std::atexit([] { fs::remove_all(made); });
        return made;
    }();
    return root;
}
// Empties the two drives but keeps the root, which all runs share.
static void ClearHost() {
    fs::remove_all(Root() / "A");
    fs::remove_all(Root() / "C");
}
#endif

static void Put(const std::string& dosName, const std::string& bytes) {
    // The simulated PC turns the DOS name into a host path, so the drive has to be added before
    // anything is put on it.
    fs::path path = sim.HostPath(dosName);
    if (!SimHostCreateFile(path) || !SimHostWrite(path, 0, bytes.data(), bytes.size())) std::abort();
}

static void Machine(const std::string& installer) {
    SimReset();
    // The old files go before the drives are set up and the installer is written; the other order
    // would delete the new installer.
    ClearHost();
    sim.AddDrive('A', Root() / "A", true);
    sim.AddDrive('C', Root() / "C");
    sim.currentDrive = 'A';
    sim.idleLimit = 20;
    Put(sim.programPath, installer);
    // Every run gets the same keys, queued in advance: eight Enters, then forty Escapes.
    sim.PushKeys(std::string(8, '\r'));
    sim.PushKeys(std::string(40, '\x1b'));
}

// Every host entry under a folder, as "name/" for folders and "name=hash" for files.
static void Tree(const fs::path& folder, const std::string& prefix, std::string& out) {
    // Sorted entries keep the order of the host's own listing out of the output.
    for (const SimEntry& entry : SimSortedEntries(folder)) {
        if (entry.kind == SimHostKind::Directory) {
            out += prefix + entry.name + "/ ";
            Tree(folder / entry.name, prefix + entry.name + "/", out);
        } else {
            bool found = false;
            // The hash keeps a run on one line. std::hash may differ between standard libraries,
            // so both builds need the same one for their outputs to agree.
            out += prefix + entry.name + "=" + std::to_string(std::hash<std::string>{}(SimHostContents(folder / entry.name, found))) + " ";
        }
    }
}

static void Report(const char* mode, const std::string& name) {
    int code = -2;
    try {
        code = SimRun();
    } catch (const SimHang&) {
        // A hang becomes an exit code of its own, so it is printed and compared like any other
        // ending and the remaining inputs still run.
        code = -3;
    }
    std::string screen(sim.video.begin(), sim.video.end()), shell, tree;
    // All shell calls come first and then all events, so the hash covers the order within each
    // list but not between them.
    for (const SimShellCall& call : sim.shell) shell += call.tail + '\n';
    for (const std::string& event : sim.events) shell += event + '\n';
    Tree(Root() / "A", "A:", tree);
    Tree(Root() / "C", "C:", tree);
    std::hash<std::string> hash;
    std::printf("%s %s: exit %d stdout %zx screen %zx shell %zx %s\n", mode, name.c_str(), code, hash(sim.stdoutText),
                hash(screen), hash(shell), tree.c_str());
}

int main(int argc, char** argv) {
    // An installer with no package yet: zeros but for the signature and the tail byte. Author mode
    // runs on it.
    std::string shipped(kHeaderBytes, '\0');
    shipped[kRecordOffset] = kSignature0;
    shipped[kRecordOffset + 1] = kSignature1;
    shipped.back() = kTailByte;
    for (int i = 1; i < argc; ++i) {
        std::vector<fs::path> inputs;
        for (const fs::directory_entry& entry : fs::directory_iterator(argv[i])) inputs.push_back(entry.path());
        // A directory iterator gives no fixed order; sorting makes line N of both outputs the same
        // input.
        std::sort(inputs.begin(), inputs.end());
        for (const fs::path& input : inputs) {
            std::ifstream in(input, std::ios::binary);
            std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            std::string name = input.parent_path().filename().string() + "/" + input.filename().string();
            Machine(bytes);
            Report("install", name);
            // Starts afresh, so nothing the install run left is seen here. The configuration file
            // and the command tail must follow, as Machine clears drive A and resets the PC.
            Machine(shipped);
            Put("A:\\ZEPHINST.CFG", bytes);
            sim.commandTail = "/C";
            Report("author", name);
        }
    }
}
