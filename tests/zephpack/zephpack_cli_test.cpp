// The zephpack program as a user runs it: subcommands, standard input, exit codes, errors on stderr.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "pack.h"
#include "zephpack_fixture.h"

namespace {

namespace fs = std::filesystem;

// Runs the zephpack program through Tool and checks its exit code, standard output, standard error
// and the bytes it leaves on disk. The tests write their inputs with Put and read results back
// with Slurp, comparing them with Shipped, a library pack by PackInstaller, or the simulated /C
// save from SimConfigure. Packing in place changes the installer, so the order of runs inside a
// test matters: a later pack starts from what the earlier one left, unless --fresh, -o or a new
// Put intervenes.
TEST_F(ZephpackCliTest, PackFromStandardInputEqualsPackFromAFile) {
    // Two copies of the installer are needed because pack works in place: a second run on the same
    // file would add a block behind the first, and the results could not be equal.
    std::string a = Put("A.EXE", Shipped()), b = Put("B.EXE", Shipped());
    std::string config = Put("Z.CFG", ExampleConfiguration());
    ToolRun fromFile = Tool("pack " + a + " " + config);
    ToolRun fromStdin = Tool("pack " + b + " -", ExampleConfiguration());
    EXPECT_EQ(fromFile.code, 0);
    EXPECT_EQ(fromStdin.code, 0);
    EXPECT_EQ(fromFile.out, "Getting Configuration File\nInstallation File Retrieved\n"
                            "Saving Installation Commands\nInstallation Commands Saved\n");
    // The check's one warning on the example (its IF FLP block runs to the end of the list).
    EXPECT_EQ(fromFile.err.find(config + ":13:1: warning: the block after IF FLP"), 0u) << fromFile.err;
    // With "-" as the configuration there is no path to report, so the position starts with
    // <stdin>. A result of 0 from find means the warning opens standard error, with nothing before
    // it.
    EXPECT_EQ(fromStdin.err.find("<stdin>:13:1: warning: the block after IF FLP"), 0u) << fromStdin.err;
    EXPECT_EQ(fromFile.err.find("error"), std::string::npos) << fromFile.err;
    // Comparing inside EXPECT_TRUE keeps a failure from dumping two whole binary installers into
    // the test log, as EXPECT_EQ would.
    EXPECT_TRUE(Slurp(a) == Slurp(b));
    EXPECT_GT(Slurp(a).size(), Shipped().size());
}

// Packing in place keeps every earlier block: each pack after the first says how much, and
// the pack that no longer fits names --fresh, which packs onto the installer as shipped.
TEST_F(ZephpackCliTest, PackInPlaceCountsTheEarlierBlocksAndNamesFresh) {
    std::string installer = Put("I.EXE", Shipped());
    std::string config = Put("Z.CFG", ExampleConfiguration());
    ToolRun first = Tool("pack " + installer + " " + config);
    ASSERT_EQ(first.code, 0);
    EXPECT_EQ(first.err.find("earlier blocks"), std::string::npos) << first.err;
    // If the first pack grows the file by 499 bytes, block is 500, since one byte of the old file
    // is covered. The growth itself is therefore block - 1, the figure the second pack must report
    // and the size expected again after --fresh.
    const size_t block = Slurp(installer).size() - Shipped().size() + 1;  // the block and its TailByte, less the byte it covers
    ToolRun second = Tool("pack " + installer + " " + config);
    ASSERT_EQ(second.code, 0);
    EXPECT_NE(second.err.find("zephpack: " + std::to_string(block - 1) + " bytes of earlier blocks stay in " +
                              installer),
              std::string::npos)
        << second.err;
    EXPECT_NE(second.err.find("--fresh"), std::string::npos);
    // The loop below reads refused.code before any run has filled it, so the braces matter: they
    // start it from zero instead of an indeterminate value.
    ToolRun refused{};
    // Packs until one fails, whatever the block size. The bound of 200 only stops a program that
    // never refuses; code is then still 0 and the next check fails instead of the test hanging.
    for (int save = 2; save < 200 && refused.code == 0; ++save) refused = Tool("pack " + installer + " " + config);
    EXPECT_EQ(refused.code, 1);
    EXPECT_NE(refused.err.find("Installer file would pass 32767 bytes"), std::string::npos) << refused.err;
    EXPECT_NE(refused.err.find("earlier saves' blocks are in " + installer + "; --fresh"), std::string::npos)
        << refused.err;
    // The installer is now as full as in-place packing can make it, so success here shows that
    // --fresh drops the old blocks before the size limit is applied.
    EXPECT_EQ(Tool("pack --fresh " + installer + " " + config).code, 0);
    EXPECT_EQ(Slurp(installer).size(), Shipped().size() + block - 1);
}

TEST_F(ZephpackCliTest, ExitCodesAndErrorsOnStandardError) {
    std::string installer = Put("I.EXE", Shipped());
    // The file has one line only, so the error expected for it at 2:1 lies just past its end,
    // where a second line is missing.
    std::string bad = Put("BAD.CFG", "@AUTHOR@A\r\n");
    // The codes in this table: 0 for success, 1 when the input's content is rejected, 2 for a
    // command line that is wrong, including swapped files, and 3 for a file that cannot be opened.
    // Cases share one installer, and none of them may change it.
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
        {"pack " + installer + " " + bad, 1, bad + ":2:1: error: Invalid Installation File"},
        {"pack " + installer + " " + bad + " -o", 2, "zephpack: -o needs a file name"},
        {"check --force " + bad, 2, "zephpack: unknown option --force for check"},
        {"show " + installer, 1, ""},
        {"run " + installer, 1, "zephpack: " + installer + ": install mode ends with \"Invalid Installation File\""},
        {"check " + (root / "MISSING.CFG").string(), 3, "zephpack: cannot open"},
        {"check " + bad, 1, ""},
        {"pack " + bad + " " + installer, 2, "zephpack: " + bad + " and " + installer + " look swapped"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.args);
        ToolRun r = Tool(c.args);
        EXPECT_EQ(r.code, c.code);
        // Only the start is compared, so text after the message may change freely. An empty c.err
        // would match anything here, which is why the next step separately demands an empty
        // standard error.
        EXPECT_EQ(r.err.substr(0, c.err.size()), c.err);
        if (c.err.empty()) {
            EXPECT_TRUE(r.err.empty()) << r.err;
        }
    }
    EXPECT_EQ(Tool("--help").out.find("usage: zephpack pack [options] INSTALLER CONFIG"), 0u);
    for (const char* command : {"pack", "show", "check", "run"}) {
        SCOPED_TRACE(command);
        ToolRun help = Tool(std::string(command) + " --help");
        EXPECT_EQ(help.code, 0);
        // The space after the command name makes the match cover the whole word. Help goes to
        // standard output with code 0, unlike the usage errors above, which use standard error and
        // code 2.
        EXPECT_EQ(help.out.find("usage: zephpack " + std::string(command) + " "), 0u) << help.out;
        EXPECT_NE(help.out.find("exit codes:"), std::string::npos);
        EXPECT_TRUE(help.err.empty()) << help.err;
    }
    EXPECT_EQ(Tool("--version").out.rfind("zephpack 1.1", 0), 0u);
    EXPECT_TRUE(Slurp(installer) == Shipped()) << "a refused pack changed the installer";
}

