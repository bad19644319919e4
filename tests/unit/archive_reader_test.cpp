// The archive reader and the inflate on archives made by Python's zipfile and Info-ZIP's zip,
// on damaged ones, and on the cases the reader refuses.
#include <string>
#include <vector>

#include "archive_fixture.h"

using namespace archive_test;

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
constexpr const char* kInfoZipArchives[] = {"INFOZIP.ZIP", "INFOZIP0.ZIP", "FAST.ZIP"};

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
                EXPECT_TRUE(result.error == ArchiveDamaged || result.error == ArchiveRefused) << name << " @" << at;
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

// One bad name among good ones refuses the archive before its first member.
TEST(ArchiveReader, OneBadNameRefusesTheWholeArchive) {
    static constexpr const char* kBad[] = {
        "../EVIL.TXT", "A/../../EVIL.TXT", "/ROOT.TXT", "\\ROOT.TXT", "C:EVIL.TXT", "C:/EVIL.TXT", "LONGNAME9.TXT",
        "A.TEXT", "A.B.C", ".TXT", "A.", ".", "..", "A B.TXT", "A*.TXT", "A?.TXT", "DATA//X.TXT", "DATA/./X.TXT",
        "A+B.TXT", "A\"B", "A<B", "A|B", "TAB\t.TXT", "DEL\x7F.TXT", "",
    };
    for (const char* bad : kBad) {
        MemoryArchive archive{StoredZip({{"GOOD.TXT", "good"}, {bad, "x"}, {"ALSO.TXT", "y"}})};
        Unpacked result = UnpackAll(archive);
        EXPECT_EQ(result.error, ArchiveRefused) << '"' << bad << '"';
        EXPECT_FALSE(result.checked) << bad;
    }
    MemoryArchive good{StoredZip({{"A.TXT", "1"}, {"data\\sub\\b.c", "2"}, {"12345678.123", "3"},
                                  {"~$-@{}'`/!#%&()^_.X", "4"}, {"\x80\x9A\xE1.DAT", "5"}, {"DATA/", ""}})};
    Unpacked result = UnpackAll(good);
    EXPECT_EQ(result.error, ArchiveOk);
    EXPECT_EQ(result.files["data\\sub\\b.c"], "2");
    EXPECT_EQ(result.files.count("DATA/"), 1u);
}

TEST(ArchiveReader, ANameLongerThanTheCallerTakesIsRefused) {
    MemoryArchive archive{StoredZip({{"ABCDEFGH/ABCDEFGH/ABCDEFGH.TXT", "x"}})};  // 30 characters
    EXPECT_EQ(UnpackAll(archive, 30).error, ArchiveOk);
    EXPECT_EQ(UnpackAll(archive, 29).error, ArchiveRefused);
}

// What the installer does not unpack: encryption, other methods, ZIP64, archives on several disks.
TEST(ArchiveReader, RefusesWhatItDoesNotUnpack) {
    std::vector<std::pair<std::string, std::string>> members{{"A.TXT", "abc"}};
    std::vector<std::pair<const char*, std::string>> cases{
        {"encrypted", StoredZip(members, 0x0001)}, {"strong encryption", StoredZip(members, 0x0040)},
        {"method 12", StoredZip(members, 0, 12)},  {"method 9", StoredZip(members, 0, 9)},
    };
    std::string zip64 = StoredZip(members);
    zip64[zip64.size() - 22 + 8] = zip64[zip64.size() - 22 + 10] = '\xFF';  // entries FFFFh
    zip64[zip64.size() - 22 + 9] = zip64[zip64.size() - 22 + 11] = '\xFF';
    {
        // ZIP64's all-ones entry count has no directory behind it: refused, as damage.
        MemoryArchive archive{zip64};
        EXPECT_EQ(UnpackAll(archive).error, ArchiveDamaged);
    }
    std::string spanned = StoredZip(members);
    spanned[spanned.size() - 22 + 4] = 1;  // this is disk 1
    cases.push_back({"several disks", spanned});
    if (!Fixture("CRYPT.ZIP").empty()) cases.push_back({"Info-ZIP -P", Fixture("CRYPT.ZIP")});
    for (const auto& [what, bytes] : cases) {
        MemoryArchive archive{bytes};
        EXPECT_EQ(UnpackAll(archive).error, ArchiveRefused) << what;
    }
}

// An end record behind a comment is found; a comment length that does not reach the end is not one.
TEST(ArchiveReader, FindsTheEndRecordBehindItsComment) {
    std::string bytes = StoredZip({{"A.TXT", "abc"}});
    std::string comment(300, 'c');
    bytes[bytes.size() - 2] = static_cast<char>(comment.size() & 0xFF);
    bytes[bytes.size() - 1] = static_cast<char>(comment.size() >> 8);
    MemoryArchive archive{bytes + comment};
    Unpacked result = UnpackAll(archive);
    EXPECT_EQ(result.error, ArchiveOk);
    EXPECT_EQ(result.files["A.TXT"], "abc");
    MemoryArchive longer{bytes + comment + "x"};
    EXPECT_EQ(UnpackAll(longer).error, ArchiveDamaged);
}

// A stored member whose central sizes disagree, or that claims more bytes than are there.
TEST(ArchiveReader, SizesThatDisagreeAreDamage) {
    std::string bytes = StoredZip({{"A.TXT", "abcdef"}});
    size_t central = bytes.find("PK\x01\x02");
    std::string shorter = bytes;
    shorter[central + 24] = 5;  // size 5, packed 6
    std::string longer = bytes;
    longer[central + 20] = longer[central + 24] = 50;  // runs into the directory
    for (const std::string& damaged : {shorter, longer}) {
        MemoryArchive archive{damaged};
        EXPECT_EQ(UnpackAll(archive).error, ArchiveDamaged);
    }
}

}  // namespace
