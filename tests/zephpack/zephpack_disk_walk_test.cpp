// check with the package's disks: which disk is in the source drive at each line (the prompts the
// guide teaches, REM DISK n), every @SRC@ path looked for on it, and what the commands copy.
#include <map>
#include <tuple>
#include <string>
#include <vector>

#include "check.h"
#include "disk_set.h"
#include "disk_walk.h"
#include "zephpack_fixture.h"

namespace {

// Two disks: the program on disk 1, its data on disk 2 (sizes as the file names say).
DiskSet TwoDisks() {
    DiskSet set;
    set.folder = "PKG";
    // The third value is the size the walk adds up, and a fourth value of true marks a folder.
    // PARTS.DAT stands both in DATA (3000) and in DATA\OLD (500), so a copy that took the wrong
    // one, or went into the subfolder when it should not, shows in the byte count.
    set.disks = {{1, "PKG/DISK1", {{"ZEPHINST.EXE", "", 9000}, {"WIDGET.BAT", "h", 100}, {"WIDGET.TXT", "h", 200}}},
                 {2,
                  "PKG/DISK2",
                  {{"DATA", "h", 0, true},
                   {"DATA\\PARTS.DAT", "h", 3000},
                   {"DATA\\PRICES.DAT", "h", 1000},
                   {"DATA\\OLD", "h", 0, true},
                   {"DATA\\OLD\\PARTS.DAT", "h", 500},
                   {"HELP.TXT", "h", 400}}}};
    return set;
}

std::string Package(const Strings& commands, const std::string& size = "100000") {
    Strings lines = {"@AUTHOR@ Zeph", "@TITLE@Test", "@TYPE@HD", "@SIZE@" + size, "@DEST@\\WIDGET\\", "@BYPASS@TRUE"};
    // A header line added or dropped above moves the line numbers expected throughout this file.
    lines.insert(lines.end(), commands.begin(), commands.end());
    return Joined(lines);
}

// One run of the check gives two results: what the author is told, and what the walk worked out
// about the drive and the copies.
struct Checked {
    std::vector<Problem> problems;
    DiskAnalysis analysis;
};

Checked CheckWith(const std::string& config, const DiskSet& set) {
    Checked out;
    // The options hold pointers, not copies: the caller's set and the analysis in out are both in
    // use while CheckConfiguration runs, so out has to exist before the call.
    CheckOptions options;
    options.disks = &set;
    options.analysis = &out.analysis;
    out.problems = CheckConfiguration(config, options);
    return out;
}

struct Expected {
    // Both count from 1 for a problem in the configuration. A problem that belongs to no line,
    // such as a disk that no prompt asks for, has 0 and 0.
    size_t line, column;
    bool error;
    std::string says;  // a part of the text
};

// The comparison goes by position, so a table has to list its problems in the order the check
// reports them.
void ExpectProblems(const std::vector<Problem>& problems, const std::vector<Expected>& expected) {
    // Joined up beforehand so that a wrong count prints every problem found, not just two numbers.
    std::string all;
    for (const Problem& p : problems)
        all += std::to_string(p.line) + ":" + std::to_string(p.column) + " " + p.text + "\n";
    // This has to be an ASSERT: the loop below indexes expected by the position in problems, and
    // would run past its end if there were more problems than expected. It leaves this function
    // only, and the calling test goes on.
    ASSERT_EQ(problems.size(), expected.size()) << all;
    for (size_t i = 0; i < problems.size(); ++i) {
        SCOPED_TRACE(problems[i].text);
        EXPECT_EQ(problems[i].line, expected[i].line);
        EXPECT_EQ(problems[i].column, expected[i].column);
        EXPECT_EQ(problems[i].error, expected[i].error);
        // A part of the text is enough, so a message can be reworded around the part a case names
        // without breaking it.
        EXPECT_NE(problems[i].text.find(expected[i].says), std::string::npos);
    }
}

// WIDGET.BAT is on disk 1 only and HELP.TXT on disk 2 only, so whether each of these copies finds
// its file tells which disk the walk has in the drive. In both, @SRC@ starts at column 6, the
// column of the errors below.
const std::string kCopyOne = "COPY @SRC@WIDGET.BAT @DEST@ >NUL";
const std::string kCopyHelp = "COPY @SRC@HELP.TXT @DEST@ >NUL";

TEST(DiskWalkTest, TheDiskInTheDriveComesFromThePackagesOwnPrompts) {
    const struct {
        const char* name;
        Strings commands;
        std::vector<Expected> problems;
        std::vector<std::pair<size_t, int>> steps;  // (line, disk) of each disk change, fixed-disk walk
    } kCases[] = {
        {"an ECHO that names the disk, then PAUSE",
         {kCopyOne, "ECHO Insert disk 2 in drive @SRC@", "PAUSE", kCopyHelp},
         {},
         {{9, 2}}},
        {"a prompt of several lines",
         {kCopyOne, "CLS", "ECHO Now insert", "ECHO DISK #2 (the data disk)", "ECHO.", "PAUSE", kCopyHelp},
         {},
         {{12, 2}}},
        {"REM DISK 2 after a PAUSE whose text names no number",
         {kCopyOne, "ECHO Insert the data disk", "PAUSE", "REM DISK 2", kCopyHelp},
         {},
         {{9, 2}}},
        {"REM DISK 2 after a prompt for a disk the package lacks",
         {kCopyOne, "ECHO Insert disk 3", "PAUSE", "REM DISK 2", kCopyHelp},
         {{8, 13, true, "the prompt asks for disk 3, but PKG has DISK1 and DISK2"}},
         {{9, 2}}},
        {"no PAUSE after the prompt",
         {kCopyOne, "ECHO Insert disk 2", kCopyHelp},
         {{8, 13, false, "names disk 2, but no PAUSE follows it"},
          {9, 6, true,
           "no file on DISK1 matches @SRC@HELP.TXT (disk 1 is in the source drive from the start); it is "
           "on DISK2"},
          {0, 0, false, "no prompt asks for disk 2"}},
         {}},
        {"CHGDRV after the prompt",
         {kCopyOne, "ECHO Insert disk 2", "CHGDRV", kCopyHelp},
         {{8, 13, false, "CHGDRV asks for a disk in the destination drive, not the source"},
          {10, 6, true, "no file on DISK1 matches @SRC@HELP.TXT"},
          {0, 0, false, "no prompt asks for disk 2"}},
         {}},
        {"a prompt that names no number",
         {kCopyOne, "ECHO Insert the next disk", "PAUSE", kCopyHelp},
         {{9, 1, false, "names no number, so zephpack takes disk 1"},
          {10, 6, true, "no file on DISK1 matches"},
          {0, 0, false, "no prompt asks for disk 2"}},
         {}},
        {"REM DISK 2 with no PAUSE before it",
         {kCopyOne, "REM DISK 2", kCopyHelp},
         {{8, 5, false, "the user is never asked for disk 2"}},
         {{8, 2}}},
        {"back to disk 1",
         {"ECHO Insert disk 2", "PAUSE", kCopyHelp, "ECHO Insert disk 1 again", "PAUSE", kCopyOne},
         {},
         {{8, 2}, {11, 1}}},
        {"a prompt for a disk the package lacks",
         {"ECHO Insert disk 3", "PAUSE", kCopyHelp},
         {{7, 13, true,
           "the prompt asks for disk 3, but PKG has DISK1 and DISK2: the @SRC@ files after it are not "
           "checked"},
          {0, 0, false, "no prompt asks for disk 2, so its files are never read"}},
         {}},
        {"disk 2 never asked for", {kCopyOne}, {{0, 0, false, "no prompt asks for disk 2"}}, {}},
        // The installation would stop at line 8 (check's error); the walk goes on to the prompt.
        {"a line too long before the prompt",
         {kCopyOne, "ECHO " + std::string(115, 'x'), "ECHO Insert disk 2", "PAUSE", kCopyHelp},
         {{8, 1, true, "Invalid Installation Command: it expands to 120 characters"}},
         {{10, 2}}},
        // On a fixed disk the block is skipped up to the second IF FLP: disk 1 stays in the drive.
        {"a prompt in a block that runs on a floppy only",
         {"IF FLP", "ECHO Insert disk 2", "PAUSE", "IF FLP", kCopyHelp},
         {{11, 6, true, "no file on DISK1 matches @SRC@HELP.TXT (disk 1 is in the source drive from the start)"}},
         {}},
    };
    // The set is built anew for each case, so no case sees what another left behind.
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        Checked checked = CheckWith(Package(c.commands), TwoDisks());
        std::vector<Problem> problems;
        // Messages with this text are dropped so that the table need not list them. Any other
        // problem a case does not name fails the count in ExpectProblems.
        for (const Problem& p : checked.problems)
            if (p.text.find("runs to the end of the list") == std::string::npos) problems.push_back(p);
        ExpectProblems(problems, c.problems);
        std::vector<std::pair<size_t, int>> steps;
        // Disk 0 stands for a drive whose disk is not known, as after a prompt for disk 3 of a set
        // of two. Such a step is left out here, which is why that case expects no steps.
        for (const DiskStep& step : checked.analysis.fixed.steps)
            if (step.disk) steps.push_back({step.line, step.disk});
        EXPECT_EQ(steps, c.steps);
    }
}

