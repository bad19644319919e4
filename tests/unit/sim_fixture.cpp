// The shared fixture for runs on the simulated PC: temporary drives, installer files, screen dumps.
#include "sim_fixture.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>

#include "core/bytes.h"
#include "platform/memory.h"

namespace fs = std::filesystem;

// Gives each test a temporary host folder mapped onto simulated DOS drives and puts an installer
// image on them. SetUp resets the machine first, then registers the drives, and writes the image
// last, because WriteFile finds its host path through the drives. The image builders return plain
// byte strings and InstallInstaller stores one, keeping the machine's header checksum in step with
// it. TearDown dumps the screen and events of a failed test before it deletes the folder.
constexpr size_t kRecordOffset = 2882;
constexpr size_t kMinimumInstaller = 3072;

void SimTest::SetUp() {
    SimReset();
    // mkdtemp replaces the six X characters in place, so the pattern has to be a writable string,
    // and root takes it over only after the call.
    std::string pattern = (fs::temp_directory_path() / "zeph-sim-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    root = pattern;
    sim.AddDrive('A', root / "A", true);
    sim.AddDrive('C', root / "C");
    sim.currentDrive = 'A';
    sim.idleLimit = 1000;
    InstallInstaller(ShippedInstaller());
}

void SimTest::TearDown() {
    if (HasFailure()) {
        std::fprintf(stderr, "%s", ScreenDump().c_str());
        std::fprintf(stderr, "stdout:\n%s\nevents:", sim.stdoutText.c_str());
        for (const std::string& event : sim.events) std::fprintf(stderr, " %s", event.c_str());
        std::fprintf(stderr, "\n");
    }
    // The overload with an error code keeps a failed removal from throwing out of TearDown.
    std::error_code error;
    fs::remove_all(root, error);
}

void SimTest::WriteFile(const std::string& dosName, const std::string& bytes) {
    fs::path path = sim.HostPath(dosName);
    // A fatal assertion returns from WriteFile alone; the caller carries on with its next
    // statement.
    ASSERT_FALSE(path.empty()) << "no drive for " << dosName;
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

std::string SimTest::ReadFile(const std::string& dosName) const {
    std::ifstream in(sim.HostPath(dosName), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool SimTest::HostExists(const std::string& dosName) const {
    fs::path path = sim.HostPath(dosName);
    return !path.empty() && fs::exists(path);
}

std::string SimTest::ShippedInstaller(size_t length) {
    std::string file(length < kMinimumInstaller ? kMinimumInstaller : length, '\0');
    file[kRecordOffset] = 'Q';
    file[kRecordOffset + 1] = 'V';
    file.back() = ' ';
    return file;
}

std::string SimTest::ConfiguredInstaller(const SimPackage& package, size_t shippedLength) {
    std::string block;
    for (const std::string& line : package.lines) block += line + '\r';
    std::string file = ShippedInstaller(shippedLength);
    // Multi-byte fields go high byte first: 66 block bytes become 00 42 and a required size of
    // 1000 becomes 00 03 E8. The size keeps 24 bits and the block length 16, so larger values lose
    // their top bits.
    const uint8_t fields[7] = {
        static_cast<uint8_t>(block.size() >> 8), static_cast<uint8_t>(block.size()), package.bypass,
        package.driveType, static_cast<uint8_t>(package.requiredSize >> 16),
        static_cast<uint8_t>(package.requiredSize >> 8), static_cast<uint8_t>(package.requiredSize)};
    for (size_t i = 0; i < sizeof fields; ++i) file[kRecordOffset + 2 + i] = static_cast<char>(fields[i]);
    // Dropping the spare byte lets the block start at shippedLength - 1: with 4096 shipped bytes
    // and a block of 66, it starts at offset 4095 and the file ends up 4162 bytes long.
    file.pop_back();
    return file + block + ' ';
}

// The program as linked is the file as installed: its header code is what start-up must read back.
void SimTest::InstallInstaller(const std::string& bytes) {
    WriteFile(sim.programPath, bytes);
    HeaderCode code = HeaderCodePlace();
    // The code position counts from 1, hence the - 1. A file too short to hold the whole header
    // code leaves the sum as it was.
    if (bytes.size() >= code.position - 1u + code.bytes)
        sim.headerCodeSum = RotatingSum(bytes.data() + code.position - 1, code.bytes);
}

std::string SimTest::ScreenDump() {
    std::string out;
    for (uint16_t row = 1; row <= sim.rows; ++row) {
        char number[8];
        std::snprintf(number, sizeof number, "%2u|", row);
        out += number + sim.Row(row) + "|";
        // Attributes as one hex digit pair per run of equal bytes keeps the dump readable.
        std::string attributes = sim.Attributes(row);
        // Each pass starts at the first byte of a run and jumps to its end, so 80 equal bytes of
        // 07 print as " 07*80".
        for (size_t i = 0; i < attributes.size();) {
            size_t j = i;
            while (j < attributes.size() && attributes[j] == attributes[i]) ++j;
            char run[16];
            std::snprintf(run, sizeof run, " %02X*%zu", static_cast<uint8_t>(attributes[i]), j - i);
            out += run;
            i = j;
        }
        out += "\n";
    }
    char cursor[64];
    std::snprintf(cursor, sizeof cursor, "cursor %u,%u %s\n", sim.cursorRow, sim.cursorColumn,
                  sim.CursorVisible() ? "visible" : "hidden");
    return out + cursor;
}