// Configurations ZEPHINST /C saves but whose installation would fail or go astray.
TEST_F(ZephpackCliTest, PackRefusesWhatCheckRejectsAndForcePacksItAsZephinstC) {
    Strings good = {"@AUTHOR@A", "@TITLE@T", "@TYPE@HD", "@SIZE@1", "@DEST@\\X\\", "@BYPASS@TRUE", "ECHO 7"};
    // Builds a configuration that differs from the good one in a single line, counted from 1 as in
    // the program's messages. It works on a copy, so one case's fault does not leak into the next.
    auto with = [&](size_t line, const std::string& text) {
        Strings lines = good;
        // Lets a case add a line past the end: with(8, ...) grows the seven lines to eight and
        // fills the last. The max keeps a smaller line number from cutting the list short.
        lines.resize(std::max(lines.size(), line));
        lines[line - 1] = text;
        return Joined(lines);
    };
    // Each error begins with a colon so that it can follow the configuration's path directly.
    // Columns count from 1: in the bad macro case @SORCE@ starts at column 23, after "COPY @SRC@*
    // @DESTDIR@ ", and in the drive case Q follows the six characters of @DEST@, giving column 7.
    const struct {
        const char* name;
        std::string config;
        std::string error;  // where and what
    } kCases[] = {
        {"a bad macro", with(8, "COPY @SRC@* @DESTDIR@ @SORCE@"), ":8:23: error: Invalid Installation Command"},
        {"a bare @DEST@", with(5, "@DEST@"), ":5:1: error: Invalid Installation File"},
        {"a command of 122 characters", with(7, "ECHO " + std::string(117, 'x')),
         ":7:1: error: Invalid Installation Command: it expands to 122 characters"},
        {"a drive in @DEST@", with(5, "@DEST@Q:\\TETRIX\\"), ":5:7: error: @DEST@ names a drive"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        Fresh();
        std::string installer = Put("I.EXE", Shipped()), config = Put("Z.CFG", c.config);
        std::string out = (root / "OUT.EXE").string();
        // Refusal is tried both in place and with -o, since each could leave its own damage: a
        // changed installer or a stray output file.
        for (const std::string& options : {std::string(""), " -o " + out}) {
            ToolRun refused = Tool("pack" + options + " " + installer + " " + config);
            EXPECT_EQ(refused.code, 1);
            EXPECT_TRUE(refused.out.empty()) << refused.out;  // not even the first progress line
            EXPECT_EQ(refused.err.find(config + c.error), 0u) << refused.err;
            EXPECT_NE(refused.err.find("zephpack: not packed: 1 error in " + config + " (--force packs anyway)"),
                      std::string::npos)
                << refused.err;
            EXPECT_TRUE(Slurp(installer) == Shipped()) << "a refused pack changed the installer";
            EXPECT_FALSE(fs::exists(out));
        }
        ToolRun forced = Tool("pack --force " + installer + " " + config);
        EXPECT_EQ(forced.code, 0) << forced.err;
        EXPECT_EQ(forced.err.find(config + c.error), 0u) << "the errors are still shown";
        // The forced pack started from the shipped bytes, because both refusals left the installer
        // alone, so the simulated save must start from them too. The assertion on simExit comes
        // first since a failed save gives no valid reference.
        const std::string expected = SimConfigure(Shipped(), c.config);
        ASSERT_EQ(simExit, 0) << sim.LastEcho();
        EXPECT_TRUE(Slurp(installer) == expected) << "pack --force and /C differ";
    }
}

TEST_F(ZephpackCliTest, PackIntoANewFileAndOntoTheInstallerAsShipped) {
    const std::string example = ExampleConfiguration();
    Strings other = {"@AUTHOR@Other", "@TITLE@Second", "@TYPE@FLP", "@SIZE@1", "@DEST@\\SECOND\\", "@BYPASS@TRUE",
                     "COPY @SRC@*.* @DEST@"};
    std::string config = Put("Z.CFG", example), second = Put("OTHER.CFG", Joined(other));
    // The reference is one pack of the example made by calling the library directly, so the
    // command line runs below are measured against something the program itself did not write.
    const std::string once = PackInstaller(Shipped(), example).installer;

    // -o: the packed installer goes to OUT, the input stays.
    std::string installer = Put("I.EXE", Shipped()), out = (root / "NEW.EXE").string();
    EXPECT_EQ(Tool("pack -o " + out + " " + installer + " " + config).code, 0);
    EXPECT_TRUE(Slurp(installer) == Shipped());
    EXPECT_TRUE(Slurp(out) == once);

    // --fresh: every earlier block dropped, however many saves there were.
    EXPECT_EQ(Tool("pack " + installer + " " + second).code, 0);
    EXPECT_EQ(Tool("pack " + installer + " " + config).code, 0);
    // Keeps the installer with two different blocks. It is put back later, after --fresh has
    // reduced the file, to show that --fresh with -o drops both blocks in the output but leaves
    // them in the input.
    const std::string twice = Slurp(installer);
    EXPECT_GT(twice.size(), once.size());
    EXPECT_EQ(Tool("pack --fresh " + installer + " " + config).code, 0);
    EXPECT_TRUE(Slurp(installer) == once);
    EXPECT_EQ(Tool("pack --fresh " + installer + " " + config).code, 0);
    EXPECT_TRUE(Slurp(installer) == once) << "a second --fresh pack grew the installer";
    Put("I.EXE", twice);
    EXPECT_EQ(Tool("pack --fresh -o " + out + " " + installer + " " + config).code, 0);
    EXPECT_TRUE(Slurp(out) == once);
    EXPECT_TRUE(Slurp(installer) == twice);

    // An existing folder serves as a target that cannot be replaced by a file, which makes the
    // pack fail at its last step, the writing of the output.
    fs::path folder = root / "FOLDER.EXE";
    fs::create_directory(folder);
    const struct {
        const char* name;
        std::string installer;
        std::string target;  // -o OUT; empty: in place
        int code;
        std::string err;
    } kRefusals[] = {
        {"--fresh on a file cut short", once.substr(0, 3000), "", 1,
         "zephpack: --fresh: " + installer + ": the file has 3000 bytes, fewer than the 6000 its MZ header gives"},
        {"--fresh without an MZ header", "XY" + once.substr(2), "", 1,
         "zephpack: --fresh: " + installer + ": no MZ header that gives the program's length"},
        {"OUT is a folder", Shipped(), folder.string(), 3, "zephpack: cannot replace " + folder.string()},
    };
    for (const auto& c : kRefusals) {
        SCOPED_TRACE(c.name);
        Put("I.EXE", c.installer);
        std::string target = c.target.empty() ? "" : " -o " + c.target;
        ToolRun r = Tool("pack --fresh" + target + " " + installer + " " + config);
        EXPECT_EQ(r.code, c.code);
        // Searches anywhere in standard error, because the warning that the check gives on the
        // example may come before the refusal.
        EXPECT_NE(r.err.find(c.err), std::string::npos) << r.err;
        EXPECT_TRUE(Slurp(installer) == c.installer);
        EXPECT_TRUE(fs::is_directory(folder));
        // A pack that fails while replacing its target must also clean up. The search covers the
        // test's root folder, where the installer and the -o targets lie.
        for (const auto& entry : fs::directory_iterator(root))
            EXPECT_EQ(entry.path().string().find(".zephpack-new"), std::string::npos) << "a temporary file was left";
    }
}

TEST_F(ZephpackCliTest, CrlfReadsLfLinesAsZephinstCReadsTheConvertedFile) {
    // The example saved by a Unix editor, and a file whose lines end in LF but for one CR LF.
    std::string example = ExampleConfiguration(), lf;
    for (char c : example)
        if (c != '\r') lf += c;
    Strings worked = {"@AUTHOR@ ACME", "@TITLE@Widget", "@TYPE@HD", "@SIZE@100",
                      "@DEST@\\W\\",   "@BYPASS@FALSE", "ECHO 7"};
    std::string mixed = Joined(worked, "\n") + "ECHO 8\r\nECHO 9\n";
    // The line that already ended in CR LF must stay as it is: a conversion that put a CR before
    // every LF would turn "ECHO 8\r\n" into "ECHO 8\r\r\n" and break the comparison.
    std::string converted = Joined(worked) + "ECHO 8\r\nECHO 9\r\n";
    for (const auto& [unixText, dosText] : {std::pair{lf, example}, std::pair{mixed, converted}}) {
        std::string installer = Put("I.EXE", Shipped()), config = Put("Z.CFG", unixText);
        // Shows that the option is what makes the difference. As this run is refused without
        // touching the installer, the --crlf run can use the same file and still start from the
        // shipped bytes.
        ToolRun plain = Tool("pack " + installer + " " + config);
        EXPECT_EQ(plain.code, 1);
        EXPECT_TRUE(Slurp(installer) == Shipped());
        ToolRun crlf = Tool("pack --crlf " + installer + " " + config);
        EXPECT_EQ(crlf.code, 0) << crlf.err;
        EXPECT_EQ(crlf.err.find("error"), std::string::npos) << crlf.err;
        const std::string expected = SimConfigure(Shipped(), dosText);
        ASSERT_EQ(simExit, 0) << sim.LastEcho();
        EXPECT_TRUE(Slurp(installer) == expected) << "pack --crlf and /C of the converted file differ";
        EXPECT_EQ(Tool("check --crlf " + config).code, 0);
        Fresh();
    }
    // Without --crlf the LF-only file is named as such, with the fix.
    std::string config = Put("Z.CFG", lf);
    ToolRun check = Tool("check " + config);
    EXPECT_EQ(check.code, 1);
    // The check command reports its findings on standard output, whereas pack writes the same kind
    // of message to standard error.
    EXPECT_EQ(check.out.find(config + ":1:31: error: the lines end in LF alone"), 0u) << check.out;
    EXPECT_NE(check.out.find("or pack with --crlf"), std::string::npos);
}

}  // namespace