TEST(DiskWalkTest, SourcePathsAreLookedForTheDosWayOnTheDiskInTheDrive) {
    const struct {
        std::string command;
        std::vector<Expected> problems;
    } kCases[] = {
        {"COPY @SRC@*.* @DEST@", {}},
        {"COPY @SRC@widget.* @DEST@", {}},  // any case
        {"COPY @SRC@W?DGET.TXT @DEST@", {}},
        {"COPY @SRC@ @DEST@", {}},  // the source's root
        {"TYPE @SRC@README.TXT", {{7, 6, true, "no file on DISK1 matches @SRC@README.TXT"}}},
        {"COPY @SRC@*.DAT @DEST@", {{7, 6, true, "no file on DISK1 matches @SRC@*.DAT"}}},
        {"COPY @SRC@DATA\\*.* @DEST@", {{7, 6, true, "matches @SRC@DATA\\*.*"}}},
        {"COPY @SRC@WIDGET.BAT+@SRC@NOTE.TXT @DEST@ALL.TXT", {{7, 22, true, "matches @SRC@NOTE.TXT"}}},
        {"COPY @SRC@WIDGETFILE.BAT @DEST@",  // DOS cuts it to WIDGETFI.BAT, which is not there
         {{7, 6, false, "DOS reads it as @SRC@WIDGETFI.BAT"}, {7, 6, true, "no file on DISK1 matches"}}},
        {"COPY @SRC@D*\\A.TXT @DEST@", {{7, 6, true, "DOS takes wildcards in the last name only"}}},
        {"COPY @SRC@* @DEST@",
         {{7, 6, false, "DOSBox's COPY takes none; write *.* for every file"},
          {7, 6, true, "no file on DISK1 matches @SRC@*"}}},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.command);
        DiskSet one = TwoDisks();
        // With disk 2 in the set, each case would also get the warning that no prompt asks for it.
        one.disks.resize(1);
        ExpectProblems(CheckWith(Package({c.command}), one).problems, c.problems);
    }
    // On disk 2, in a folder and in the folder below it.
    Strings second = {"ECHO Insert disk 2",
                      "PAUSE",
                      "COPY @SRC@DATA\\PARTS.DAT @DEST@",
                      "COPY @SRC@DATA\\OLD\\*.* @DEST@",
                      "COPY @SRC@DATA @DEST@",
                      "COPY @SRC@DATA\\OLD\\P*.DA? @DEST@"};
    EXPECT_TRUE(CheckWith(Package(second), TwoDisks()).problems.empty());
}

