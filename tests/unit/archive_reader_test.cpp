// The archive reader and the inflate on archives made by Python's zipfile and Info-ZIP's zip,
// on damaged ones, and on the cases the reader refuses.
#include <string>
#include <tuple>
#include <vector>

#include "archive_fixture.h"

using namespace archive_test;
using archive_test::SplitZip;

namespace {

// Every file of the fixtures came out byte for byte, and the folders as folders.
void ExpectWhole(const std::string& name, const Unpacked& result) {
    EXPECT_EQ(result.error, ArchiveOk) << name;
    std::map<std::string, std::string> files = FixtureFiles();
    for (const auto& [member, bytes] : files) {
        auto found = result.files.find(member);
        ASSERT_NE(found, result.files.end()) << name << ": " << member;
        EXPECT_TRUE(found->second == bytes) << name << ": " << member << " differs";
    }
    EXPECT_EQ(result.files.size(), files.size() + 2) << name;  // DATA/ and DATA/SUB/
    EXPECT_EQ(result.files.count("DATA/SUB/"), 1u) << name;
}

constexpr const char* kPythonArchives[] = {"PYDEFL.ZIP", "PYSTORE.ZIP", "PYDESC.ZIP"};
constexpr const char* kInfoZipArchives[] = {"INFOZIP.ZIP", "INFOZIP0.ZIP", "FAST.ZIP", "ZIP64.ZIP"};
constexpr const char* kOtherArchives[] = {"BSDTAR.ZIP", "7ZIP.ZIP"};

TEST(ArchiveReader, UnpacksWhatPythonsZipfileMade) {
    for (const char* name : kPythonArchives) {
        MemoryArchive archive{Fixture(name)};
        ASSERT_FALSE(archive.bytes.empty()) << name << " was not made";
        ExpectWhole(name, UnpackAll(archive));
    }
}

TEST(ArchiveReader, UnpacksWhatInfoZipMade) {
    if (Fixture("INFOZIP.ZIP").empty()) GTEST_SKIP() << "Info-ZIP's zip was not there to make the archives";
    for (const char* name : kInfoZipArchives) {
        MemoryArchive archive{Fixture(name)};
        ExpectWhole(name, UnpackAll(archive));
    }
}

// bsdtar's names behind "./" (its "./" the folder itself), and 7-Zip's archive.
TEST(ArchiveReader, UnpacksWhatBsdtarAnd7ZipMade) {
    for (const char* name : kOtherArchives) {
        std::string bytes = Fixture(name);
        if (bytes.empty()) {
            ADD_FAILURE() << name << " was not made: install libarchive-tools and 7zip (tools/dev/install-deps.sh)";
            continue;
        }
        MemoryArchive archive{bytes};
        Unpacked result = UnpackAll(archive);
        result.files.erase("");  // bsdtar's "./"
        ExpectWhole(name, result);
    }
}

// Names beyond ASCII as Python's zipfile, bsdtar and 7-Zip write them (UTF-8, marked so) come out
// in code page 437.
TEST(ArchiveReader, UnpacksUtf8NamesInCodePage437) {
    const std::map<std::string, std::string> expected{
        {"CAF\x82.TXT", "cafe"}, {"\x9A" "BER/\xA4.TXT", "uber"}, {"STRA\xE1" "E.TXT", "strasse"},
        {"\x9C" "5.TXT", "pound"}, {"\xBA" "BOX.TXT", "box"},     {"\xE4" "IGMA.TXT", "sigma"}};
    for (const char* name : {"UTF8PY.ZIP", "UTF8TAR.ZIP", "UTF87Z.ZIP"}) {
        std::string bytes = Fixture(name);
        if (bytes.empty()) {
            ADD_FAILURE() << name << " was not made: install libarchive-tools and 7zip (tools/dev/install-deps.sh)";
            continue;
        }
        MemoryArchive archive{bytes};
        Unpacked result = UnpackAll(archive);
        EXPECT_EQ(result.error, ArchiveOk) << name;
        result.files.erase("");             // bsdtar's "./"
        result.files.erase("\x9A" "BER/");  // the folder, which bsdtar and 7-Zip list
        EXPECT_EQ(result.files, expected) << name;
    }
}

// Stored blocks between coded ones (zlib's full flushes), one of them across several of the
// reader's input blocks: the bytes the bits had read ahead are not lost or taken twice.
TEST(ArchiveReader, UnpacksStoredBlocksBetweenCodedOnes) {
    MemoryArchive archive{Fixture("FLUSHED.ZIP")};
    ASSERT_FALSE(archive.bytes.empty()) << "FLUSHED.ZIP was not made";
    Unpacked result = UnpackAll(archive);
    EXPECT_EQ(result.error, ArchiveOk);
    EXPECT_TRUE(result.files["MIXED.BIN"] == Fixture("MIXED.BIN"));
}

// One byte changed anywhere: the archive is refused, or every file it gives is the original.
TEST(ArchiveReader, ADamagedArchiveIsRefusedOrReproducedExactly) {
    std::map<std::string, std::string> files = FixtureFiles();
    for (const char* name : {"PYDEFL.ZIP", "PYSTORE.ZIP", "INFOZIP.ZIP"}) {
        std::string original = Fixture(name);
        if (original.empty()) continue;
        int refused = 0;
        for (size_t at = 0; at < original.size(); at += original.size() / 151 + 1) {
            MemoryArchive archive{original};
            archive.bytes[at] = static_cast<char>(archive.bytes[at] ^ 0x5A);
            Unpacked result = UnpackAll(archive);
            if (result.error) {
                ++refused;
                EXPECT_TRUE(result.error == ArchiveDamaged || result.error >= kFirstRefusal) << name << " @" << at;
                continue;
            }
            for (const auto& [member, bytes] : result.files) {
                if (member.back() != '/') {
                    EXPECT_TRUE(files[member] == bytes) << name << " @" << at << ": " << member;
                }
            }
        }
        EXPECT_GT(refused, 110) << name;  // nearly every byte is data, a header or a CRC
    }
}

TEST(ArchiveReader, ACutOrUnreadableArchiveIsRefused) {
    std::string original = Fixture("PYDEFL.ZIP");
    for (size_t keep : {size_t{0}, size_t{21}, original.size() / 2, original.size() - 1}) {
        MemoryArchive archive{original.substr(0, keep)};
        EXPECT_EQ(UnpackAll(archive).error, ArchiveDamaged) << keep;
    }
    // A read error in the data of the last member, in the directory, in the end record.
    for (uint32_t failFrom : {20000u, static_cast<uint32_t>(original.size() - 100), static_cast<uint32_t>(original.size() - 5)}) {
        MemoryArchive archive{original, failFrom};
        EXPECT_EQ(UnpackAll(archive).error, ArchiveUnreadable) << failFrom;
    }
}

TEST(ArchiveReader, AWindowThatCannotBeWrittenStopsTheMember) {
    MemoryArchive archive{Fixture("PYDEFL.ZIP")};
    static ArchiveReader reader;
    reader = ArchiveReader{};
    reader.input = archive.Input();
    reader.window = MemoryWindow::Fresh();
    ArchiveEntry entry;
    ASSERT_TRUE(OpenArchive(reader) && CheckEntries(reader, entry, kMaxMemberName));
    while (NextEntry(reader, entry, kMaxMemberName) && std::string(entry.name.p, entry.name.n) != "DATA/MUSIC.DAT") {
    }
    WindowOps ops = MemoryWindow::Fresh();
    MemoryWindow::Now().failFlush = 1;  // the first 32 KB went out, the second did not
    EXPECT_FALSE(UnpackEntry(reader, entry, ops));
    EXPECT_EQ(reader.error, ArchiveNotWritten);
    EXPECT_EQ(MemoryWindow::Now().out.size(), kWindowMask + 1u);
}

// One bad name among good ones refuses the archive before its first member, with its reason;
// the names DOS takes as they are, or after "./" and UTF-8 are taken off, unpack.
TEST(ArchiveReader, EveryNameIsTakenAsDosTakesItOrTheArchiveIsRefused) {
    constexpr uint16_t kUtf8 = 0x0800;
    static const struct {
        const char* name;
        uint16_t flags;
        ArchiveError error;
        const char* unpacked;  // the name the member comes out under, when it does
    } kCases[] = {
        {"../EVIL.TXT", 0, ArchiveNotDosPath, nullptr},       {"A/../../EVIL.TXT", 0, ArchiveNotDosPath, nullptr},
        {"/ROOT.TXT", 0, ArchiveNotDosPath, nullptr},         {"\\ROOT.TXT", 0, ArchiveNotDosPath, nullptr},
        {"C:EVIL.TXT", 0, ArchiveNotDosPath, nullptr},        {"C:/EVIL.TXT", 0, ArchiveNotDosPath, nullptr},
        {"LONGNAME9.TXT", 0, ArchiveNotDosPath, nullptr},     {"A.TEXT", 0, ArchiveNotDosPath, nullptr},
        {"A.B.C", 0, ArchiveNotDosPath, nullptr},             {".TXT", 0, ArchiveNotDosPath, nullptr},
        {"A.", 0, ArchiveNotDosPath, nullptr},                {".", 0, ArchiveNotDosPath, nullptr},
        {"..", 0, ArchiveNotDosPath, nullptr},                {"A B.TXT", 0, ArchiveNotDosPath, nullptr},
        {"A*.TXT", 0, ArchiveNotDosPath, nullptr},            {"A?.TXT", 0, ArchiveNotDosPath, nullptr},
        {"DATA//X.TXT", 0, ArchiveNotDosPath, nullptr},       {"DATA/./X.TXT", 0, ArchiveNotDosPath, nullptr},
        {"A+B.TXT", 0, ArchiveNotDosPath, nullptr},           {"A\"B", 0, ArchiveNotDosPath, nullptr},
        {"A<B", 0, ArchiveNotDosPath, nullptr},               {"A|B", 0, ArchiveNotDosPath, nullptr},
        {"TAB\t.TXT", 0, ArchiveNotDosPath, nullptr},         {"DEL\x7F.TXT", 0, ArchiveNotDosPath, nullptr},
        {"", 0, ArchiveNotDosPath, nullptr},                  {"././A.TXT", 0, ArchiveNotDosPath, nullptr},
        // A device in any folder, with any extension, in any case.
        {"CON", 0, ArchiveDevice, nullptr},                   {"con.txt", 0, ArchiveDevice, nullptr},
        {"DATA/AUX.TXT", 0, ArchiveDevice, nullptr},          {"PRN/X.TXT", 0, ArchiveDevice, nullptr},
        {"NUL.DAT", 0, ArchiveDevice, nullptr},               {"COM1", 0, ArchiveDevice, nullptr},
        {"Lpt9.x", 0, ArchiveDevice, nullptr},                {"CLOCK$", 0, ArchiveDevice, nullptr},
        {"config$.sys", 0, ArchiveDevice, nullptr},           {"./NUL", 0, ArchiveDevice, nullptr},
        {"COM0", 0, ArchiveOk, "COM0"},                       {"COM10", 0, ArchiveOk, "COM10"},
        {"CONX.TXT", 0, ArchiveOk, "CONX.TXT"},               {"LPT", 0, ArchiveOk, "LPT"},
        {"CLOCK", 0, ArchiveOk, "CLOCK"},                     {"CON1", 0, ArchiveOk, "CON1"},
        // "./" in front (bsdtar's), and a backslash, which separates folders as '/' does.
        {"./A.TXT", 0, ArchiveOk, "A.TXT"},                   {"./DATA/X.DAT", 0, ArchiveOk, "DATA/X.DAT"},
        {"data\\sub\\b.c", 0, ArchiveOk, "data\\sub\\b.c"},   {".\\A.TXT", 0, ArchiveOk, "A.TXT"},
        // A name marked UTF-8 comes out in code page 437: é, ü, ñ, ß, £, Σ, ║, the no-break space.
        {"CAFE.TXT", kUtf8, ArchiveOk, "CAFE.TXT"},           {"CAF\xC3\xA9.TXT", kUtf8, ArchiveOk, "CAF\x82.TXT"},
        {"\xC3\xBC\xC3\xB1\xC3\x9F.\xC2\xA3", kUtf8, ArchiveOk, "\x81\xA4\xE1.\x9C"},
        {"\xCE\xA3\xE2\x95\x91\xC2\xA0", kUtf8, ArchiveOk, "\xE4\xBA\xFF"},
        {"./\xC3\x89T\xC3\x89/\xC3\x89T\xC3\x89", kUtf8, ArchiveOk, "\x90T\x90/\x90T\x90"},
        // A character code page 437 lacks (the euro, a CJK letter, one of four bytes, a combining
        // accent), or bytes that are no UTF-8: a lone continuation byte, a cut sequence, a lead in
        // front of ASCII, overlong forms (of '/' too), a surrogate, a lead of five bytes.
        {"\xE2\x82\xAC.TXT", kUtf8, ArchiveNotDosPath, nullptr}, {"\xE4\xB8\xAD.TXT", kUtf8, ArchiveNotDosPath, nullptr},
        {"\xF0\x9F\x98\x80", kUtf8, ArchiveNotDosPath, nullptr},   {"E\xCC\x81.TXT", kUtf8, ArchiveNotDosPath, nullptr},
        {"\x82.TXT", kUtf8, ArchiveNotDosPath, nullptr},           {"A.TX\xC3", kUtf8, ArchiveNotDosPath, nullptr},
        {"\xC3T.TXT", kUtf8, ArchiveNotDosPath, nullptr},          {"\xE2\x95.TXT", kUtf8, ArchiveNotDosPath, nullptr},
        {"\xE0\x83\xA9.TXT", kUtf8, ArchiveNotDosPath, nullptr},   {"A\xC0\xAF" "B.TXT", kUtf8, ArchiveNotDosPath, nullptr},
        {"\xED\xA0\x80.TXT", kUtf8, ArchiveNotDosPath, nullptr},   {"\xF8\x88\x80\x83\xA9", kUtf8, ArchiveNotDosPath, nullptr},
        {"\xF0\x80\x83\xA9", kUtf8, ArchiveNotDosPath, nullptr},
        // A device after the conversion is one; an overlong 'O' makes no CON of "C?N".
        {"./CON", kUtf8, ArchiveDevice, nullptr},               {"\xC3\xA9/NUL.\xC3\xA9", kUtf8, ArchiveDevice, nullptr},
        {"C\xC1\x8FN", kUtf8, ArchiveNotDosPath, nullptr},
        // One not marked is code page 437 as stored, Info-ZIP's raw UTF-8 too.
        {"CAF\x82.TXT", 0, ArchiveOk, "CAF\x82.TXT"},           {"\xE1\x80.\xFF", 0, ArchiveOk, "\xE1\x80.\xFF"},
        {"CAF\xC3\xA9.TXT", 0, ArchiveOk, "CAF\xC3\xA9.TXT"},
        {"~$-@{}'`/!#%&()^_.X", 0, ArchiveOk, "~$-@{}'`/!#%&()^_.X"},
        {"12345678.123", 0, ArchiveOk, "12345678.123"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(std::string("\"") + c.name + "\"");
        MemoryArchive archive{StoredZipOf({{"GOOD.TXT", "good"}, {c.name, "x", c.flags}, {"ALSO.TXT", "y"}})};
        Unpacked result = UnpackAll(archive);
        EXPECT_EQ(result.error, c.error);
        EXPECT_EQ(result.checked, c.error == ArchiveOk);  // nothing would have been written
        if (c.unpacked) {
            EXPECT_EQ(result.files[c.unpacked], "x");
        }
    }
    // "./" alone is the folder unpacked into.
    MemoryArchive dot{StoredZip({{"./", ""}, {"./A.TXT", "a"}})};
    Unpacked result = UnpackAll(dot);
    EXPECT_EQ(result.error, ArchiveOk);
    EXPECT_EQ(result.files, (std::map<std::string, std::string>{{"", ""}, {"A.TXT", "a"}}));
}

// Two members that DOS takes for one file, or for a file and a folder: refused before anything is
// written, the member named; a folder named twice, or by a member of its own, is one folder.
TEST(ArchiveReader, MembersThatNameOneFileAreRefused) {
    using Names = std::vector<std::string>;
    static const struct {
        Names names;
        ArchiveError error;
        const char* named;  // the member the refusal names
        uint16_t flags = 0;  // every member's
    } kCases[] = {
        {{"README.TXT", "readme.txt"}, ArchiveTwice, "readme.txt"},
        {{"A.TXT", "B.TXT", "A.TXT"}, ArchiveTwice, "A.TXT"},
        {{"data\\x.dat", "DATA/X.DAT"}, ArchiveTwice, "DATA/X.DAT"},
        {{"./A.TXT", "a.txt"}, ArchiveTwice, "a.txt"},
        {{"CAF\x82.TXT", "CAFE.TXT"}, ArchiveTwice, "CAFE.TXT"},  // DOS keeps the lower-case e acute as E
        {{"\x84.TXT", "\x8E.TXT"}, ArchiveTwice, "\x8E.TXT"},      // a umlaut and its capital
        {{"DATA", "DATA/X.DAT"}, ArchiveFileAndFolder, "DATA/X.DAT"},
        {{"DATA/X.DAT", "data"}, ArchiveFileAndFolder, "data"},
        {{"DATA/", "DATA"}, ArchiveFileAndFolder, "DATA"},
        {{"A/B/C.TXT", "A/B"}, ArchiveFileAndFolder, "A/B"},
        {{"DATA/", "data/", "DATA/X", "data/Y", "DATA/SUB/"}, ArchiveOk, nullptr},
        {{"CAF\x90.TXT", "CAF\x82.TXT"}, ArchiveOk, nullptr},  // E acute's capital stays as it is
        {{"A", "A.TXT", "A/B.TXT"}, ArchiveFileAndFolder, "A/B.TXT"},
        {{"A.TXT", "A/B.TXT"}, ArchiveOk, nullptr},
        // Names marked UTF-8 that come out as one in code page 437, as DOS compares them.
        {{"CAF\xC3\xA9.TXT", "CAFE.TXT"}, ArchiveTwice, "CAFE.TXT", 0x0800},
        {{"\xC3\xA4.TXT", "\xC3\x84.txt"}, ArchiveTwice, "\x8E.txt", 0x0800},
        {{"\xC3\x9C" "BER/", "\xC3\xBC" "ber"}, ArchiveFileAndFolder, "\x81" "ber", 0x0800},
        {{"CAF\xC3\x89.TXT", "CAF\xC3\xA9.TXT"}, ArchiveOk, nullptr, 0x0800},
    };
    for (const auto& c : kCases) {
        std::vector<std::pair<std::string, std::string>> members;
        for (const std::string& name : c.names) members.push_back({name, name.back() == '/' ? "" : "x"});
        MemoryArchive archive{StoredZip(members, c.flags)};
        static ArchiveReader reader;
        reader = ArchiveReader{};
        reader.input = archive.Input();
        reader.window = MemoryWindow::Fresh();
        ArchiveEntry entry;
        bool whole = OpenArchive(reader) && CheckEntries(reader, entry, kMaxMemberName);
        SCOPED_TRACE(c.names.back());
        EXPECT_EQ(reader.error, c.error);
        EXPECT_EQ(whole, c.error == ArchiveOk);
        if (c.named) {
            EXPECT_EQ(std::string(entry.name.p, entry.name.n), c.named);
        }
    }
}

// The walk zephpack's check takes goes on past each member refused by itself: every one named.
TEST(ArchiveReader, TheCheckCanNameEveryRefusedMember) {
    MemoryArchive archive{StoredZipOf({{"CON.TXT", "1"}, {"GOOD.TXT", "2"}, {"good.txt", "3"}, {"../X", "4"},
                                       {"\xE2\x82\xAC", "5", 0x0800}, {"LAST.TXT", "6"}})};
    static ArchiveReader reader;
    reader = ArchiveReader{};
    reader.input = archive.Input();
    reader.window = MemoryWindow::Fresh();
    ArchiveEntry entry;
    ASSERT_TRUE(OpenArchive(reader));
    StartCheck(reader);
    std::vector<std::pair<std::string, ArchiveError>> refused;
    int accepted = 0;
    while (CheckNextEntry(reader, entry, kMaxMemberName) || RefusesOneMember(reader.error)) {
        if (!reader.error) {
            ++accepted;
            continue;
        }
        refused.push_back({std::string(entry.name.p, entry.name.n), reader.error});
        reader.error = ArchiveOk;
    }
    EXPECT_EQ(reader.error, ArchiveOk);
    EXPECT_EQ(accepted, 2);
    EXPECT_EQ(refused, (std::vector<std::pair<std::string, ArchiveError>>{
                           {"CON.TXT", ArchiveDevice}, {"good.txt", ArchiveTwice}, {"../X", ArchiveNotDosPath},
                           {"?", ArchiveNotDosPath}}));
}

// The check holds kMaxArchivePaths files and folders: one more is refused, with the member.
TEST(ArchiveReader, AnArchiveOfMorePathsThanTheCheckHoldsIsRefused) {
    for (uint16_t files : {static_cast<uint16_t>(kMaxArchivePaths - 1), kMaxArchivePaths}) {
        std::vector<std::pair<std::string, std::string>> members{{"DIR/", ""}};  // one folder, counted once
        for (uint16_t i = 0; i < files; ++i) members.push_back({"DIR/F" + std::to_string(i), ""});
        MemoryArchive archive{StoredZip(members)};
        EXPECT_EQ(UnpackAll(archive).error, files < kMaxArchivePaths ? ArchiveOk : ArchiveTooMany) << files;
    }
}

TEST(ArchiveReader, ANameLongerThanTheCallerTakesIsRefused) {
    MemoryArchive archive{StoredZip({{"ABCDEFGH/ABCDEFGH/ABCDEFGH.TXT", "x"}})};  // 30 characters
    EXPECT_EQ(UnpackAll(archive, 30).error, ArchiveOk);
    EXPECT_EQ(UnpackAll(archive, 29).error, ArchiveTooLong);
    std::string longest = "A/" + std::string(kMaxMemberName - 2, 'B').replace(8, 1, "/").replace(17, 1, "/");
    for (int i = 26; i < kMaxMemberName; i += 9) longest[i] = '/';
    MemoryArchive atLimit{StoredZip({{longest.substr(0, kMaxMemberName), "x"}})};
    EXPECT_EQ(UnpackAll(atLimit, 200).error, ArchiveOk) << longest;
    MemoryArchive past{StoredZip({{longest.substr(0, kMaxMemberName - 1) + "/B", "x"}})};
    EXPECT_EQ(UnpackAll(past, 200).error, ArchiveTooLong);
    // Counted in characters where the name is UTF-8: 64 of mostly two bytes (120 bytes) are taken.
    std::string wide, cp437;
    for (int component = 0; component < 7; ++component) {
        for (int i = 0; i < 8; ++i) wide += "\xC3\x89", cp437 += "\x90";
        wide += "/", cp437 += "/";
    }
    MemoryArchive utf8{StoredZip({{wide + "A", "x"}}, 0x0800)};
    EXPECT_EQ(UnpackAll(utf8, 200).files, (std::map<std::string, std::string>{{cp437 + "A", "x"}}));
    MemoryArchive utf8Past{StoredZip({{wide + "AB", "x"}}, 0x0800)};
    EXPECT_EQ(UnpackAll(utf8Past, 200).error, ArchiveTooLong);
}

// ZIP64's records where the sizes fit: the ZIP64 field of an entry (behind another block, or
// holding only the sizes), and ZIP64's end record with every field of the end record all ones.
TEST(ArchiveReader, ReadsZip64RecordsWhereTheSizesFit) {
    std::string other = std::string("UT\x05\x00\x01\x00\x00\x00\x00", 9);  // a time stamp's block
    const struct {
        const char* what;
        std::string archive;
    } kCases[] = {
        {"ZIP64 fields", StoredZipOf({{"A.TXT", "abc", 0, 0, 0, 0, 1}, {"B.TXT", "de", 0, 0, 0, 0, 1}})},
        {"a ZIP64 field behind another block", StoredZipOf({{"A.TXT", "abc", 0, 0, 0, 0, 1, other}, {"B.TXT", "de"}})},
        {"ZIP64's end record", WithZip64End(StoredZip({{"A.TXT", "abc"}, {"B.TXT", "de"}}))},
        {"both", WithZip64End(StoredZipOf({{"A.TXT", "abc", 0, 0, 0, 0, 1, other}, {"B.TXT", "de", 0, 0, 0, 0, 1}}))},
    };
    for (const auto& c : kCases) {
        MemoryArchive archive{c.archive};
        Unpacked result = UnpackAll(archive);
        EXPECT_EQ(result.error, ArchiveOk) << c.what;
        EXPECT_EQ(result.files, (std::map<std::string, std::string>{{"A.TXT", "abc"}, {"B.TXT", "de"}})) << c.what;
    }
}

// What the installer does not unpack, each with its reason: encryption, other methods (Deflate64
// among them), what ZIP64 holds past 4 GB or past 65,534 entries, archives on several disks; and
// ZIP64's records where they are damaged.
TEST(ArchiveReader, RefusesWhatItDoesNotUnpackWithTheReason) {
    std::vector<std::pair<std::string, std::string>> members{{"A.TXT", "abc"}};
    std::vector<std::tuple<const char*, std::string, ArchiveError>> cases{
        {"encrypted", StoredZip(members, 0x0001), ArchiveEncrypted},
        {"strong encryption", StoredZip(members, 0x0040), ArchiveEncrypted},
        {"Deflate64", StoredZip(members, 0, 9), ArchiveMethod},
        {"bzip2", StoredZip(members, 0, 12), ArchiveMethod},
        {"a ZIP64 size past 4 GB", StoredZipOf({{"A.TXT", "abc", 0, 0, 0, 0, 2}}), ArchiveOver4GB},
        {"an offset its ZIP64 field does not hold", StoredZipOf({{"A.TXT", "abc", 0, 0, 0, 0, 3}}), ArchiveOver4GB},
    };
    std::string unknown = StoredZipOf({{"A.TXT", "abc", 0, 0, 0, 0, 1}});
    unknown[unknown.find(std::string("\x01\x00\x18\x00", 4))] = 2;  // the ZIP64 field's id another block's
    cases.push_back({"all ones and no ZIP64 field", unknown, ArchiveOver4GB});
    // The end record's fields all ones with no ZIP64 record: what they say.
    std::string many = StoredZip(members);
    many.replace(many.size() - 22 + 8, 4, "\xFF\xFF\xFF\xFF");
    cases.push_back({"65,535 entries or more", many, ArchiveTooMany});
    std::string wide = StoredZip(members);
    wide.replace(wide.size() - 22 + 12, 4, "\xFF\xFF\xFF\xFF");
    cases.push_back({"a directory of 4 GB", wide, ArchiveOver4GB});
    std::string far = StoredZip(members);
    far.replace(far.size() - 22 + 16, 4, "\xFF\xFF\xFF\xFF");
    cases.push_back({"a directory past 4 GB", far, ArchiveOver4GB});
    // ZIP64's end record: a count, a size or an offset past what the end record's fields hold, another disk.
    const std::string zip64 = WithZip64End(StoredZip(members));
    auto patched = [&](size_t field, const std::string& bytes) {
        std::string out = zip64;
        return out.replace(out.size() - kZip64EndFromEnd + field, bytes.size(), bytes);
    };
    cases.push_back({"65,535 entries in ZIP64's end record", patched(kZip64Entries, "\xFF\xFF"), ArchiveTooMany});
    cases.push_back({"65,536 entries", patched(kZip64Entries, std::string("\x00\x00\x01", 3)), ArchiveTooMany});
    cases.push_back({"2^32 entries", patched(kZip64Entries + 4, "\x01"), ArchiveTooMany});
    cases.push_back({"a directory size past 4 GB", patched(kZip64Size + 4, "\x01"), ArchiveOver4GB});
    cases.push_back({"a directory offset past 4 GB", patched(kZip64Offset + 7, "\x80"), ArchiveOver4GB});
    cases.push_back({"disk 65,536", patched(kZip64Disk + 2, "\x01"), ArchiveSpanned});
    cases.push_back({"no ZIP64 end record where the locator points", patched(0, "PK\x06\x05"), ArchiveDamaged});
    std::string spanned = StoredZip(members);
    spanned[spanned.size() - 22 + 4] = 1;  // this is disk 1
    cases.push_back({"several disks", spanned, ArchiveSpanned});
    if (!Fixture("CRYPT.ZIP").empty()) cases.push_back({"Info-ZIP -P", Fixture("CRYPT.ZIP"), ArchiveEncrypted});
    for (const auto& [what, bytes, error] : cases) {
        MemoryArchive archive{bytes};
        Unpacked result = UnpackAll(archive);
        EXPECT_EQ(result.error, error) << what;
        EXPECT_FALSE(result.checked) << what;
        EXPECT_TRUE(error == ArchiveDamaged || error >= kFirstRefusal) << what;
    }
}

// The end record behind a comment of any length is found, in a few reads of the file's tail
// however the file ends; a comment length that does not reach the end is not one.
TEST(ArchiveReader, FindsTheEndRecordBehindItsCommentInAFewReads) {
    std::string bytes = StoredZip({{"A.TXT", "abc"}});
    auto commented = [&](size_t length, const std::string& behind = "") {
        std::string with = bytes;
        with[with.size() - 2] = static_cast<char>(length & 0xFF);
        with[with.size() - 1] = static_cast<char>(length >> 8);
        return with + std::string(length, 'c') + behind;
    };
    std::string text;
    while (text.size() < 140000) text += "Line of a text file that is no archive, PK\x05\x06 in words.\r\n";
    struct Case {
        std::string what;
        std::string archive;
        ArchiveError error;
    };
    std::vector<Case> cases{
        {"no comment", commented(0), ArchiveOk},
        {"a comment of 300 bytes", commented(300), ArchiveOk},
        {"a comment of 60,000 bytes", commented(60000), ArchiveOk},
        {"the longest comment", commented(65535), ArchiveOk},
        {"a comment length that does not reach the end", commented(300, "x"), ArchiveDamaged},
        {"a byte behind the longest comment", commented(65535, "x"), ArchiveDamaged},
        {"a text file", text, ArchiveDamaged},
    };
    // The record around the first read's start: wholly in it up to a comment of kRunBytes - 22.
    for (size_t length = kRunBytes - 26; length < kRunBytes - 16; ++length)
        cases.push_back({"a comment of " + std::to_string(length) + " bytes", commented(length), ArchiveOk});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MemoryArchive archive{c.archive};
        static ArchiveReader reader;
        reader = ArchiveReader{};
        reader.input = archive.Input();
        EXPECT_EQ(OpenArchive(reader), c.error == ArchiveOk);
        EXPECT_EQ(reader.error, c.error);
        // The search's reads, and one of ZIP64's locator in front of the record.
        EXPECT_LE(archive.reads, (65535 + 22 + kRunBytes - 1) / kRunBytes + 1);
        if (c.error == ArchiveOk) {
            EXPECT_EQ(UnpackAll(archive).files, (std::map<std::string, std::string>{{"A.TXT", "abc"}}));
        }
    }
}

}  // namespace