namespace {

// --strict refuses a pack on a warning; an accepted warning, by option or side file, changes
// nothing that is packed: the installer gets the same bytes as without it.
TEST_F(ZephpackCliTest, StrictRefusesOnAWarningAndAnAcceptanceChangesNothingPacked) {
    std::string installer = Put("I.EXE", Shipped());
    std::string config = Put("Z.CFG", ExampleConfiguration());  // its one warning: line 13, if-to-end
    const std::string out = (root / "OUT.EXE").string();
    // Writing to OUT.EXE in every pack of this test leaves the installer as shipped, so the runs
    // all start from the same bytes and their outputs can be compared directly.
    ToolRun strict = Tool("pack --strict -o " + out + " " + installer + " " + config);
    EXPECT_EQ(strict.code, 1);
    EXPECT_NE(strict.err.find(config + ":13:1: warning: the block after IF FLP"), std::string::npos) << strict.err;
    EXPECT_NE(strict.err.find("zephpack: not packed: 1 warning (--strict) in " + config), std::string::npos)
        << strict.err;
    EXPECT_FALSE(fs::exists(out));

    ASSERT_EQ(Tool("pack -o " + out + " " + installer + " " + config).code, 0);
    const std::string plain = Slurp(out);
    // Removing the output before the next pack ensures that the bytes read afterwards come from
    // that pack and are not left over from this one.
    fs::remove(out);
    ToolRun accepted = Tool("pack --strict --accept 13:if-to-end -o " + out + " " + installer + " " + config);
    EXPECT_EQ(accepted.code, 0) << accepted.err;
    // An acceptance, given as line and code, silences the warning altogether: the same
    // configuration without it puts the IF FLP warning on standard error.
    EXPECT_TRUE(accepted.err.empty()) << accepted.err;
    EXPECT_TRUE(Slurp(out) == plain);
    fs::remove(out);
    // No option names this file; it is found beside Z.CFG by the shared base name. The text after
    // the code is a free remark. It stays in place, so the check below counts its warning as
    // accepted.
    Put("Z.ACK", "13:if-to-end  the floppy branch ends the list on purpose\r\n");
    EXPECT_EQ(Tool("pack --strict -o " + out + " " + installer + " " + config).code, 0);
    EXPECT_TRUE(Slurp(out) == plain);
    EXPECT_EQ(Tool("check --strict " + config).out, config + ": 0 errors, 0 warnings (1 accepted)\n");

    // An acceptance that names no warning is a mistake of the command line.
    ToolRun unknown = Tool("check --accept 13:if-to-the-end " + config);
    EXPECT_EQ(unknown.code, 2);
    EXPECT_EQ(unknown.err.find("zephpack: --accept 13:if-to-the-end: no warning has the code if-to-the-end"), 0u)
        << unknown.err;
}

}  // namespace