TEST(DiskWalkTest, TheCommandsCopyWhatCopyAndXcopyTakeFromTheSource) {
    const Strings kDisk2 = {"ECHO Insert disk 2", "PAUSE"};
    auto on2 = [&](Strings more) {
        Strings all = kDisk2;
        all.insert(all.end(), more.begin(), more.end());
        return all;
    };
    const struct {
        const char* name;
        Strings commands;
        // The keys are destination paths without a drive, the values the bytes that end up under
        // that name. DATA\*.* into a folder not made gives one file WIDGET\DATA of 3000 + 1000 =
        // 4000 bytes; the 500 bytes in DATA\OLD are not in it, because COPY does not go into
        // subfolders.
        std::map<std::string, uint64_t> arrivals;
        // The 47 in the warning about TWO.BAT follows from the limit of 117 characters for a
        // command: without its two @DEST@ the line has 23 characters, and (117 - 23) / 2 = 47 are
        // left for each.
        std::vector<Expected> problems = {};
    } kCases[] = {
        {"into the destination",
         {"COPY @SRC@*.* @DEST@ >NUL"},
         {{"WIDGET\\ZEPHINST.EXE", 9000}, {"WIDGET\\WIDGET.BAT", 100}, {"WIDGET\\WIDGET.TXT", 200}}},
        {"no target: the current directory, the destination", {"COPY @SRC@WIDGET.BAT"}, {{"WIDGET\\WIDGET.BAT", 100}}},
        {"into a folder made first",
         on2({"MD @DEST@DATA >NUL", "COPY @SRC@DATA\\*.* @DEST@DATA >NUL"}),
         {{"WIDGET\\DATA\\PARTS.DAT", 3000}, {"WIDGET\\DATA\\PRICES.DAT", 1000}}},
        {"into a folder nobody made: DOS joins the files",
         on2({"COPY @SRC@DATA\\*.* @DEST@DATA >NUL"}),
         {{"WIDGET\\DATA", 4000}},
         {{9, 1, false, "COPY takes 2 files here into WIDGET\\DATA, which no MD before this line makes"}}},
        {"into a folder named with its backslash",
         on2({"COPY @SRC@HELP.TXT @DEST@DOC\\ >NUL"}),
         {{"WIDGET\\DOC\\HELP.TXT", 400}}},
        {"under another name", {"COPY @SRC@WIDGET.TXT @DEST@README.TXT"}, {{"WIDGET\\README.TXT", 200}}},
        {"renamed by a pattern", {"COPY @SRC@WIDGET.* @DEST@*.OLD"}, {{"WIDGET\\WIDGET.OLD", 200}}},
        {"joined on purpose", {"COPY @SRC@WIDGET.BAT+@SRC@WIDGET.TXT @DEST@ALL.TXT"}, {{"WIDGET\\ALL.TXT", 300}}},
        {"XCOPY /S takes the folders below",
         on2({"XCOPY @SRC@DATA @DEST@DATA /S"}),
         {{"WIDGET\\DATA\\PARTS.DAT", 3000},
          {"WIDGET\\DATA\\PRICES.DAT", 1000},
          {"WIDGET\\DATA\\OLD\\PARTS.DAT", 500}}},
        {"XCOPY without /S",
         on2({"XCOPY @SRC@DATA\\*.* @DEST@DATA"}),
         {{"WIDGET\\DATA\\PARTS.DAT", 3000}, {"WIDGET\\DATA\\PRICES.DAT", 1000}}},
        {"through @DRV@, elsewhere on the drive", {"COPY @SRC@WIDGET.BAT @DRV@:\\BIN"}, {{"BIN", 100}}},
        {"copies that take nothing from the source are not counted",
         {"COPY @SRC@WIDGET.BAT @DEST@", "COPY @DEST@WIDGET.BAT @DEST@TWO.BAT", "COPY @SRC@WIDGET.TXT D:\\"},
         {{"WIDGET\\WIDGET.BAT", 100}},
         {{8, 1, false, "the longest destination it fits has 47 characters"}}},
        {"the last copy to a name is the one that stays",
         {"COPY @SRC@WIDGET.BAT @DEST@W.X", "COPY @SRC@WIDGET.TXT @DEST@W.X"},
         {{"WIDGET\\W.X", 200}}},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        Checked checked = CheckWith(Package(c.commands), TwoDisks());
        std::map<std::string, uint64_t> arrivals;
        // Added up from the arrivals so that the total of the walk can be compared with its own
        // list. A file copied over counts once: W.X gets 100 bytes and then 200, and the total has
        // to be 200, not 300.
        uint64_t sum = 0;
        for (const auto& [path, arrival] : checked.analysis.fixed.arrivals)
            arrivals[path] = arrival.size, sum += arrival.size;
        EXPECT_EQ(arrivals, c.arrivals);
        EXPECT_EQ(checked.analysis.fixed.bytes, sum);
        std::vector<Problem> problems;
        // Only problems of the configuration itself have no file name. The warning that no prompt
        // asks for disk 2 belongs to a folder of the set and is dropped, since many of these cases
        // use disk 1 alone.
        for (const Problem& p : checked.problems)
            if (p.file.empty()) problems.push_back(p);
        ExpectProblems(problems, c.problems);
    }
}

