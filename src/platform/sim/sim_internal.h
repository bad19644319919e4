// What the simulated platform keeps between calls of one run, and the helpers its files share.
#pragma once
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "core/text.h"
#include "platform/dos_services.h"
#include "platform/sim/sim_host.h"
#include "platform/sim/sim_pc.h"

// The static buffer behind ArenaBase; SimPc::arenaBytes says how much of it a run gets.
constexpr uint32_t kSimArenaStorage = 65536;

// One numbered file: the host file it stands for and the DOS file pointer (0-based offset).
struct SimOpenFile {
    bool open = false;
    FileMode mode = FileMode::Input;
    char drive = 0;
    std::filesystem::path path;
    uint32_t offset = 0;
    bool readFailed = false;  // a line read failed (sim.failLineReadAfter)
    int hostFile = -1;        // the SimHostOpen handle every read goes through
};

// Reset at SimReset and at the start of every SimRun, as a new process starts with none of it.
struct SimRunPlatform {
    SimOpenFile files[kMaxFileNumber + 1];
    bool adapterKnown = false;  // DisplayAdapterType keeps its first answer
    uint8_t adapterCode = 0;
    bool outputChosen = false;  // WriteText asks what the DOS build asks, once
    uint32_t idlePolls = 0;     // empty PollKey calls in a row
    uint16_t arenaCapacity = 0;
    uint16_t arenaWhole = 0;  // the capacity the run started with: what GrowArena takes back
    bool earlyCodeGivenBack = false;  // GiveBackEarlyCode moved the block to its other buffer
};
extern SimRunPlatform simRun;
void SimResetPlatformRun();
// Every cell of video memory a blank in attribute 7.
void SimBlankVideo();

// A DOS name taken apart as DOS would: the drive, then the full path from the root in
// upper-case components cut to 8.3 (".", ".." resolved). `error` is the DOS error
// code when the name cannot be resolved (3 path not found for an unknown drive).
struct SimName {
    char letter = 0;
    const SimDrive* drive = nullptr;
    std::vector<std::string> parts;
    bool trailingBackslash = false;  // the name ended in a backslash
    bool wildcards = false;          // ? or * in some component
    uint16_t error = 0;
};
bool SimResolve(const SimPc& pc, const std::string& dosName, SimName& out);
std::filesystem::path SimHostPathOf(const SimName& name, size_t partCount);
// DOS find-first matching of one 8.3 name against a pattern with ? and *.
bool SimMatches83(const std::string& pattern, const std::string& name);

std::string SimString(View v);
// Characters written by DOS to the console: standard output and the screen at the cursor.
void SimConsoleOut(std::string_view bytes);
// A fault countdown: true (and the countdown is spent) when this call is the one to fail.
bool SimFault(int& countdown);
SimDrive* SimDriveOf(char letter);
// The 1-based position of an open numbered file (its next byte), 0 when it is not open.
uint32_t SimFilePosition(uint8_t number);
// DOS reaches the disk in a drive: false (and the disk damaged) when its buffers belong to
// a disk that has been changed since the last ResetDisks.
bool SimTouchDisk(SimDrive& drive);
