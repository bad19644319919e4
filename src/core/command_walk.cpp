// The command loop's decisions, and the walk that applies them one line after another.
#include "core/command_walk.h"

#include "core/archive_lines.h"
#include "core/macro_expansion.h"
#include "core/package_layout.h"
#include "core/shell_command.h"

constexpr View kIfLine = Lit("IF ");

// The special lines in the order they are tested, and what each is: the first three stand alone,
// the last two begin a line and have their words behind a blank.
constexpr View kSpecialLines = Lit("CHGDRV|IF HD|IF FLP|UNPACK|INSERT|");
constexpr LineAction kSpecialActions[] = {LineAction::DiskChange, LineAction::Condition, LineAction::Condition,
                                          LineAction::Unpack, LineAction::Insert};
static_assert(NameCount(kSpecialLines) == sizeof kSpecialActions, "an action for every special line");
constexpr uint8_t kFirstWordLine = 3;
// The length of name `index` of a list (for the build's checks).
constexpr uint16_t NameLength(View list, uint16_t index) {
    uint16_t start = 0;
    for (uint16_t at = 0; at < list.n; ++at) {
        if (list[at] != '|') continue;
        if (!index--) return static_cast<uint16_t>(at - start);
        start = static_cast<uint16_t>(at + 1);
    }
    return 0;
}
static_assert(NameCount(kSpecialLines) == kFirstWordLine + 2 &&
                  NameLength(kSpecialLines, kFirstWordLine) == kLineKeywordLength &&
                  NameLength(kSpecialLines, kFirstWordLine + 1) == kLineKeywordLength,
              "the words of UNPACK and INSERT are taken from behind a keyword of this length");

LineAction ClassifyCommand(View expanded) {
    if (expanded.n == 0) return LineAction::Nothing;
    for (uint8_t i = 0; i < sizeof kSpecialActions; ++i) {
        View word = NameAt(kSpecialLines, i);
        if (StartsWith(expanded, word) && (expanded.n == word.n || (i >= kFirstWordLine && expanded[word.n] == ' ')))
            return kSpecialActions[i];
    }
    return LineAction::Command;
}

bool ConditionHolds(View condition, bool destinationRemovable) {
    return Equals(condition, Lit("IF HD")) != destinationRemovable;
}

// Not inlined: one copy is smaller than one at every caller on DOS.
__attribute__((noinline)) View CommandAt(const CommandLines& lines, uint16_t index) {
    uint16_t slot = static_cast<uint16_t>(index + kFirstCommandSlot - 1);
    if (slot > lines.count) return View{"", 0};
    return lines[slot];
}

bool HasCommandAfter(uint16_t count, uint16_t index) { return index + kFirstCommandSlot - 1 < count; }

uint16_t SkippedBlockEnd(const CommandLines& lines, uint16_t index) {
    while (HasCommandAfter(lines.count, index)) {
        ++index;
        if (StartsWith(TrimBlanks(CommandAt(lines, index)), kIfLine)) return index;
    }
    return 0;
}

bool FitsShellCommand(View expanded) { return expanded.n <= kMaxInstallCommandLength; }

void StartWalk(CommandWalk& walk) {
    walk.index = 0;
    walk.next = 1;
}

bool CheckEveryLine(CommandWalk& walk) {
    CommandStep step;
    StartWalk(walk);
    do step = NextCommand(walk);
    while (step != CommandStep::Complete && step != CommandStep::Refused);
    if (step == CommandStep::Refused) return false;
    StartWalk(walk);
    return true;
}

static_assert(static_cast<int>(CommandStep::Empty) == static_cast<int>(LineAction::Nothing) &&
                  static_cast<int>(CommandStep::DiskChange) == static_cast<int>(LineAction::DiskChange) &&
                  static_cast<int>(CommandStep::Holds) == static_cast<int>(LineAction::Condition) &&
                  static_cast<int>(CommandStep::Run) == static_cast<int>(LineAction::Command) &&
                  static_cast<int>(CommandStep::Unpack) == static_cast<int>(LineAction::Unpack) &&
                  static_cast<int>(CommandStep::Insert) == static_cast<int>(LineAction::Insert),
              "a line's action is its step, until a condition fails or a command does not fit");
static_assert(static_cast<int>(CommandRefusal::BadMacro) == static_cast<int>(ExpandResult::BadMacro) &&
                  static_cast<int>(CommandRefusal::TooLong) == static_cast<int>(ExpandResult::TooLong),
              "an expansion's failure is the refusal");

CommandStep NextCommand(CommandWalk& walk) {
    uint16_t index = walk.next;
    if (!index) return CommandStep::Complete;
    walk.index = index;
    // Expanded from the stored line itself, which never lies in `expanded`.
    ExpandResult result = ExpandCommandText(CommandAt(*walk.lines, index), walk.source,
                                            walk.destination, walk.drive, walk.expanded);
    walk.refusal = static_cast<CommandRefusal>(result);
    CommandStep step = CommandStep::Refused;
    if (result == ExpandResult::Ok) {
        View line = walk.expanded.v();
        step = static_cast<CommandStep>(ClassifyCommand(line));
        if (step == CommandStep::Holds && !ConditionHolds(line, walk.removable)) {
            // The skipped lines are not expanded; the line that ends the block is consumed.
            step = CommandStep::Skip;
            index = walk.blockEnd = SkippedBlockEnd(*walk.lines, index);
        }
        // A wrapped count byte or a cut command must never reach DOS.
        if (step == CommandStep::Run && !FitsShellCommand(line)) {
            step = CommandStep::Refused;
            walk.refusal = CommandRefusal::PastTail;
        }
        View words[2];
        if ((step == CommandStep::Unpack || step == CommandStep::Insert) && !walk.unpacks) {
            step = CommandStep::Refused;
            walk.refusal = CommandRefusal::NoUnpacking;
        }
        if ((step == CommandStep::Unpack && !UnpackWords(line, words)) ||
            (step == CommandStep::Insert && !InsertLabel(line, words[0]))) {
            step = CommandStep::Refused;
            walk.refusal = CommandRefusal::BadWords;
        }
    }
    bool goesOn = step != CommandStep::Refused && index && HasCommandAfter(walk.lines->count, index);
    walk.next = goesOn ? static_cast<uint16_t>(index + 1) : 0;
    return step;
}