TEST(DiskWalkTest, ASourceTheDiskInTheDriveLacksIsLost) {
    // (source, disk in the drive, where it was to arrive, line) of each, fixed-disk walk.
    using LostAt = std::tuple<std::string, int, std::string, size_t>;
    const struct {
        const char* name;
        Strings commands;
        // The path is empty when the source is a pattern, because the names of the files it would
        // have matched are not known. The disk is 0 after a prompt for a disk the set does not
        // have: WIDGET.BAT then counts as lost although disk 1 holds it.
        std::vector<LostAt> lost;
        // A join that misses one part still arrives: the case with HELP.TXT expects ALL.TXT made
        // of WIDGET.BAT alone, and HELP.TXT among the lost.
        std::vector<std::string> joinedParts = {};  // of WIDGET\ALL.TXT
    } kCases[] = {
        {"on the other disk", {kCopyHelp}, {{"HELP.TXT", 1, "WIDGET\\HELP.TXT", 7}}},
        {"under another name", {"COPY @SRC@HELP.TXT @DEST@READ.ME"}, {{"HELP.TXT", 1, "WIDGET\\READ.ME", 7}}},
        {"renamed by a pattern", {"COPY @SRC@HELP.TXT @DEST@*.OLD"}, {{"HELP.TXT", 1, "WIDGET\\HELP.OLD", 7}}},
        {"a pattern: no one file", {"COPY @SRC@*.DAT @DEST@"}, {{"*.DAT", 1, "", 7}}},
        {"one part of a join",
         {"COPY @SRC@WIDGET.BAT+@SRC@HELP.TXT @DEST@ALL.TXT"},
         {{"HELP.TXT", 1, "WIDGET\\ALL.TXT", 7}},
         {"WIDGET.BAT"}},
        {"after a prompt for a disk the set lacks",
         {"ECHO Insert disk 3", "PAUSE", kCopyOne},
         {{"WIDGET.BAT", 0, "WIDGET\\WIDGET.BAT", 9}}},
        {"copies elsewhere and reads are not the destination's",
         {"COPY @SRC@HELP.TXT D:\\", "TYPE @SRC@HELP.TXT"},
         {}},
        {"joined on purpose", {"COPY @SRC@WIDGET.BAT+@SRC@WIDGET.TXT @DEST@ALL.TXT"}, {}, {"WIDGET.BAT", "WIDGET.TXT"}},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        Checked checked = CheckWith(Package(c.commands), TwoDisks());
        std::vector<LostAt> lost;
        for (const Lost& l : checked.analysis.fixed.lost) lost.push_back({l.source, l.disk, l.path, l.line});
        // Compared in order and in full, so a source reported twice, or one that is not bound for
        // the destination directory, fails the case.
        EXPECT_EQ(lost, c.lost);
        // Looked up with find because operator[] would add an entry to the analysis under test.
        auto joined = checked.analysis.fixed.arrivals.find("WIDGET\\ALL.TXT");
        // No such arrival counts as an empty list of parts, which is what the cases without a join
        // expect.
        EXPECT_EQ(joined == checked.analysis.fixed.arrivals.end() ? std::vector<std::string>{} : joined->second.parts,
                  c.joinedParts);
        // The parts are read from the disk in the drive, which the proof opens by its number.
        if (!c.joinedParts.empty()) EXPECT_EQ(joined->second.disk, 1);
    }
}

