// The zephpack test fixture: shipped installers, the example configuration, simulated /C runs.
#include "zephpack_fixture.h"

#include "core/archive_lines.h"
#include "generated/dos_arena.h"

#include <cstdlib>
#include <fstream>
#include <iterator>

#include "platform/sim/sim_pc.h"

// The line end is written after the last line too, so two lines give two ends and an empty list
// gives an empty string.
std::string Joined(const Strings& lines, const std::string& end) {
    std::string text;
    for (const std::string& line : lines) text += line + end;
    return text;
}

std::string ShippedWithoutUnpacking(size_t length) {
    std::string file(length, '\0');
    // Because 13 is odd, the filler goes through all 256 byte values before it repeats.
    for (size_t i = 0; i < length; ++i) file[i] = static_cast<char>(i * 13 + 5);
    file[0] = 'M';
    file[1] = 'Z';
    // Bytes 2 and 3 hold the length modulo 512, bytes 4 and 5 the number of 512-byte pages,
    // rounded up, low byte first. For 6000 bytes that is 368 (70 01) and 12 (0C 00).
    file[2] = static_cast<char>(length % 512 & 0xFF);
    file[3] = static_cast<char>(length % 512 >> 8);
    file[4] = static_cast<char>((length + 511) / 512 & 0xFF);
    file[5] = static_cast<char>((length + 511) / 512 >> 8);
    // The explicit 16 keeps the NUL bytes, at which a plain literal would end. Sixteen bytes
    // replace sixteen, so the length stays as the header states it.
    file.replace(2882, 16, std::string("QV\0\0\0\0\0\0\0RESERVD", 16));
    file.back() = 'S';
    return file;
}

std::string Shipped(size_t length) {
    std::string file = ShippedWithoutUnpacking(length);
    file.replace(3200, kUnpackReasons.n, kUnpackReasons.p, kUnpackReasons.n);
    return file;
}

std::string ExampleConfiguration() {
    std::ifstream in(std::string(ZEPH_SOURCE_DIR) + "/examples/widget/ZEPHINST.CFG", std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string ZephpackTest::SimConfigure(const std::string& installer, const std::string& config) {
    InstallInstaller(installer);
    WriteFile("A:\\ZEPHINST.CFG", config);
    sim.commandTail = "/C";
    sim.shell.clear();
    sim.arenaBytes = kDosArenaCapacity;  // the DOS build's own, as zephpack applies it
    simExit = SimRun();
    // Reading the program back gives the installer as the run left it, so a caller can pass it in
    // again for a second save.
    return ReadFile(sim.programPath);
}


std::string Slurp(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

ToolRun ZephpackCliTest::Tool(const std::string& args, const std::string& input) {
    std::filesystem::path in = root / "stdin", out = root / "stdout", err = root / "stderr";
    // The temporary stream closes at the end of this statement, so the input is completely on disk
    // before the command below opens it.
    std::ofstream(in, std::ios::binary) << input;
    std::string command = std::string(ZEPHPACK_BINARY) + " " + args + " <" + in.string() + " >" + out.string() +
                          " 2>" + err.string();
    int status = std::system(command.c_str());
    return {WEXITSTATUS(status), Slurp(out), Slurp(err)};
}

std::string ZephpackCliTest::Put(const std::string& name, const std::string& bytes) {
    std::filesystem::path path = root / name;
    // An output stream creates the file but not its folders, so these must exist first.
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
    return path.string();
}
