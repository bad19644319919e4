// Shared set-up for the zephpack tests: installers as shipped, configurations, and the same
// inputs run through the installer on the simulated PC for comparison.
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "sim_fixture.h"

using Strings = std::vector<std::string>;

// The lines joined with a line end after each one.
std::string Joined(const Strings& lines, const std::string& end = "\r\n");
// An installer as shipped: an MZ header whose page fields give `length`, filler bytes,
// "QV" and reserved bytes a save must keep, the texts of the UNPACK stage (which tell that it
// runs UNPACK and INSERT itself), and the spare last byte.
std::string Shipped(size_t length = 6000);
// The same without those texts: an installer built without UNPACK and INSERT.
std::string ShippedWithoutUnpacking(size_t length = 6000);
// The example package's ConfigurationFile, as shipped in examples/widget.
std::string ExampleConfiguration();

class ZephpackTest : public SimTest {
protected:
    // The installer at sim.programPath after `ZEPHINST /C` with `config` as ZEPHINST.CFG,
    // starting from `installer`; the exit code and the echoed FinalMessage are kept.
    std::string SimConfigure(const std::string& installer, const std::string& config);

    int simExit = -1;
};

// What the zephpack program did with one command line.
struct ToolRun {
    int code;
    std::string out, err;
};

// The whole file; empty when it does not exist.
std::string Slurp(const std::filesystem::path& path);

class ZephpackCliTest : public ZephpackTest {
protected:
    // Runs zephpack with `args` (through the shell) and `input` as standard input.
    ToolRun Tool(const std::string& args, const std::string& input = "");
    // Writes a file under the test's folder, making the folders on the way; its path.
    std::string Put(const std::string& name, const std::string& bytes);
};
