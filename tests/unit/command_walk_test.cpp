// The command loop's walk (NextCommand, CheckEveryLine) on its own: which step each stored line
// becomes for a fixed and a removable destination, and where a refusal stops it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/command_walk.h"
#include "core/path_text.h"

namespace {

char Letter(CommandStep step) {
    switch (step) {
    case CommandStep::Empty: return 'E';
    case CommandStep::DiskChange: return 'D';
    case CommandStep::Holds: return 'H';
    case CommandStep::Run: return 'R';
    case CommandStep::Unpack: return 'U';
    case CommandStep::Insert: return 'I';
    case CommandStep::Skip: return 'S';
    case CommandStep::Refused: return 'X';
    case CommandStep::Complete: return 'C';
    }
    return '?';
}

// CommandLines of the three header lines and `commands` as slots 4 onward (an empty one an empty
// slot), their texts joined in `block`.
CommandLines Lines(const std::vector<std::string>& commands, std::string& block) {
    std::vector<std::string> texts = {"", "A", "T", "@DEST@\\W\\"};
    texts.insert(texts.end(), commands.begin(), commands.end());
    CommandLines lines{};
    block.clear();
    for (size_t slot = 0; slot < texts.size(); ++slot) {
        lines.slots[slot] = LineSlot{static_cast<uint16_t>(block.size()), static_cast<uint16_t>(texts[slot].size())};
        block += texts[slot];
    }
    lines.block = block.data();
    lines.count = static_cast<uint16_t>(texts.size() - 1);
    return lines;
}

// A step and the command number it is for, as "R4" (run 4), "H3" (holds), "S5>0" (a skip that
// runs to the end), "C" (complete), "X9" (refused).
std::vector<std::string> Walk(const std::vector<std::string>& commands, bool removable) {
    std::string block;
    CommandLines lines = Lines(commands, block);
    PathText source{}, destination{};
    std::string s = "A:\\" + std::string(62, ' '), d = "C:\\W\\" + std::string(60, ' ');
    for (uint16_t i = 0; i < kPathFieldLength; ++i) source.p[i] = s[i], destination.p[i] = d[i];
    source.n = destination.n = kPathFieldLength;
    Text<256> expanded{};
    CommandWalk walk{&lines, source, destination, 'C', removable, expanded.e(), 0, 0, 0, CommandRefusal::None};
    StartWalk(walk);
    std::vector<std::string> steps;
    for (;;) {
        CommandStep step = NextCommand(walk);
        std::string text(1, Letter(step));
        if (step != CommandStep::Complete) text += std::to_string(walk.index);
        if (step == CommandStep::Skip) text += ">" + std::to_string(walk.blockEnd);
        steps.push_back(text);
        if (step == CommandStep::Complete || step == CommandStep::Refused) return steps;
    }
}

TEST(CommandWalk, BlocksRunByTheDestination) {
    const std::vector<std::string> example = {"COPY @SRC@*.EXE @DEST@", "COPY @SRC@*.DAT @DEST@", "IF HD",
                                              "COPY @SRC@HARD\\*.* @DEST@", "IF FLP", "COPY @SRC@FLOPPY\\*.* @DEST@"};
    // Fixed: 3 holds, 5 fails and its block runs to the end. Removable: 3 fails, 5 ends its block.
    EXPECT_EQ(Walk(example, false), (std::vector<std::string>{"R1", "R2", "H3", "R4", "S5>0", "C"}));
    EXPECT_EQ(Walk(example, true), (std::vector<std::string>{"R1", "R2", "S3>5", "R6", "C"}));
    // A skipped block is not expanded: its malformed macro refuses nothing.
    EXPECT_EQ(Walk({"IF HD", "ECHO @BAD@", "IF HD", "CHGDRV", ""}, true),
              (std::vector<std::string>{"S1>3", "D4", "E5", "C"}));
    // Only the exact lines are special; other "IF " lines go to the interpreter.
    EXPECT_EQ(Walk({"IF EXIST X ECHO Y", "chgdrv", "  IF HD  "}, false),
              (std::vector<std::string>{"R1", "R2", "H3", "C"}));
    EXPECT_EQ(Walk({}, false), (std::vector<std::string>{"E1", "C"}));
}

TEST(CommandWalk, RefusalsStopTheWalkAndAreFoundBeforeAnyCommandRuns) {
    const std::vector<std::string> refused[] = {
        {"ECHO one", "ECHO @SOURCE@"},                      // an "@" that begins no macro
        {"ECHO one", "ECHO " + std::string(113, 'x')},      // past the tail with its EXIT line
    };
    for (const auto& commands : refused) {
        EXPECT_EQ(Walk(commands, false), (std::vector<std::string>{"R1", "X2"}));
        std::string block;
        CommandLines lines = Lines(commands, block);
        PathText field{};
        field.n = kPathFieldLength;
        for (uint16_t i = 0; i < kPathFieldLength; ++i) field.p[i] = i < 3 ? "C:\\"[i] : ' ';
        Text<256> expanded{};
        CommandWalk walk{&lines, field, field, 'C', false, expanded.e(), 0, 0, 0, CommandRefusal::None};
        EXPECT_FALSE(CheckEveryLine(walk));
        EXPECT_EQ(walk.index, 2);
    }
    // 112 characters and a blank: 117 with nothing left over fit the tail.
    EXPECT_EQ(Walk({"ECHO " + std::string(112, 'x')}, false), (std::vector<std::string>{"R1", "C"}));
}

}  // namespace
