// Drives and directories on the simulated PC: find-first, make and change directory,
// DriveInfo and ProbeDirectory with the result codes the DOS routines give.
#include <algorithm>
#include <string>

#include "platform/console.h"
#include "platform/dos_services.h"
#include "platform/sim/sim_internal.h"

namespace fs = std::filesystem;

constexpr uint16_t kDosError = 256;  // + the DOS error code
constexpr uint16_t kFileNotFound = 2, kPathNotFound = 3, kInvalidDrive = 15, kNoMoreFiles = 18;
constexpr uint16_t kDriveNotReady = 2, kGeneralFailure = 12;  // critical-error codes the trap keeps
constexpr size_t kMaxCurrentDirectory = 63;  // 64 bytes with the NUL

bool SimTouchDisk(SimDrive& drive) {
    if (!drive.buffered.empty() && drive.buffered != drive.folder) return !(drive.damaged = true);
    drive.buffered = drive.folder;
    return true;
}

void ResetDisks() {
    ++sim.diskResets;
    sim.events.push_back("disk reset");
    if (sim.diskResetsIgnored) return;
    for (auto& [letter, drive] : sim.drives) drive.buffered.clear();
}

// DOS reaches the disk of a resolved name.
static bool Reach(const SimName& name) { return SimTouchDisk(*SimDriveOf(name.letter)); }

// The folder that holds the name's last component, or an empty path when it does not exist.
static fs::path Folder(const SimName& name) {
    fs::path folder = SimHostPathOf(name, name.parts.empty() ? 0 : name.parts.size() - 1);
    return SimHostKindOf(folder) == SimHostKind::Directory ? folder : fs::path{};
}

// The first entry of the name's folder that a find-first with these attributes returns.
static const SimEntry* FindFirst(const SimName& name, bool directories, std::vector<SimEntry>& entries) {
    const std::string& pattern = name.parts.back();
    entries = SimSortedEntries(Folder(name));
    for (const SimEntry& entry : entries) {
        if (entry.kind == SimHostKind::None || (entry.kind == SimHostKind::Directory && !directories)) continue;
        if (SimMatches83(pattern, entry.name)) return &entry;
    }
    return nullptr;
}

bool FileExists(View name) {
    if (name.n >= kNameBufferSize) return false;
    SimName dos;
    if (!SimResolve(sim, SimString(name), dos) || !dos.drive->ready || dos.trailingBackslash ||
        dos.parts.empty() || !Reach(dos) || Folder(dos).empty())
        return false;
    std::vector<SimEntry> entries;
    return FindFirst(dos, false, entries) != nullptr;
}

// A directory name DOS would take: resolved, no wildcards, no trailing backslash.
static bool DirectoryName(View path, SimName& dos) {
    return path.n < kNameBufferSize && SimResolve(sim, SimString(path), dos) && dos.drive->ready &&
           !dos.wildcards && !dos.trailingBackslash;
}

void MakeDirectory(View path) {
    SimName dos;
    if (SimFault(sim.failMakeDirectoryAfter) || !DirectoryName(path, dos) || dos.parts.empty() || !Reach(dos) || dos.drive->writeProtected ||
        Folder(dos).empty())
        return;
    SimHostMakeDirectory(SimHostPathOf(dos, dos.parts.size()));
}

bool ChangeDirectory(View path) {
    SimName dos;
    if (path.n == 0 || SimFault(sim.failChangeDirectoryAfter) || !DirectoryName(path, dos) || !Reach(dos))
        return false;
    if (SimHostKindOf(SimHostPathOf(dos, dos.parts.size())) != SimHostKind::Directory) return false;
    std::string current;
    for (const std::string& part : dos.parts) current += (current.empty() ? "" : "\\") + part;
    if (current.size() > kMaxCurrentDirectory) return false;
    sim.drives[dos.letter].currentDirectory = current;
    return true;
}

DriveKind DriveKindOf(uint16_t drive) {
    sim.events.push_back("drive kind:" + std::to_string(drive));
    RegisterRecord r{};
    r.ax = 0x4408;
    r.bx = drive;
    SimInterrupt(0x21, r);
    if (r.ax == 15) return DriveKind::Invalid;
    return r.ax == 0 ? DriveKind::Removable : DriveKind::Fixed;
}

uint8_t Weekday() {
    RegisterRecord r{};
    r.ax = 0x2A00;
    SimInterrupt(0x21, r);
    return static_cast<uint8_t>(r.ax);
}

uint16_t DriveInfo(uint16_t drive, Edit directory, uint32_t& freeBytes, uint32_t& totalBytes) {
    char letter = drive == 0 ? sim.currentDrive : static_cast<char>('A' + drive - 1);
    SimDrive* info = drive <= 26 ? SimDriveOf(letter) : nullptr;
    // Function 47h fails first: carry and error 15 for a drive that is not there; a drive
    // that is not ready raises the critical error, which the trap keeps.
    if (!info) return kDosError + kInvalidDrive;
    if (!info->ready) return kDriveNotReady;
    if (!SimTouchDisk(*info)) return kGeneralFailure;
    std::string current = info->currentDirectory.substr(0, kMaxCurrentDirectory);
    size_t room = directory.cap;
    size_t count = std::min(current.size() + 1, room);
    std::copy_n(current.c_str(), count, directory.p);
    freeBytes = info->freeBytes;
    totalBytes = info->totalBytes;
    return 0;
}

uint16_t ProbeDirectory(View path) {
    if (path.n >= kNameBufferSize) return kDosError + kPathNotFound;
    SimName dos;
    if (!SimResolve(sim, SimString(path), dos)) return kDosError + dos.error;
    if (!dos.drive->ready) return kDriveNotReady;
    if (!Reach(dos)) return kGeneralFailure;
    if (dos.trailingBackslash || dos.parts.empty()) return kDosError + kNoMoreFiles;
    if (Folder(dos).empty()) return kDosError + kPathNotFound;
    std::vector<SimEntry> entries;
    const SimEntry* found = FindFirst(dos, true, entries);
    if (!found) return kDosError + kFileNotFound;
    return found->kind == SimHostKind::Directory ? 0 : kDosError + kFileNotFound;
}

bool VolumeLabel(uint16_t drive, Edit label) {
    *label.n = 0;
    SimDrive* info = drive >= 1 && drive <= 26 ? SimDriveOf(static_cast<char>('A' + drive - 1)) : nullptr;
    if (!info || !info->ready || !SimTouchDisk(*info)) return false;
    sim.events.push_back("label:" + std::string(1, static_cast<char>('A' + drive - 1)) + ":" + info->label);
    for (char c : info->label.substr(0, label.cap)) label.p[(*label.n)++] = c;
    return true;
}