TEST(DiskWalkTest, TheNextDestinationFloppyHasNoFolderUntilItIsMadeAgain) {
    // After CHGDRV on a removable destination, the destination directory is not there: without
    // MD @DEST@ a COPY of several files makes one file of that name.
    for (bool madeAgain : {false, true}) {
        SCOPED_TRACE(madeAgain ? "made again" : "not made again");
        Strings commands = {"COPY @SRC@WIDGET.BAT @DEST@", "CHGDRV"};
        if (madeAgain) commands.push_back("MD @DEST@ >NUL");
        // The pattern matches WIDGET.BAT and WIDGET.TXT. Two files are needed here: with a single
        // one there would be nothing to join, and no warning to look for.
        commands.push_back("COPY @SRC@WIDGET.* @DEST@ >NUL");
        Checked checked = CheckWith(Package(commands), TwoDisks());
        std::map<std::string, uint64_t> arrivals;
        // The walk for a removable destination is the one that matters here, since CHGDRV brings
        // in a new floppy there.
        for (const auto& [path, arrival] : checked.analysis.removable.arrivals) arrivals[path] = arrival.size;
        if (madeAgain) {
            EXPECT_EQ(arrivals,
                      (std::map<std::string, uint64_t>{{"WIDGET\\WIDGET.BAT", 100}, {"WIDGET\\WIDGET.TXT", 200}}));
        } else {
            // The second copy makes one file WIDGET of 100 + 200 = 300 bytes. WIDGET\WIDGET.BAT is
            // still listed from the first copy, because the arrivals cover all the destination
            // floppies together and not just the last one.
            EXPECT_EQ(arrivals, (std::map<std::string, uint64_t>{{"WIDGET", 300}, {"WIDGET\\WIDGET.BAT", 100}}));
        }
        bool warned = false;
        for (const Problem& p : checked.problems)
            warned |= p.text.find("DOS joins them into one file") != std::string::npos;
        // The warning has to come without the MD and has to stay away with it, so both a missing
        // and a needless warning fail.
        EXPECT_EQ(warned, !madeAgain);
        // On a fixed disk CHGDRV changes nothing: the directory stays.
        EXPECT_EQ(checked.analysis.fixed.arrivals.count("WIDGET\\WIDGET.TXT"), 1u);
    }
}