namespace {

// A split archive's parts as the one stream the reader takes: every member from its local
// header, then the central directory held against them.
struct SplitRead {
    std::map<std::string, std::string> files;
    ArchiveError error = ArchiveOk;
    std::string failedAt;  // the member the reader failed on ("" for the directory as a whole)
};
SplitRead ReadSplit(const std::vector<std::string>& parts) {
    static ArchiveReader reader;
    reader = ArchiveReader{};
    MemoryArchive archive;
    for (const std::string& part : parts) archive.bytes += part;
    reader.input = archive.Input();
    reader.input.length = ~0u;
    reader.window = MemoryWindow::Fresh();  // the names' table behind the deflate's 32 KB
    SplitRead result;
    ArchiveEntry entry{};
    if (StartParts(reader)) {
        while (NextPartMember(reader, entry, kMaxMemberName)) {
            std::string name(entry.name.p, entry.name.n);
            WindowOps ops = MemoryWindow::Fresh();
            if (!entry.folder && !UnpackEntry(reader, entry, ops)) break;
            result.files[name] = MemoryWindow::Now().out;
            PartMemberDone(reader, entry);
        }
        if (!reader.error) CheckPartDirectory(reader, entry, static_cast<uint16_t>(parts.size() - 1));
    }
    result.error = reader.error;
    if (reader.error) result.failedAt.assign(entry.name.p, entry.name.n);
    EXPECT_FALSE(hostWindow.fault);
    return result;
}

}  // namespace

