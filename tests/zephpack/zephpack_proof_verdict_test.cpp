// The proof's verdict on what an installation left on C:: every file the commands copy held
// against its source on the images, declared changes shown as diffs, the prover's outcome read.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "disk_walk.h"
#include "proof_outcome.h"
#include "proof_verdict.h"
#include "text_diff.h"
#include "zip_archive.h"

namespace {

using Strings = std::vector<std::string>;

// Size 3 is the length of "a\r\n", the A.TXT that Outcome puts on disk 1, and 7 is the
// configuration line that the report quotes. Sizes and contents have to be kept in step.
const Arrival kA = {"WIDGET\\A.TXT", 3, 1, "A.TXT", 7, false};
// The single source name stays empty because two files make this one; the list at the end names
// them in the order they are joined. The size is their sum, 3 + 3 = 6.
const Arrival kJoined = {"WIDGET\\ALL.TXT", 6, 1, "", 8, false, {"A.TXT", "B.TXT"}};
// The last flag marks a copy made by XCOPY. Its case leaves C: empty and expects the report to
// give DOSBox's lack of that command as the reason.
const Arrival kXcopied = {"WIDGET\\X.DAT", 1, 2, "X.DAT", 10, true};
const Lost kWrongDisk = {"HELP.TXT", 1, "WIDGET\\HELP.TXT", 9, false};
// With no matching file there is no target path to give, so the path is empty and the report shows
// @SRC@ with the pattern instead.
const Lost kNoMatch = {"DATA\\*.*", 2, "", 11, false};

// Disk 1 holds A.TXT and B.TXT, disk 2 HELP.TXT and X.DAT.
ProofOutcome Outcome(const DriveFiles& onC, bool finished = true) {
    ProofOutcome outcome;
    outcome.name = "DOSBox";
    outcome.finished = finished;
    // Two lines, so that the test of an unfinished installation can check that both are indented
    // when the report quotes them.
    outcome.describe = "DOSBox run TIMED OUT\nexit codes: []";
    outcome.destination = onC;
    // The index is the disk number less one: disks[0] is what Arrival, Lost and the report call
    // disk 1.
    outcome.disks = {{{"A.TXT", "a\r\n"}, {"B.TXT", "b\r\n"}}, {{"HELP.TXT", "h"}, {"X.DAT", "x"}}};
    return outcome;
}

// Each case sets what the commands should leave (the walk) against what was left (the outcome). A
// copy equal to its source has arrived; one that differs, or is joined from several files, passes
// only when declared as changed. A declaration must also come true: a declared file that stayed
// the same or is absent fails the proof. Files made by other commands are merely listed unless
// they are declared.
TEST(ProofVerdictTest, EveryFileTheCommandsCopyMustArriveAsOnItsDisk) {
    // Arrived and changed files are counted apart. In the case changed as declared, A.TXT grows
    // from 3 to 9 bytes, so the report says 0 of 1 arrived and 1 changed, and the installation is
    // still proved.
    const struct {
        const char* name;
        std::vector<Arrival> arrivals;
        std::vector<Lost> lost;
        // Paths start below C:'s root, spelled as in Arrival's path, because the two are matched
        // against each other.
        DriveFiles onC;
        Strings changed;  // --changes, from C:'s root
        bool proved;
        Strings says;     // lines or parts of lines of the report, in order
    } kCases[] = {
        {"as on its disk",
         {kA},
         {},
         {{"WIDGET\\A.TXT", "a\r\n"}, {"WIDGET\\LOG.TXT", "made"}},
         {},
         true,
         {"   arrived  WIDGET\\A.TXT       3 bytes  (line 7, from DISK1 A.TXT)\n",
          "   also on C: (made by other commands, not judged): WIDGET\\LOG.TXT\n",
          "   1 of 1 files the commands copy arrived as on their disks\n", "DOSBox: proved\n"}},
        {"missing on C:",
         {kA},
         {},
         {},
         {},
         false,
         {"   MISSING  WIDGET\\A.TXT                (line 7, from DISK1 A.TXT)\n", "   0 of 1 files",
          "DOSBox: NOT proved\n"}},
        {"XCOPY, which DOSBox lacks", {kXcopied}, {}, {}, {}, false, {"(line 10, from DISK2 X.DAT): DOSBox has no XCOPY"}},
        {"a source on another disk than the one in the drive",
         {kA},
         {kWrongDisk},
         {{"WIDGET\\A.TXT", "a\r\n"}},
         {},
         false,
         {"   arrived  WIDGET\\A.TXT",
          "   MISSING  WIDGET\\HELP.TXT                (line 9): no file on DISK1 matches @SRC@HELP.TXT; it is on DISK2\n",
          "   1 of 2 files the commands copy arrived", "NOT proved"}},
        {"a pattern nothing matches",
         {},
         {kNoMatch},
         {},
         {},
         false,
         {"   MISSING  @SRC@DATA\\*.*                (line 11): no file on DISK2 matches @SRC@DATA\\*.*\n", "0 of 1"}},
        {"several files joined into one",
         {kJoined},
         {},
         {{"WIDGET\\ALL.TXT", "a\r\nb\r\n"}},
         {},
         false,
         {"   JOINED   WIDGET\\ALL.TXT       6 bytes  (line 8, from DISK1 A.TXT + DISK1 B.TXT): several files made one",
          "NOT proved"}},
        {"different from its source, not declared",
         {kA},
         {},
         {{"WIDGET\\A.TXT", "A\r\n"}},
         {},
         false,
         {"   DIFFERS  WIDGET\\A.TXT       3 bytes  (line 7, from DISK1 A.TXT): not as on its disk\n",
          "      --- DISK1 A.TXT\n      +++ C:\\WIDGET\\A.TXT\n      @@ -1,1 +1,1 @@\n      -a\n      +A\n",
          "0 of 1", "NOT proved"}},
        {"changed as declared: shown as a diff",
         {kA},
         {},
         {{"WIDGET\\A.TXT", "a\r\nmore\r\n"}},
         {"WIDGET\\A.TXT"},
         true,
         {"   changed  WIDGET\\A.TXT       9 bytes  (line 7, from DISK1 A.TXT), as declared:\n",
          "      @@ -1,1 +1,2 @@\n       a\n      +more\n",
          "   0 of 1 files the commands copy arrived as on their disks, 1 changed as declared\n", "DOSBox: proved"}},
        {"declared, but it did not change",
         {kA},
         {},
         {{"WIDGET\\A.TXT", "a\r\n"}},
         {"WIDGET\\A.TXT"},
         false,
         {"   UNCHANGED WIDGET\\A.TXT       3 bytes  (line 7, from DISK1 A.TXT): declared with --changes, but it "
          "arrived as on its disk",
          "NOT proved"}},
        {"joined, as declared",
         {kJoined},
         {},
         {{"WIDGET\\ALL.TXT", "a\r\nb\r\n\x1a"}},
         {"WIDGET\\ALL.TXT"},
         true,
         {"changed  WIDGET\\ALL.TXT", "--- the files joined, as on DISK1\n", "+^Z\n", "proved"}},
        {"a declared file the commands make",
         {kA},
         {},
         {{"WIDGET\\A.TXT", "a\r\n"}, {"WIDGET\\NEW.CFG", "new\r\n"}},
         {"WIDGET\\NEW.CFG"},
         true,
         {"   changed  WIDGET\\NEW.CFG       5 bytes  (made by the commands), as declared:\n",
          "      --- nothing on the disks\n      +++ C:\\WIDGET\\NEW.CFG\n      @@ -0,0 +1,1 @@\n      +new\n",
          "1 of 1 files the commands copy arrived as on their disks, 1 changed as declared", "proved"}},
        {"a declared file that is not there",
         {},
         {},
         {},
         {"WIDGET\\NEW.CFG"},
         false,
         {"   MISSING  WIDGET\\NEW.CFG                declared with --changes, but not on C:\n", "NOT proved"}},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        DiskWalk walk;
        // The key has to be the arrival's own path.
        for (const Arrival& a : c.arrivals) walk.arrivals[a.path] = a;
        walk.lost = c.lost;
        ProofVerdict verdict = JudgeProof(walk, c.changed, Outcome(c.onC));
        EXPECT_EQ(verdict.proved, c.proved) << verdict.report;
        // Each search starts where the previous match ended, so the parts must appear in the order
        // given and cannot share text.
        size_t at = 0;
        for (const std::string& part : c.says) {
            size_t found = verdict.report.find(part, at);
            EXPECT_NE(found, std::string::npos) << "no \"" << part << "\" in\n" << verdict.report;
            // A part that is not found leaves the position alone, so the remaining parts are still
            // checked and one failure does not hide the others.
            if (found != std::string::npos) at = found + part.size();
        }
    }
}

// A.TXT arrives unchanged in both halves, so nothing but the unfinished run, and then the unsound
// disk, can make the verdict negative.
TEST(ProofVerdictTest, AnInstallationThatDidNotFinishOrHarmedADiskFails) {
    DiskWalk walk;
    walk.arrivals[kA.path] = kA;
    ProofOutcome outcome = Outcome({{"WIDGET\\A.TXT", "a\r\n"}}, false);
    ProofVerdict verdict = JudgeProof(walk, {}, outcome);
    EXPECT_FALSE(verdict.proved);
    // The outcome's description is quoted line by line, each line indented by six spaces under the
    // heading.
    EXPECT_NE(verdict.report.find("   the installation did not end with exit code 0:\n      DOSBox run TIMED OUT\n"
                                  "      exit codes: []\n"),
              std::string::npos)
        << verdict.report;
    // A fresh outcome, finished this time, so that the first failure cannot carry over into the
    // check of unsound disks.
    outcome = Outcome({{"WIDGET\\A.TXT", "a\r\n"}});
    outcome.unsound = {"disk2"};
    verdict = JudgeProof(walk, {}, outcome);
    EXPECT_FALSE(verdict.proved);
    EXPECT_NE(verdict.report.find("dosfsck finds these disks unsound after the installation: disk2"), std::string::npos);
}

// Hunks carry up to three lines of context, and changes whose contexts do not meet get hunks of
// their own. A CR LF line end is not shown, while a CR inside a line appears as ^M and a high byte
// as \x82.
TEST(ProofVerdictTest, TheDiffShowsTheLinesThatDifferWithTheirContext) {
    std::string ten;
    for (char c = '0'; c <= '9'; ++c) ten += std::string(1, c) + "\r\n";
    std::string far = ten;
    far.replace(0, 1, "A").replace(far.size() - 3, 1, "Z");
    const struct {
        const char* name;
        std::string before, after, diff;  // the diff without its two header lines
    } kCases[] = {
        {"equal", "x\r\n", "x\r\n", ""},
        {"a line added at the end", ten, ten + "10\r\n", "@@ -8,3 +8,4 @@\n 7\n 8\n 9\n+10\n"},
        {"changes far apart: two hunks", ten, far,
         "@@ -1,4 +1,4 @@\n-0\n+A\n 1\n 2\n 3\n@@ -7,4 +7,4 @@\n 6\n 7\n 8\n-9\n+Z\n"},
        {"a line removed", "a\nb\nc\n", "a\nc\n", "@@ -1,3 +1,2 @@\n a\n-b\n c\n"},
        {"no line end at the end", "a\n", "a\nb", "@@ -1,1 +1,2 @@\n a\n+b\n\\ No newline at end of file\n"},
        {"control and high bytes", "a\n", "a\rb\x82\n", "@@ -1,1 +1,1 @@\n-a\n+a^Mb\\x82\n"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        // The last argument is put before each line of the diff; it is empty here and two blanks
        // in the binary check below.
        std::string diff = UnifiedDiff(c.before, c.after, "OLD", "NEW", "");
        // Equal texts must give nothing at all, not even the two header lines, so this case cannot
        // go through the comparison below.
        if (c.diff.empty()) {
            EXPECT_EQ(diff, "");
        } else {
            EXPECT_EQ(diff, "--- OLD\n+++ NEW\n" + c.diff);
        }
    }
    // Contents with a NUL get a one-line summary instead of hunks. The lengths are passed
    // explicitly because a plain C string would end at the NUL. Offsets 0 to 2 hold M, Z and NUL
    // in both, so the first difference is at 3.
    EXPECT_EQ(UnifiedDiff(std::string("MZ\0\1", 4), std::string("MZ\0\2\3", 5), "OLD", "NEW", "  "),
              "  binary: OLD has 4 bytes, NEW 5; they differ from byte 3 on (counted from 0)\n");
}

// A record is a header line of kind, name and size, then exactly that many bytes, then a line end.
// Because the size decides where the content stops, the content may itself hold line ends and
// NULs.
TEST(ProofVerdictTest, TheProversOutcomeIsReadRecordByRecord) {
    using namespace std::string_literals;  // the file's bytes hold a NUL
    // The A.TXT record announces 4 bytes: a, a line end, a NUL and a line end. The line end after
    // them closes the record. The unsound record has size 0, so only its closing line end follows
    // the header.
    const std::string bytes = "status - 3\nran\nname - 7\nFreeDOS\nfinished - 1\n1\nunsound disk2 0\n\n"
                              "file C:WIDGET\\A.TXT 4\na\n\0\n\nfile DISK2:HELP.TXT 1\nh\n"s;
    ProofOutcome outcome;
    std::string problem;
    ASSERT_TRUE(ReadProofOutcome(bytes, outcome, problem)) << problem;
    EXPECT_EQ(outcome.name, "FreeDOS");
    EXPECT_TRUE(outcome.finished);
    EXPECT_EQ(outcome.unsound, Strings{"disk2"});
    EXPECT_EQ(outcome.destination, (DriveFiles{{"WIDGET\\A.TXT", std::string("a\n\0\n", 4)}}));
    ASSERT_EQ(outcome.disks.size(), 2u);
    // No file of disk 1 is recorded, yet DISK2 needs index 1, so an empty entry has to stand in
    // for disk 1.
    EXPECT_TRUE(outcome.disks[0].empty());
    EXPECT_EQ(outcome.disks[1], (DriveFiles{{"HELP.TXT", "h"}}));
    // The first two are cut short in different ways: one lacks the line end that closes the
    // record, the other announces 9 bytes where 4 are left. Disk numbers start at 1, so DISK0 is
    // refused.
    const struct {
        std::string bytes, problem;
    } kBad[] = {
        {"status - 3\nran", "the record status - is cut short"},
        {"status - 9\nran\n", "the record status - is cut short"},
        {"status 3\nran\n", "a record header is not KIND NAME SIZE"},
        {"finished - 1\n1\n", "no status record"},
        {"status - 3\nran\nfile DISK0:X 1\nx\n", "a file of no disk: DISK0:X"},
        {"status - 3\nran\nbanner - 1\nx\n", "an unknown record banner -"},
    };
    for (const auto& c : kBad) {
        SCOPED_TRACE(c.bytes);
        // The outcome still holds the good reading from above; after a failure only the return
        // value and the problem text are checked.
        EXPECT_FALSE(ReadProofOutcome(c.bytes, outcome, problem));
        EXPECT_NE(problem.find(c.problem), std::string::npos) << problem;
    }
}

}  // namespace

// An unpacked file is held against its member, unpacked from the archive on the image by the
// installer's own reader: missing or different, it fails the proof as a copied file does.
TEST(ProofVerdictTest, EveryUnpackedFileMustArriveAsItsMember) {
    // GAME.EXE goes in first, which matters for the damaged case: unpacking reaches it before
    // LEVELS.DAT. DATA/ is a folder entry and is not counted among the files, hence 2 of 2.
    std::string archive, why;
    ASSERT_TRUE(MakeZipArchive({{"GAME.EXE", "MZ"}, {"DATA/", ""}, {"DATA/LEVELS.DAT", std::string(3000, 'l') + "end"}},
                               archive, why))
        << why;
    // The source is the archive, and the last field names the member in it. Member names use a
    // slash where the path on C: has a backslash; 3003 is 3000 letters plus "end".
    const Arrival kLevels = {"GAME\\DATA\\LEVELS.DAT", 3003, 1, "GAME.ZIP", 7, false, {}, "DATA/LEVELS.DAT"};
    const Arrival kExe = {"GAME\\GAME.EXE", 2, 1, "GAME.ZIP", 7, false, {}, "GAME.EXE"};
    std::string damaged = archive;
    // One byte is overwritten in place, so the archive keeps its length and layout and the damage
    // stays within this one member.
    damaged[damaged.find("MZ")] = 'X';  // GAME.EXE's stored bytes: its CRC-32 no longer agrees
    // In the damaged case LEVELS.DAT is intact in the archive but still counts as missing, since
    // unpacking stops at GAME.EXE before it. Cutting one byte off the end instead makes the whole
    // archive refused, so even a GAME.EXE that reads MZ on C: is reported as different.
    const struct {
        const char* name;
        DriveFiles onC;
        std::string onImage;
        bool proved;
        Strings says;
    } kCases[] = {
        {"as in the archive",
         {{"GAME\\DATA\\LEVELS.DAT", std::string(3000, 'l') + "end"}, {"GAME\\GAME.EXE", "MZ"}},
         archive,
         true,
         {"   arrived  GAME\\DATA\\LEVELS.DAT    3003 bytes  (line 7, from DISK1 GAME.ZIP: DATA/LEVELS.DAT)\n",
          "   arrived  GAME\\GAME.EXE              2 bytes  (line 7, from DISK1 GAME.ZIP: GAME.EXE)\n",
          "   2 of 2 files", "DOSBox: proved\n"}},
        {"a member missing",
         {{"GAME\\GAME.EXE", "MZ"}},
         archive,
         false,
         {"   MISSING  GAME\\DATA\\LEVELS.DAT                (line 7, from DISK1 GAME.ZIP: DATA/LEVELS.DAT)\n",
          "   1 of 2 files", "DOSBox: NOT proved\n"}},
        {"a member different",
         {{"GAME\\DATA\\LEVELS.DAT", std::string(3000, 'l') + "END"}, {"GAME\\GAME.EXE", "MZ"}},
         archive,
         false,
         {"   DIFFERS  GAME\\DATA\\LEVELS.DAT    3003 bytes  (line 7, from DISK1 GAME.ZIP: DATA/LEVELS.DAT): not as on "
          "its disk\n",
          "NOT proved"}},
        // UNPACK stops at the damaged member, which it does not leave behind, and unpacks none after it.
        {"a member damaged on the image",
         {},
         damaged,
         false,
         {"   MISSING  GAME\\DATA\\LEVELS.DAT                (line 7, from DISK1 GAME.ZIP: DATA/LEVELS.DAT): UNPACK "
          "stops before it, at the damaged member GAME.EXE\n",
          "   DAMAGED  GAME\\GAME.EXE                       (line 7, from DISK1 GAME.ZIP: GAME.EXE): GAME.ZIP on "
          "DISK1.IMG does not unpack it: its CRC-32 does not agree: its bytes unpack to ",
          "0 of 2 files", "NOT proved"}},
        {"the archive on the image refused",
         {{"GAME\\GAME.EXE", "MZ"}},
         archive.substr(0, archive.size() - 1),
         false,
         {"   DIFFERS  GAME\\GAME.EXE              2 bytes  (line 7, from DISK1 GAME.ZIP: GAME.EXE): GAME.ZIP on "
          "DISK1.IMG is refused: its end record is missing or damaged (a file cut short, or no ZIP archive)\n",
          "NOT proved"}},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        ProofOutcome outcome = Outcome(c.onC);
        // Added to disk 1, the disk both arrivals name, since the expected contents are unpacked
        // from this copy.
        outcome.disks[0]["GAME.ZIP"] = c.onImage;
        DiskWalk walk;
        walk.arrivals = {{kLevels.path, kLevels}, {kExe.path, kExe}};
        ProofVerdict verdict = JudgeProof(walk, {}, outcome);
        EXPECT_EQ(verdict.proved, c.proved) << verdict.report;
        size_t at = 0;
        for (const std::string& part : c.says) {
            size_t found = verdict.report.find(part, at);
            // This has to stop the test on a miss: adding to npos would wrap round and restart the
            // search near the beginning of the report.
            ASSERT_NE(found, std::string::npos) << part << "\nin\n" << verdict.report;
            at = found + part.size();
        }
    }
}
