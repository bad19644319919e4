// The simulated PC itself: its one instance, its reset and the helpers tests read it through.
#include "platform/sim/sim_pc.h"

#include <cstring>

#include "platform/sim/sim_internal.h"

SimPc sim;
SimRunPlatform simRun;

constexpr size_t kVideoBytes = 32768;
constexpr uint8_t kBlankAttribute = 7;

void SimResetPlatformRun() {
    CloseAllFiles();  // the host files a piece of a run left open
    simRun = SimRunPlatform{};
    uint32_t bytes = sim.arenaBytes < kSimArenaStorage ? sim.arenaBytes : kSimArenaStorage;
    simRun.arenaCapacity = simRun.arenaWhole = static_cast<uint16_t>(bytes > 0xFFFF ? 0xFFFF : bytes);
    sim.arenaGrown = false;
}

void SimBlankVideo() {
    // Blank cells doubled by copies: this runs at every reset and mode set.
    size_t size = sim.video.size() & ~size_t{1};
    if (size == 0) return;
    sim.video[0] = ' ';
    sim.video[1] = kBlankAttribute;
    for (size_t done = 2; done < size; done *= 2)
        std::memcpy(sim.video.data() + done, sim.video.data(), done < size - done ? done : size - done);
}

// The new machine takes over the old one's storage, emptied, where it starts empty: the
// fuzzers reset it for every input, and growing it again costs more than the run.
template <class Container>
static void TakeStorage(Container& fresh, Container& old) {
    if (!fresh.empty()) return;
    old.clear();
    fresh.swap(old);
}

void SimReset() {
    SimPc old = std::move(sim);
    sim = SimPc{};
    old.video.resize(kVideoBytes);
    sim.video.swap(old.video);
    TakeStorage(sim.keys, old.keys);
    TakeStorage(sim.events, old.events);
    TakeStorage(sim.shell, old.shell);
    TakeStorage(sim.stdoutText, old.stdoutText);
    SimBlankVideo();
    SimResetPlatformRun();
}

SimDrive& SimPc::AddDrive(char letter, const std::filesystem::path& folder, bool removable) {
    if (letter >= 'a' && letter <= 'z') letter = static_cast<char>(letter - 'a' + 'A');
    SimHostMakeDirectories(folder);
    SimDrive& drive = drives[letter];
    drive = SimDrive{};
    drive.folder = folder;
    drive.removable = removable;
    return drive;
}

void SimPc::ChangeDisk(char letter, const std::filesystem::path& folder) {
    SimHostMakeDirectories(folder);
    drives.at(letter).folder = folder;  // the buffers stay as they were
}

std::filesystem::path SimPc::HostPath(const std::string& dosName) const {
    SimName name;
    if (!SimResolve(*this, dosName, name)) return {};
    return SimHostPathOf(name, name.parts.size());
}

static std::string RowBytes(const SimPc& pc, uint16_t row, int plane) {
    std::string out;
    if (row < 1) return out;
    for (uint16_t column = 0; column < pc.columns; ++column) {
        size_t at = (row - 1u) * 160u + column * 2u + plane;
        if (at < pc.video.size()) out += static_cast<char>(pc.video[at]);
    }
    return out;
}

std::string SimPc::Row(uint16_t row) const { return RowBytes(*this, row, 0); }

std::string SimPc::Attributes(uint16_t row) const { return RowBytes(*this, row, 1); }

std::vector<std::string> SimPc::Screen() const {
    std::vector<std::string> rowsText;
    for (uint16_t row = 1; row <= rows; ++row) rowsText.push_back(Row(row));
    return rowsText;
}

std::string SimPc::LastEcho() const {
    for (auto it = shell.rbegin(); it != shell.rend(); ++it)
        if (it->command.rfind("ECHO ", 0) == 0) return it->command.substr(5, it->command.find('\r') - 5);
    return "";
}

uint32_t SimPc::FileTime(const std::string& dosName) const {
    auto found = fileTimes.find(HostPath(dosName));
    return found == fileTimes.end() ? 0 : found->second;
}

void SimPc::PushKeys(const std::string& ordinary) {
    for (char c : ordinary) keys.push_back(std::string(1, c));
}

void SimPc::PushExtended(uint8_t scanCode) {
    keys.push_back(std::string{'\0', static_cast<char>(scanCode)});
}

std::string SimString(View v) { return std::string(v.p, v.n); }

bool SimFault(int& countdown) {
    if (countdown < 0) return false;
    if (countdown > 0) {
        --countdown;
        return false;
    }
    if (!sim.faultsStay) countdown = -1;
    return true;
}

SimDrive* SimDriveOf(char letter) {
    auto it = sim.drives.find(letter);
    return it == sim.drives.end() ? nullptr : &it->second;
}