TEST(DiskWalkTest, SizeIsWeighedAgainstWhatTheCommandsCopy) {
    // 300 bytes from disk 1 for both kinds of destination, then 400 on a fixed disk only, and on
    // a removable one a CHGDRV before another 1000 bytes.
    Strings commands = {"COPY @SRC@WIDGET.* @DEST@",
                        "ECHO Insert disk 2",
                        "PAUSE",
                        "IF HD",
                        "COPY @SRC@HELP.TXT @DEST@",
                        "IF FLP",
                        "CHGDRV",
                        "COPY @SRC@DATA\\PRICES.DAT @DEST@"};
    const struct {
        std::string size;
        // The size needed is the larger of the two sums, 700 for a fixed disk and 300 for the
        // first floppy. So 700 is just enough and 699 is one byte short. The column stays 7 even
        // for the value with leading blanks.
        std::vector<Expected> problems;
    } kCases[] = {
        {"700", {}},
        {"&H2BC", {}},  // 700 in hex
        {"699",
         {{4, 7, false,
           "@SIZE@ asks for 699 bytes, fewer than the commands copy to the destination: 700 bytes "
           "to a fixed disk, 300 to a removable one before its first CHGDRV. An estimate"}}},
        {"  10", {{4, 7, false, "Give @SIZE@700 or more"}}},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.size);
        Checked checked = CheckWith(Package(commands, c.size), TwoDisks());
        std::vector<Problem> problems;
        for (const Problem& p : checked.problems)
            if (p.line == 4) problems.push_back(p);
        ExpectProblems(problems, c.problems);
        // These sums come from the commands alone, so they are the same for each @SIZE@ in the
        // table.
        EXPECT_EQ(checked.analysis.fixed.bytes, 700u);
        // What is copied before the first CHGDRV, which is all that the first floppy has to hold.
        EXPECT_EQ(checked.analysis.removable.firstDiskBytes, 300u);
        // The 300 bytes and the 1000 after the CHGDRV. This total is more than 700, yet @SIZE@700
        // passes, because it is spread over two floppies.
        EXPECT_EQ(checked.analysis.removable.bytes, 1300u);
    }
}

}  // namespace
