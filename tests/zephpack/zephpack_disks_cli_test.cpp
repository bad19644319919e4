// zephpack disks as an author runs it: a package folder into floppy images read back with mtools,
// and every refusal leaving the output folder as it was.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>

#include "disk_room.h"
#include "disk_set.h"
#include "pack.h"
#include "zephpack_fixture.h"

namespace {

namespace fs = std::filesystem;

// A two-disk installation in miniature: two copies from disk 1, an ECHO naming disk 2 and a PAUSE
// to change it, then the copies from disk 2. MD comes before the COPY into DATA because that
// folder has to exist by then. The files of Package() that these lines copy add up to 11 + 13 +
// 3000 + 6 = 3030 bytes, the figure the size warning quotes.
const Strings kCommands = {"COPY @SRC@WIDGET.BAT @DEST@ >NUL",
                           "COPY @SRC@WIDGET.TXT @DEST@ >NUL",
                           "ECHO Insert disk 2 in drive @SRC@",
                           "PAUSE",
                           "MD @DEST@DATA >NUL",
                           "COPY @SRC@DATA\\*.* @DEST@DATA >NUL",
                           "COPY @SRC@HELP.TXT @DEST@ >NUL"};

std::string Config(const Strings& commands = kCommands, const std::string& size = "20000") {
    Strings lines = {"@AUTHOR@ Zeph", "@TITLE@Two disks", "@TYPE@HD",
                     "@SIZE@" + size, "@DEST@\\WIDGET\\", "@BYPASS@FALSE"};
    lines.insert(lines.end(), commands.begin(), commands.end());
    return Joined(lines);
}

// What a floppy image holds, read back with mtools: every file by its DOS name, and the label.
struct ImageContents {
    // Keys are paths from the root of the disk with backslashes, such as DATA\PARTS.DAT. Reading a
    // missing name with [] adds an empty entry, which then counts in size(), so a check of the
    // number of files needs the checks of contents beside it.
    std::map<std::string, std::string> files;
    // Stays empty when mlabel reports no label.
    std::string label;
};

// Binary mode keeps the bytes as given, so a \r\n in a test file stays two characters. The stream
// is a temporary that closes at the end of the statement, so the file is complete before the tool
// reads it.
void Write(const fs::path& path, const std::string& bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

// Runs a command through the shell and returns what it wrote to standard output; standard error is
// included only where the command itself says 2>&1. The exit status is dropped and a failed popen
// gives an empty string, so callers judge by the text.
std::string Output(const std::string& command) {
    std::string text;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[512];
        // The count goes to append because the buffer has no closing NUL and the output may hold
        // NUL bytes of its own.
        for (size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) text.append(buffer, n);
        pclose(pipe);
    }
    return text;
}

// Copies the whole image into the scratch folder with mcopy, then loads the files from there into
// memory. The scratch folder is emptied first, so files of an image read earlier cannot show up in
// this one, and two reads can share a folder. An image mtools cannot read gives empty contents,
// not an error, and the caller's expectations then fail.
ImageContents ReadImage(const fs::path& image, const fs::path& scratch) {
    ImageContents contents;
    fs::remove_all(scratch);
    fs::create_directories(scratch);
    // MTOOLSRC=/dev/null keeps the user's own mtools configuration from changing how the image is
    // read, and MTOOLS_SKIP_CHECK stops mtools from turning down an image over its geometry
    // checks.
    const std::string env = "MTOOLS_NO_VFAT=1 MTOOLS_SKIP_CHECK=1 MTOOLSRC=/dev/null ";
    Output(env + "mcopy -s -n -m -i " + image.string() + " '::/*' " + scratch.string() + " 2>&1");
    for (const auto& entry : fs::recursive_directory_iterator(scratch))
        if (entry.is_regular_file()) {
            // The host path relative to the scratch folder becomes the DOS name: DATA/PARTS.DAT
            // turns into DATA\PARTS.DAT.
            std::string name = fs::relative(entry.path(), scratch).string();
            for (char& c : name)
                if (c == '/') c = '\\';
            contents.files[name] = Slurp(entry.path());
        }
    std::string said = Output(env + "mlabel -s -i " + image.string() + " :: 2>&1");
    size_t at = said.find("Volume label is ");
    // "Volume label is " is 16 characters long, so the label starts at at + 16 and runs to the
    // next blank or line end. This cuts off whatever mlabel prints after the name.
    if (at != std::string::npos) contents.label = said.substr(at + 16, said.find_first_of(" \n", at + 16) - at - 16);
    return contents;
}

// The tests share one course: Package() lays out a good package under root, the test alters it,
// Tool() runs the command line Disks() builds, and the images in OUT are read back or OUT is
// checked for being untouched. PKG and OUT lie side by side, so the output does not become part of
// the package.
class DisksCliTest : public ZephpackCliTest {
protected:
    // A package folder: ZEPHINST.CFG, the installer as shipped, disk 1 with the program and
    // disk 2 with its data (lower-case host names: DOS sees them upper-cased).
    fs::path Package(const std::string& config = Config()) {
        fs::path folder = root / "PKG";
        // Starts from an empty folder, so a fault one table case put into the package does not
        // reach the next. Calling it again in the same test rewrites the same path, and a folder
        // value kept from before stays good.
        fs::remove_all(folder);
        Put("PKG/ZEPHINST.CFG", config);
        Put("PKG/ZEPHINST.EXE", Shipped());
        Put("PKG/DISK1/widget.bat", "@ECHO OFF\r\n");
        Put("PKG/DISK1/WIDGET.TXT", "Acme Widget\r\n");
        // 3000 bytes here and the 6 of HELP.TXT make the 3006 bytes reported for DISK2.IMG.
        Put("PKG/DISK2/DATA/PARTS.DAT", std::string(3000, 'p'));
        Put("PKG/DISK2/HELP.TXT", "help\r\n");
        return folder;
    }
    // The options go last, after the default -o, so a case can pass an -o of its own and have it
    // take effect. The paths are not quoted, so root must hold no blanks.
    std::string Disks(const fs::path& folder, const std::string& options = "") {
        return "disks " + folder.string() + " -o " + (root / "OUT").string() + " " + options;
    }
    // OUT as an earlier build left it: refusals must leave it so.
    void EarlierBuild() {
        // Only DISK1.IMG is laid down, with text no real image would hold: a changed first image
        // shows in its contents, and a second one by merely existing.
        Put("OUT/DISK1.IMG", "earlier image");
        Put("OUT/NOTES.TXT", "the author's");
    }
    void ExpectEarlierBuild() {
        EXPECT_EQ(Slurp(root / "OUT/DISK1.IMG"), "earlier image");
        EXPECT_FALSE(fs::exists(root / "OUT/DISK2.IMG"));
        // Looks at the direct entries of root, where OUT itself lies, since a refused run must
        // also clear away its working folder there.
        for (const auto& entry : fs::directory_iterator(root))
            EXPECT_EQ(entry.path().filename().string().find(".zephpack"), std::string::npos)
                << "a scratch folder was left";
    }
};

TEST_F(DisksCliTest, APackageFolderBecomesOneImagePerDisk) {
    fs::path folder = Package();
    // The installer given was packed before: disks packs onto it as shipped, as pack --fresh.
    Put("EARLIER.EXE", PackInstaller(Shipped(), Config({"ECHO earlier"})).installer);
    ToolRun run = Tool(Disks(folder, "--installer " + (root / "EARLIER.EXE").string()));
    ASSERT_EQ(run.code, 0) << run.err;
    EXPECT_TRUE(run.err.empty()) << run.err;
    const std::string out = (root / "OUT").string();
    // The label file is not counted in this summary: 3 files are WIDGET.BAT, WIDGET.TXT and the
    // installer, while the image read back below holds 4. Disk 2 likewise says 2 and holds 3.
    EXPECT_NE(run.out.find(out + "/DISK1.IMG: 1440 KB, label DISK1, 3 files"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find(out + "/DISK2.IMG: 1440 KB, label DISK2, 2 files (3006 bytes)"), std::string::npos);

    ImageContents one = ReadImage(root / "OUT/DISK1.IMG", root / "READ"),
                  two = ReadImage(root / "OUT/DISK2.IMG", root / "READ");
    // 1440 * 1024 bytes; the 360 KB images further down are 360 * 1024 = 368640.
    EXPECT_EQ(fs::file_size(root / "OUT/DISK1.IMG"), 1474560u);
    EXPECT_EQ(one.label, "DISK1");
    EXPECT_EQ(two.label, "DISK2");
    const std::string packed = PackInstaller(Shipped(), Config()).installer;
    // Compared with == inside EXPECT_TRUE, so a mismatch prints the message and not the bytes of
    // two installers.
    EXPECT_TRUE(one.files["ZEPHINST.EXE"] == packed) << "not the installer pack --fresh makes";
    EXPECT_EQ(one.files["WIDGET.BAT"], "@ECHO OFF\r\n");
    // Every disk's label file holds its label, for a DOS that reports none (DOSBox for an image).
    EXPECT_EQ(one.files["ZEPHDISK.LBL"], "DISK1\r\n");
    EXPECT_EQ(two.files["ZEPHDISK.LBL"], "DISK2\r\n");
    EXPECT_EQ(one.files.size(), 4u);
    EXPECT_EQ(two.files["DATA\\PARTS.DAT"], std::string(3000, 'p'));
    EXPECT_EQ(two.files["HELP.TXT"], "help\r\n");
    EXPECT_EQ(two.files.size(), 3u);
    // -n checks the file system without writing to the image. The second call is there for a PATH
    // without /usr/sbin, and its exit status counts whenever the first one fails.
    EXPECT_EQ(std::system(("fsck.fat -n " + (root / "OUT/DISK2.IMG").string() +
                           " >/dev/null 2>&1 || "
                           "/usr/sbin/fsck.fat -n " +
                           (root / "OUT/DISK2.IMG").string() + " >/dev/null")
                              .c_str()),
              0);

    // Another size and labels; an image left from a build with more disks goes.
    Put("OUT/DISK3.IMG", "from a three-disk build");
    // Builds again into the same OUT, so this also shows that images already there are replaced.
    // The label is a stem that gets the disk number: ACME becomes ACME2 on disk 2.
    run = Tool(Disks(folder, "--size 360 --label ACME"));
    ASSERT_EQ(run.code, 0) << run.err;
    EXPECT_EQ(fs::file_size(root / "OUT/DISK2.IMG"), 368640u);
    ImageContents acme = ReadImage(root / "OUT/DISK2.IMG", root / "READ");
    EXPECT_EQ(acme.label, "ACME2");
    EXPECT_EQ(acme.files["ZEPHDISK.LBL"], "ACME2\r\n");
    EXPECT_FALSE(fs::exists(root / "OUT/DISK3.IMG"));
    EXPECT_NE(run.out.find("removed " + out + "/DISK3.IMG, left from a build with more disks"), std::string::npos);
}

TEST_F(DisksCliTest, AFolderNamedZipBecomesThatArchiveOnTheDisk) {
    fs::path folder = Package(Config({"ECHO Insert disk 2", "PAUSE", "COPY @SRC@EXTRA.ZIP @DEST@ >NUL"}));
    std::string notes;
    // 300 lines that differ only in their number, 2890 bytes in all, compress well. That lets the
    // size check below tell a compressed archive, headers included, from one that merely stores
    // its members.
    for (int i = 0; i < 300; ++i) notes += "note " + std::to_string(i) + "\r\n";
    Write(folder / "DISK2/extra.zip/NOTES.TXT", notes);
    Write(folder / "DISK2/extra.zip/SUB/ONE.TXT", "1");
    ToolRun run = Tool(Disks(folder));
    ASSERT_EQ(run.code, 0) << run.err;
    // On the disk: the archive, and none of its members as files of their own.
    ImageContents two = ReadImage(root / "OUT/DISK2.IMG", root / "READ");
    // Asked with count before any [] on this name, which would create the entry and hide a missing
    // archive.
    ASSERT_EQ(two.files.count("EXTRA.ZIP"), 1u);
    EXPECT_EQ(two.files.size(), 4u);  // DATA\PARTS.DAT, HELP.TXT, the archive and the label file
    EXPECT_LT(two.files["EXTRA.ZIP"].size(), notes.size());
    Put("EXTRA.ZIP", two.files["EXTRA.ZIP"]);
    const std::string zip = (root / "EXTRA.ZIP").string();
    // Python's zipfile reads the archive as a second opinion: testzip() gives None when the
    // checksums of the members hold, and the list shows that the folder SUB has an entry of its
    // own.
    EXPECT_EQ(Output("python3 -c \"import sys, zipfile; z = zipfile.ZipFile(sys.argv[1]); "
                     "print(z.testzip(), z.namelist(), z.read('SUB/ONE.TXT'), len(z.read('NOTES.TXT')))\" " +
                     zip),
              "None ['NOTES.TXT', 'SUB/', 'SUB/ONE.TXT'] b'1' " + std::to_string(notes.size()) + "\n");
    EXPECT_NE(Output("unzip -t " + zip).find("No errors detected in compressed data"), std::string::npos);
    // check sees the archive as one file: its size is what the COPY takes.
    run = Tool("check --disks " + folder.string() + " " + (folder / "ZEPHINST.CFG").string());
    EXPECT_EQ(run.code, 0) << run.out;
}

TEST_F(DisksCliTest, EveryRefusalNamesItsCauseAndLeavesTheOutputAsItWas) {
    // The exit codes fall into three groups: 1 for a fault in the package, 2 for the command line,
    // 3 for a file that cannot be opened. In the 360 KB case 400000 bytes round up to 391 clusters
    // of 1024, which is 400384. The 357376 bytes left are 349 of the floppy's 354 clusters: the
    // label file, the folder DATA and the three clusters of PARTS.DAT have taken five.
    const struct {
        const char* name;
        std::function<void(const fs::path&)> prepare;  // on the package folder
        std::string options;
        int code;
        std::string err;  // in standard error; {root} is the test's folder
    } kCases[] = {
        {"a COPY of a file that is on the other disk",
         [](const fs::path& pkg) {
             Write(pkg / "ZEPHINST.CFG",
                   Config({"COPY @SRC@HELP.TXT @DEST@", "ECHO Insert disk 2", "PAUSE", "COPY @SRC@DATA\\*.* @DEST@"}));
         },
         "", 1,
         "{root}/PKG/ZEPHINST.CFG:7:6: error: no file on DISK1 matches @SRC@HELP.TXT (disk 1 is in the source drive "
         "from the "
         "start); it is on DISK2, which no prompt before this line asks for"},
        {"a file too big for its disk",
         [](const fs::path& pkg) { Write(pkg / "DISK2/HELP.TXT", std::string(400000, 'h')); }, "--size 360", 1,
         "{root}/PKG/DISK2/HELP.TXT: error: 400000 bytes do not fit DISK2 (360 KB): 357376 bytes are left on it when "
         "it comes "
         "to this file, which takes 400384 in whole clusters of 1024 bytes; copied at {root}/PKG/ZEPHINST.CFG:13"},
        {"a name DOS cannot hold", [](const fs::path& pkg) { Write(pkg / "DISK2/Read me.txt", "x"); }, "", 1,
         "{root}/PKG/DISK2/Read me.txt: error: not a DOS file name: a blank"},
        {"a name DOS cannot hold inside a ZIP folder",
         [](const fs::path& pkg) { Write(pkg / "DISK2/EXTRA.ZIP/SUB/Read me.txt", "x"); }, "", 1,
         "{root}/PKG/DISK2/EXTRA.ZIP/SUB/Read me.txt: error: not a DOS file name: a blank"},
        {"two names DOS reads as one", [](const fs::path& pkg) { Write(pkg / "DISK1/widget.txt", "x"); }, "", 1,
         "as the one name WIDGET.TXT"},
        {"an installer of its own on disk 1", [](const fs::path& pkg) { Write(pkg / "DISK1/ZEPHINST.EXE", Shipped()); },
         "", 1, "{root}/PKG/DISK1/ZEPHINST.EXE: error: disk 1 gets the packed installer as ZEPHINST.EXE"},
        {"a label file of its own on a disk", [](const fs::path& pkg) { Write(pkg / "DISK2/zephdisk.lbl", "DISK2"); },
         "", 1,
         "{root}/PKG/DISK2/zephdisk.lbl: error: every disk gets a ZEPHDISK.LBL of zephpack's, holding its label: "
         "take this one out of the folder"},
        {"a disk missing in the row",
         [](const fs::path& pkg) { Write(pkg / "DISK3/X.TXT", "x"), fs::remove_all(pkg / "DISK2"); }, "", 1,
         "{root}/PKG/DISK3: error: disk 3 without DISK2 before it"},
        {"no installer", [](const fs::path& pkg) { fs::remove(pkg / "ZEPHINST.EXE"); }, "", 3,
         "zephpack: cannot open {root}/PKG/ZEPHINST.EXE"},
        {"a size no floppy has", [](const fs::path&) {}, "--size 1000", 2, "zephpack: --size 1000: a DOS floppy holds"},
        {"a label too long", [](const fs::path&) {}, "--label WIDGETDISKS", 2,
         "the label WIDGETDISKS1 has 12 characters; a DOS label holds 11"},
        {"the images into a disk folder", [](const fs::path&) {}, "-o {root}/PKG/DISK2/IMAGES", 2,
         "-o {root}/PKG/DISK2/IMAGES lies in {root}/PKG/DISK2: the images would be files of that disk the next time"},
        {"an emulator the prover does not know", [](const fs::path&) {}, "--prove-on bochs", 2,
         "--prove-on: \"bochs\" is none of dosbox, dosbox-x, freedos"},
        {"a declared change with no proof", [](const fs::path&) {}, "--changes HELP.TXT", 2,
         "--changes tells the proof which files change: it needs --prove"},
        {"a declared change DOS cannot name", [](const fs::path&) {}, "--prove --changes 'DATA/Star f.cfg'", 2,
         "--changes DATA/Star f.cfg: \"Star f.cfg\" is not a DOS file name: a blank"},
    };
    // Package() has to run before prepare, which spoils the fresh copy. The earlier build is laid
    // down last, so that whatever differs in OUT afterwards comes from the tool.
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        fs::path folder = Package();
        c.prepare(folder);
        EarlierBuild();
        std::string options = c.options;
        // root is known only at run time, so the table writes {root}, six characters long, and
        // both strings are filled in here. Each pass removes one placeholder, and the loop ends
        // when none is left.
        for (size_t at; (at = options.find("{root}")) != std::string::npos;) options.replace(at, 6, root.string());
        ToolRun run = Tool(Disks(folder, options));
        EXPECT_EQ(run.code, c.code);
        std::string err = c.err;
        for (size_t at; (at = err.find("{root}")) != std::string::npos;) err.replace(at, 6, root.string());
        EXPECT_NE(run.err.find(err), std::string::npos) << run.err;
        EXPECT_TRUE(run.out.empty()) << run.out;
        ExpectEarlierBuild();
    }
    // No mtools: said so, nothing made.
    fs::path folder = Package();
    EarlierBuild();
    // Run through Output() and not Tool() because the command needs its own PATH, one on which no
    // mtools can be found. The tool itself is started by the path in ZEPHPACK_BINARY.
    std::string command = "PATH=/nowhere " + std::string(ZEPHPACK_BINARY) + " " + Disks(folder) + " 2>&1";
    std::string said = Output(command);
    EXPECT_NE(said.find("zephpack disks needs mformat (apt-get install mtools)"), std::string::npos) << said;
    ExpectEarlierBuild();
}

TEST_F(DisksCliTest, EveryProblemIsReportedBeforeTheRefusal) {
    // A name DOS cannot hold, and in the configuration a file on the wrong disk and a line that
    // stops the installation: all three named, and --force does not make a folder's fault good.
    fs::path folder = Package(Config({"COPY @SRC@HELP.TXT @DEST@", "ECHO " + std::string(115, 'x'),
                                      "ECHO Insert disk 2", "PAUSE", "COPY @SRC@DATA\\*.* @DEST@"}));
    Write(folder / "DISK2/Read me.txt", "x");
    // The expected text is the same for both options: --force gives no way past the bad file name,
    // and the configuration errors are still listed as errors.
    for (const char* options : {"", "--force"}) {
        SCOPED_TRACE(options);
        ToolRun run = Tool(Disks(folder, options));
        EXPECT_EQ(run.code, 1);
        const std::string config = (folder / "ZEPHINST.CFG").string();
        EXPECT_EQ(run.err, config + ":7:6: error: no file on DISK1 matches @SRC@HELP.TXT (disk 1 is in the source "
                                    "drive from the start); it is on DISK2, which no prompt before this line asks for\n" +
                               config + ":8:1: error: Invalid Installation Command: it expands to 120 characters with "
                                        "source A:\\ and destination A:\\WIDGET\\; a command may have at most 117 "
                                        "(the DOS command line)\n" +
                               (folder / "DISK2/Read me.txt").string() +
                               ": error: not a DOS file name: a blank, which DOS commands read as the end of the name\n"
                               "zephpack: no disk images made: 1 problem in " +
                               folder.string() + " and 2 errors in " + config + "; " + (root / "OUT").string() +
                               " is unchanged\n");
        // With no earlier build, an unchanged output folder means one that was not created.
        EXPECT_FALSE(fs::exists(root / "OUT"));
    }
}

TEST_F(DisksCliTest, AProofThatCannotBeMadeIsRefusedBeforeAnEmulatorRuns) {
    const struct {
        const char* name;
        Strings commands;
        std::function<void(const fs::path&)> prepare;
        std::string says;
    } kCases[] = {
        {"a disk nobody is asked for",
         {"COPY @SRC@WIDGET.BAT @DEST@", "REM DISK 2", "COPY @SRC@HELP.TXT @DEST@"},
         [](const fs::path&) {},
         "zephpack: cannot prove: line 8: no PAUSE asks the user for disk 2, so the proof cannot tell when to put it "
         "in\n"},
        {"a lister's keys",
         kCommands,
         [](const fs::path& pkg) { Write(pkg / "DISK1/README.SIF", "x"), Write(pkg / "DISK1/L.COM", "x"); },
         "zephpack: cannot prove: the notice shows README.SIF through L.COM on disk 1, whose keys the proof does not "
         "know\n"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        fs::path folder = Package(Config(c.commands));
        c.prepare(folder);
        ToolRun run = Tool(Disks(folder, "--prove-on dosbox"));
        EXPECT_EQ(run.code, 1) << run.err;
        EXPECT_NE(run.out.find(c.says), std::string::npos) << run.out;
        // The emulator's name in the output would mean that the run had got as far as starting it.
        EXPECT_EQ(run.out.find("DOSBox"), std::string::npos) << run.out;
    }
}

TEST_F(DisksCliTest, WarningsDoNotStopTheImagesAndForceMakesThemInSpiteOfErrors) {
    fs::path folder = Package(Config(kCommands, "100"));
    ToolRun run = Tool(Disks(folder));
    EXPECT_EQ(run.code, 0) << run.err;
    // find() must return 0: the warning is the first thing in standard error. Column 7 is where
    // the number starts, after the six characters of @SIZE@.
    EXPECT_EQ(run.err.find(folder.string() + "/ZEPHINST.CFG:4:7: warning: @SIZE@ asks for 100 bytes, fewer than the "
                                             "commands copy to the destination: 3030 bytes."),
              0u)
        << run.err;
    EXPECT_TRUE(fs::exists(root / "OUT/DISK2.IMG"));

    // The package is rewritten in place while OUT keeps the images of the run before. The
    // installer compared below carries the new commands, so it can only match if the forced run
    // really replaced DISK1.IMG.
    Package(Config({"COPY @SRC@HELP.TXT @DEST@", "ECHO Insert disk 2", "PAUSE"}));
    run = Tool(Disks(folder, "--force"));
    EXPECT_EQ(run.code, 0) << run.err;
    EXPECT_NE(run.err.find("error: no file on DISK1 matches @SRC@HELP.TXT"), std::string::npos) << run.err;
    EXPECT_EQ(ReadImage(root / "OUT/DISK1.IMG", root / "READ").files["ZEPHINST.EXE"],
              PackInstaller(Shipped(), Config({"COPY @SRC@HELP.TXT @DEST@", "ECHO Insert disk 2", "PAUSE"})).installer);
}

TEST_F(DisksCliTest, StrictMakesNoImagesOnAWarningUnlessItIsAccepted) {
    // The size is short of what the commands copy: a warning, which --strict makes a refusal.
    fs::path folder = Package(Config(kCommands, "100"));
    EarlierBuild();
    ToolRun run = Tool(Disks(folder, "--strict"));
    EXPECT_EQ(run.code, 1);
    EXPECT_NE(run.err.find("ZEPHINST.CFG:4:7: warning: @SIZE@ asks for 100 bytes"), std::string::npos) << run.err;
    // With --strict the warning is still printed as a warning; what changes is the closing line,
    // the exit code and that no image is made.
    EXPECT_NE(run.err.find("zephpack: no disk images made: 1 warning (--strict) in "), std::string::npos) << run.err;
    ExpectEarlierBuild();
    // The package folder's side file accepts it; check reads the same file.
    Put("PKG/ZEPHINST.ACK", "4:size-short\r\n");
    ToolRun check = Tool("check --strict --disks " + folder.string() + " " + (folder / "ZEPHINST.CFG").string());
    EXPECT_EQ(check.code, 0) << check.out;
    EXPECT_EQ(check.out, (folder / "ZEPHINST.CFG").string() + ": 0 errors, 0 warnings (1 accepted)\n");
}

TEST_F(DisksCliTest, CheckWithTheDisksReportsLinesAndFolders) {
    fs::path folder = Package(Config({"COPY @SRC@HELP.TXT @DEST@"}, "1"));
    ToolRun run = Tool("check --disks " + folder.string() + " " + (folder / "ZEPHINST.CFG").string());
    EXPECT_EQ(run.code, 1);
    const std::string config = (folder / "ZEPHINST.CFG").string();
    // The whole output is compared. A size of 1 brings no warning here, because the one COPY finds
    // nothing on disk 1 and so adds no bytes. The unasked disk belongs to no line, so it is
    // reported under its folder.
    EXPECT_EQ(run.out,
              config +
                  ":7:6: error: no file on DISK1 matches @SRC@HELP.TXT (disk 1 is in the source drive from the "
                  "start); it is on DISK2, which no prompt before this line asks for\n" +
                  (folder / "DISK2").string() +
                  ": warning: no prompt asks for disk 2, so its files are never read: ask for it with an ECHO "
                  "line that names it (\"Insert disk 2 ...\") and a PAUSE line, or with a line INSERT DISK2 "
                  "[unasked-disk]\n" +
                  config + ": 1 error, 1 warning\n");
    // A package on one disk keeps it in a folder DISK; beside DISK1 that folder is refused.
    Put("ONE/DISK/HELP.TXT", "help\r\n");
    const std::string one = (root / "ONE").string();
    // The configuration still comes from PKG while the disks come from ONE. The 6 bytes of
    // HELP.TXT now count against @SIZE@1, which gives the single warning, and a warning alone
    // leaves the exit code at 0.
    run = Tool("check --disks " + one + " " + config);  // HELP.TXT is found: only @SIZE@1 is short
    EXPECT_EQ(run.code, 0);
    EXPECT_NE(run.out.find(config + ": 0 errors, 1 warning\n"), std::string::npos) << run.out;
    Put("ONE/DISK1/HELP.TXT", "help\r\n");
    run = Tool("check --disks " + one + " " + config);
    EXPECT_EQ(run.code, 1);
    EXPECT_NE(run.out.find(one + "/DISK: error: DISK names the folder of a package on one disk; beside DISK1, DISK2, "
                                 "... name it as one of them"),
              std::string::npos)
        << run.out;
    // Without --disks none of that is known.
    EXPECT_EQ(Tool("check " + config).out, config + ": 0 errors, 0 warnings\n");
    // A missing folder is reported as an error in the check's own output with code 1, not as the
    // code 3 that disks gives for an installer it cannot open.
    run = Tool("check --disks " + (root / "NOWHERE").string() + " " + config);
    EXPECT_EQ(run.code, 1);
    EXPECT_NE(run.out.find((root / "NOWHERE").string() + ": error: no such folder"), std::string::npos) << run.out;
}

}  // namespace

namespace {

// Adds nothing to its base; it gives the test of the room on the disks a suite name of its own.
class DiskRoomTest : public DisksCliTest {};

// check --disks weighs each disk as the images will hold it: the room it leaves is the room mtools
// reports on the image made, for folders whose entries fill more than one cluster too.
TEST_F(DiskRoomTest, TheRoomWeighedIsTheRoomTheImagesHave) {
    fs::path folder = Package();
    // F0.TXT is empty and F39.TXT has 3900 bytes. With . and .. the folder has 42 entries of 32
    // bytes, 1344 in all: three clusters of 512 on a 1440 KB disk, two of 1024 on a 360 KB one.
    // Counting one cluster for the folder would give a wrong figure at both sizes.
    for (int i = 0; i < 40; ++i) Put("PKG/DISK1/DATA/F" + std::to_string(i) + ".TXT", std::string(i * 100, 'f'));
    // Three nested folders take clusters of their own besides the file's 5000 bytes, which round
    // up to 5120 at either size.
    Put("PKG/DISK2/A/B/C/DEEP.TXT", std::string(5000, 'd'));
    for (const char* kb : {"1440", "360"}) {
        SCOPED_TRACE(kb);
        ToolRun run = Tool(Disks(folder, std::string("--size ") + kb));
        ASSERT_EQ(run.code, 0) << run.err;
        DiskSet set;
        std::vector<Problem> problems;
        ASSERT_TRUE(ReadDiskSet(folder.string(), set, problems));
        // The package folder holds the installer as shipped, but disk 1 gets the packed one. Its
        // size has to be added before weighing, or the room for disk 1 would not agree with the
        // image.
        AddInstaller(set, PackInstaller(Shipped(), Config()).installer.size());
        DiskRoom room = WeighDisks(set, std::stoi(kb));
        EXPECT_TRUE(room.problems.empty());
        // free counts from 0, so disk 1 is free[0]. The assertion stops the test before the lines
        // below index an entry that is not there.
        ASSERT_EQ(room.free.size(), 2u);
        for (int disk = 1; disk <= 2; ++disk)
            EXPECT_NE(run.out.find("DISK" + std::to_string(disk) + ".IMG: " + kb + " KB, label DISK" +
                                   std::to_string(disk)),
                      std::string::npos);
        EXPECT_NE(run.out.find(", " + std::to_string(room.free[0]) + " bytes free\n"), std::string::npos) << run.out;
        EXPECT_NE(run.out.find(", " + std::to_string(room.free[1]) + " bytes free\n"), std::string::npos) << run.out;
    }
    // A disk over full: check names every file that does not fit, as disks would.
    Put("PKG/DISK2/HUGE.DAT", std::string(1400000, 'h'));
    // HUGE.DAT fits by itself: an empty 1440 KB disk has 1457664 bytes for files, and it takes
    // 1400320 of them in clusters of 512. At most 57344 are left for MORE.DAT, too few for its
    // 100000, so that is the file named. No size is given to check, and it weighs for 1440 KB.
    Put("PKG/DISK2/MORE.DAT", std::string(100000, 'm'));
    ToolRun run = Tool("check --disks " + folder.string() + " " + (folder / "ZEPHINST.CFG").string());
    EXPECT_EQ(run.code, 1);
    EXPECT_NE(run.out.find((folder / "DISK2/MORE.DAT").string() + ": error: 100000 bytes do not fit DISK2 (1440 KB)"),
              std::string::npos)
        << run.out;
}

}  // namespace
