// The zephpack program as a user runs it: subcommands, standard input, exit codes, errors on stderr.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "zephpack_fixture.h"

namespace {

namespace fs = std::filesystem;

struct ToolRun {
    int code;
    std::string out, err;
};

std::string Slurp(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class ZephpackCliTest : public ZephpackTest {
protected:
    ToolRun Tool(const std::string& args, const std::string& input = "") {
        fs::path in = root / "stdin", out = root / "stdout", err = root / "stderr";
        std::ofstream(in, std::ios::binary) << input;
        std::string command = std::string(ZEPHPACK_BINARY) + " " + args + " <" + in.string() + " >" + out.string() +
                              " 2>" + err.string();
        int status = std::system(command.c_str());
        return {WEXITSTATUS(status), Slurp(out), Slurp(err)};
    }
    std::string Put(const std::string& name, const std::string& bytes) {
        fs::path path = root / name;
        std::ofstream(path, std::ios::binary) << bytes;
        return path.string();
    }
};

TEST_F(ZephpackCliTest, PackFromStandardInputEqualsPackFromAFile) {
    std::string a = Put("A.EXE", Shipped()), b = Put("B.EXE", Shipped());
    std::string config = Put("Z.CFG", ExampleConfiguration());
    ToolRun fromFile = Tool("pack " + a + " " + config);
    ToolRun fromStdin = Tool("pack " + b + " -", ExampleConfiguration());
    EXPECT_EQ(fromFile.code, 0);
    EXPECT_EQ(fromStdin.code, 0);
    EXPECT_EQ(fromFile.out, "Getting Configuration File\nInstallation File Retrieved\n"
                            "Saving Installation Commands\nInstallation Commands Saved\n");
    EXPECT_TRUE(fromFile.err.empty());
    EXPECT_TRUE(Slurp(a) == Slurp(b));
    EXPECT_GT(Slurp(a).size(), Shipped().size());
}

TEST_F(ZephpackCliTest, ExitCodesAndErrorsOnStandardError) {
    std::string installer = Put("I.EXE", Shipped());
    std::string bad = Put("BAD.CFG", "@AUTHOR@A\r\n");
    const struct {
        std::string args;
        int code;
        std::string err;  // the start of standard error; empty: nothing there
    } kCases[] = {
        {"--help", 0, ""},
        {"--version", 0, ""},
        {"", 2, "zephpack: no command given"},
        {"frobnicate", 2, "zephpack: unknown command frobnicate"},
        {"run " + installer + " --floppy --bogus", 2, "zephpack: unknown option --bogus for run"},
        {"check", 2, "zephpack: check takes 1 file"},
        {"pack " + installer + " " + bad, 1, "zephpack: Invalid Installation File"},
        {"show " + installer, 1, ""},
        {"run " + installer, 1, "zephpack: " + installer + ": install mode ends with \"Invalid Installation File\""},
        {"check " + (root / "MISSING.CFG").string(), 3, "zephpack: cannot open"},
        {"check " + bad, 1, ""},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.args);
        ToolRun r = Tool(c.args);
        EXPECT_EQ(r.code, c.code);
        EXPECT_EQ(r.err.substr(0, c.err.size()), c.err);
        if (c.err.empty()) {
            EXPECT_TRUE(r.err.empty()) << r.err;
        }
    }
    EXPECT_NE(Tool("--help").out.find("usage: zephpack pack INSTALLER CONFIG"), std::string::npos);
    EXPECT_EQ(Tool("--version").out.rfind("zephpack 1.1", 0), 0u);
    EXPECT_TRUE(Slurp(installer) == Shipped()) << "a refused pack changed the installer";
}

}  // namespace