// Split archives, deflated and stored, their members across parts: whole, and every way the
// parts and the central directory can disagree refused.
TEST(ArchiveReader, ReadsASplitArchiveInDiskOrder) {
    for (const char* name : {"PYDEFL.ZIP", "PYSTORE.ZIP", "FLUSHED.ZIP"}) {
        SCOPED_TRACE(name);
        std::vector<std::string> parts = SplitZip(Fixture(name), 9000);
        ASSERT_GE(parts.size(), 2u);
        SplitRead whole = ReadSplit(parts);
        EXPECT_EQ(whole.error, ArchiveOk);
        if (std::string(name) == "FLUSHED.ZIP") EXPECT_TRUE(whole.files["MIXED.BIN"] == Fixture("MIXED.BIN"));
        else
            for (const auto& [member, bytes] : FixtureFiles()) EXPECT_TRUE(whole.files[member] == bytes) << member;
    }
    std::vector<std::string> sound = SplitZip(Fixture("PYSTORE.ZIP"), 30000);
    static const struct {
        const char* what;
        size_t part, at;  // the byte changed; `at` from the part's end when `fromEnd`
        bool fromEnd;
        const char* failedAt;
    } kDamage[] = {
        {"a byte of a member's data in the second part", 1, 100, false, "DATA/MUSIC.DAT"},
        {"the split signature", 0, 0, false, ""},
        {"the end record's disk", 2, 22 - 4, true, ""},
        {"the end record's count", 2, 22 - 10, true, ""},
    };
    for (const auto& d : kDamage) {
        SCOPED_TRACE(d.what);
        std::vector<std::string> parts = sound;
        std::string& part = parts[d.part];
        part[d.fromEnd ? part.size() - d.at : d.at] ^= 1;
        SplitRead read = ReadSplit(parts);
        EXPECT_EQ(read.error, ArchiveDamaged);
        EXPECT_EQ(read.failedAt, d.failedAt);
    }
    // Info-ZIP's zip -s -fz: each local header's sizes in its ZIP64 field, ZIP64's end record and
    // locator in front of the end record.
    SplitRead zip64 = ReadSplit({Fixture("SPLIT64.Z01"), Fixture("SPLIT64.ZIP")});
    EXPECT_EQ(zip64.error, ArchiveOk);
    for (const auto& [member, bytes] : FixtureFiles()) EXPECT_TRUE(zip64.files[member] == bytes) << member;
    // Its last part alone spans disks: the end record found behind a comment of 60,000 bytes, ZIP64's
    // records in front of it.
    std::string last = Fixture("SPLIT64.ZIP");
    last[last.size() - 2] = static_cast<char>(60000 & 0xFF), last[last.size() - 1] = static_cast<char>(60000 >> 8);
    MemoryArchive alone{last + std::string(60000, 'c')};
    EXPECT_EQ(UnpackAll(alone).error, ArchiveSpanned);
    // Names marked UTF-8 come out in code page 437 from the local headers, as the central
    // directory has them.
    SplitRead utf8 = ReadSplit(SplitZip(Fixture("UTF8PY.ZIP"), 200));
    EXPECT_EQ(utf8.error, ArchiveOk);
    EXPECT_EQ(utf8.files, (std::map<std::string, std::string>{
                              {"CAF\x82.TXT", "cafe"}, {"\x9A" "BER/\xA4.TXT", "uber"}, {"STRA\xE1" "E.TXT", "strasse"},
                              {"\x9C" "5.TXT", "pound"}, {"\xBA" "BOX.TXT", "box"}, {"\xE4" "IGMA.TXT", "sigma"}}));
    // A central entry's CRC-32 or name that is not the member's: the directory as a whole refused.
    std::string directory = sound.back();
    size_t first = directory.find(std::string("PK\x01\x02", 4));
    for (size_t field : {16u, 46u}) {
        std::vector<std::string> parts = sound;
        parts.back()[first + field] ^= 1;
        SplitRead read = ReadSplit(parts);
        EXPECT_EQ(read.error, ArchiveDamaged) << field;
        EXPECT_EQ(read.failedAt, "") << field;
    }
}
