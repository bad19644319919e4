// The zephpack test fixture: shipped installers, the example configuration, simulated /C runs.
#include "zephpack_fixture.h"

#include <fstream>
#include <iterator>

#include "platform/sim/sim_pc.h"

std::string Joined(const Strings& lines, const std::string& end) {
    std::string text;
    for (const std::string& line : lines) text += line + end;
    return text;
}

std::string Shipped(size_t length) {
    std::string file(length, '\0');
    for (size_t i = 0; i < length; ++i) file[i] = static_cast<char>(i * 13 + 5);
    file[0] = 'M';
    file[1] = 'Z';
    file[2] = static_cast<char>(length % 512 & 0xFF);
    file[3] = static_cast<char>(length % 512 >> 8);
    file[4] = static_cast<char>((length + 511) / 512 & 0xFF);
    file[5] = static_cast<char>((length + 511) / 512 >> 8);
    file.replace(2882, 16, std::string("QV\0\0\0\0\0\0\0RESERVD", 16));
    file.back() = 'S';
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
    simExit = SimRun();
    return ReadFile(sim.programPath);
}

