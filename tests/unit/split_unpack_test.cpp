// UNPACK of a split archive on the simulated PC: parts NAME.Z01, NAME.Z02, ..., NAME.ZIP on disks
// changed at the installer's own prompts, read in disk order; a member across parts, a damaged
// part read again from the member that was not whole, a wrong disk, Escape, a missing last part.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "archive_fixture.h"
#include "commands_fixture.h"

namespace {

namespace fs = std::filesystem;
using archive_test::Fixture;
using archive_test::FixtureFiles;
using archive_test::SplitZip;

class SplitUnpackTest : public CommandsTest {
protected:
    // The parts onto disks D1, D2, ... (labelled DISK1, ...), the first in A:.
    void PutDisks(const std::vector<std::string>& parts, bool lastToo = true) {
        disks = parts.size();
        for (size_t i = 0; i < parts.size(); ++i) {
            if (i + 1 == parts.size() && !lastToo) break;
            fs::create_directories(Disk(i + 1));
            char name[16];
            std::snprintf(name, sizeof name, i + 1 == parts.size() ? "GAME.ZIP" : "GAME.Z%02zu", i + 1);
            std::ofstream(Disk(i + 1) / name, std::ios::binary) << parts[i];
        }
        Insert(1);
    }
    fs::path Disk(size_t n) const { return root / ("D" + std::to_string(n)); }
    void Insert(size_t n) {
        sim.ChangeDisk('A', Disk(n));
        sim.drives['A'].label = "DISK" + std::to_string(n);
    }
    // The disk the last part prompt asks for: "Insert disk N of A:\GAME.ZIP".
    size_t Asked() const {
        size_t at = sim.stdoutText.rfind("Insert disk ");
        return at == std::string::npos ? 0 : std::stoul(sim.stdoutText.substr(at + 12));
    }
    bool Says(const std::string& text) const { return sim.stdoutText.find(text) != std::string::npos; }
    size_t Count(const std::string& text) const {
        size_t n = 0;
        for (size_t at = sim.stdoutText.find(text); at != std::string::npos; at = sim.stdoutText.find(text, at + 1)) ++n;
        return n;
    }
    void ExpectFiles() {
        for (const auto& [member, bytes] : FixtureFiles()) {
            std::string name = "C:\\ACME\\" + member;
            for (char& c : name) c = c == '/' ? '\\' : c;
            EXPECT_TRUE(ReadFile(name) == bytes) << name << " differs";
        }
    }
    size_t disks = 0;
};

// Every case a table row: the archive split, what happens at the prompts, how the run ends.
TEST_F(SplitUnpackTest, APartAtATimeInDiskOrder) {
    static constexpr struct {
        const char* what;
        const char* archive;
        size_t partBytes;
        int code;
    } kCases[] = {
        {"deflated, a member across three parts", "PYDEFL.ZIP", 12000, 0},
        {"stored, a member across three parts", "PYSTORE.ZIP", 30000, 0},
        {"every part on one disk", "PYDEFL.ZIP", 12000, 0},
        {"the wrong disk first", "PYSTORE.ZIP", 30000, 0},
        {"a damaged byte in a member across two parts", "PYSTORE.ZIP", 45000, 0},
        {"a read error in a part", "PYDEFL.ZIP", 12000, 0},
        {"Escape at a part's prompt", "PYSTORE.ZIP", 30000, 1},
        {"the last part missing", "PYSTORE.ZIP", 30000, 1},
        {"a central directory that disagrees", "PYSTORE.ZIP", 30000, 0},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.what);
        Fresh();
        std::string what = c.what;
        std::vector<std::string> parts = SplitZip(Fixture(c.archive), c.partBytes);
        ASSERT_GE(parts.size(), 2u);
        std::vector<std::string> sound = parts;
        if (what == "a damaged byte in a member across two parts") parts[1][100] ^= 1;
        if (what == "a central directory that disagrees") {
            std::string& last = parts.back();
            size_t at = last.rfind(std::string("PK\x01\x02", 4));
            last[at + 16] ^= 1;  // the last entry's CRC-32
        }
        if (what == "every part on one disk") {
            std::vector<std::string> all = parts;
            PutDisks(all);
            for (size_t i = 2; i <= all.size(); ++i)
                for (const auto& file : fs::directory_iterator(Disk(i))) fs::copy(file.path(), Disk(1) / file.path().filename());
        } else {
            PutDisks(parts, what != "the last part missing");
        }
        if (what == "a read error in a part") sim.failReadAfter = 9;
        Package({"UNPACK @SRC@GAME.ZIP", "VER"});
        bool wrongGiven = false;
        int prompts = 0;
        for (int i = 0; i < 12; ++i) sim.PushKeys(what == "Escape at a part's prompt" ? "\x1b" : "\r");
        sim.onKey = [&](const std::string&) {
            ++prompts;
            EXPECT_TRUE(sim.windowHeld);  // the reader's state is kept through the prompt
            if (what == "the last part missing" && prompts == 4) sim.keys.clear(), sim.PushKeys("\x1b");
            if (Says(" is damaged")) parts = sound, PutDisks(parts), Insert(Asked() ? Asked() : 1);
            if (what == "the wrong disk first" && !wrongGiven) {
                wrongGiven = true;
                return;  // disk 1 stays in
            }
            if (Asked() && Asked() <= disks && fs::exists(Disk(Asked()))) Insert(Asked());
        };
        int code = -2;
        try {
            code = Run();
        } catch (...) {
            ADD_FAILURE() << "the run did not end";
        }
        EXPECT_EQ(code, c.code) << sim.stdoutText;
        EXPECT_FALSE(sim.windowHeld);
        EXPECT_FALSE(sim.arenaGrown);
        EXPECT_EQ(ArenaCapacity(), kStartedArena);
        if (!c.code) {
            ExpectFiles();
            EXPECT_EQ(Commands(), std::vector<std::string>{Cmd("VER")});
            EXPECT_TRUE(Says("100% "));
        } else {
            // Nothing of a member that did not come out whole is left.
            std::string music = ReadFile("C:\\ACME\\DATA\\MUSIC.DAT");
            EXPECT_TRUE(music.empty() || music == FixtureFiles()["DATA/MUSIC.DAT"]);
            EXPECT_TRUE(Commands().empty());
            EXPECT_EQ(sim.LastEcho(), "Installation Aborted");
        }
        if (what == "every part on one disk") {
            EXPECT_FALSE(Says("Insert disk"));
        } else if (what != "a read error in a part") {
            EXPECT_TRUE(Says("Insert disk 2 of A:\\GAME.ZIP\r\n"));
        }
        if (what == "the wrong disk first") {
            EXPECT_TRUE(Says("Disk found: DISK1\r\nInsert disk 2 of A:\\GAME.ZIP"));
        }
        if (what == "the last part missing") {
            EXPECT_GE(Count("Disk found: DISK"), 2u);
        }
        if (what == "a damaged byte in a member across two parts") {
            // Read again from the member's local header on disk 1, asked for again.
            EXPECT_TRUE(Says("A:\\GAME.ZIP: DATA/MUSIC.DAT is damaged\r\n")) << sim.stdoutText;
            EXPECT_TRUE(Says("is damaged\r\nPress Enter when ready, or Escape to abort\r\nInsert disk 1 of A:\\GAME.ZIP"));
        }
        if (what == "a read error in a part") {
            EXPECT_TRUE(Says("could not be read whole"));
        }
        if (what == "a central directory that disagrees") {
            EXPECT_TRUE(Says("A:\\GAME.ZIP is damaged\r\n"));
        }
    }
}

}  // namespace
