// The command loop walked with the installer's own decisions, recording instead of running.
#include "dry_run.h"

#include <stdexcept>

#include "core/archive_lines.h"
#include "core/command_walk.h"
#include "core/final_messages.h"
#include "core/shell_command.h"
#include "core/package_layout.h"
#include "core/macro_expansion.h"
#include "core_text.h"

namespace {

using CommandText = Text<kCommandTextCapacity>;

struct Walk {
    DryRun result;

    void Add(uint16_t command, DryStep step, View text, std::string note = "") {
        // The text is copied into the line, because the callers pass views of the buffer that the
        // next command's expansion reuses, or of a local prompt.
        result.lines.push_back({command, step, AsString(text), std::move(note)});
    }
    DryRun End(Final message) {
        result.finalMessage = AsString(FinalText(message));
        result.exitCode = static_cast<int>(FinalCode(message));
        return result;
    }
    // The refused line is recorded as the last step, so the reason stands in the list as well as
    // in the final message.
    DryRun Stop(uint16_t command, View stored, const std::string& why) {
        Add(command, DryStep::Stop, stored, why);
        return End(Final::InvalidInstallationCommand);
    }
};

}  // namespace

// Why the installer refuses a line, in words.
std::string RefusalText(CommandRefusal refusal) {
    switch (refusal) {
    case CommandRefusal::BadMacro:
        return "an \"@\" begins no macro, or a macro lacks its closing \"@\"";
    case CommandRefusal::TooLong:
        return "the expanded line does not fit the installer's command text";
    case CommandRefusal::BadWords:
        return "UNPACK takes an archive and a folder, INSERT a label of 1 to " + std::to_string(kMaxLabelLength) +
               " characters";
    case CommandRefusal::NoUnpacking:
        return "this installer was built without UNPACK and INSERT and refuses both lines before any command "
               "runs; pack the package into a ZEPHINST.EXE that runs them";
    // PastTail lands here, and so would None: ask for the text only after a refusal.
    default:
        return "with its CR and EXIT it passes the " + std::to_string(kMaxShellCommandLength) +
               " characters of a DOS command line";
    }
}

DryRun WalkCommands(const InstallerImage& image, const PathText& source, const PathText& destination,
                    bool destinationRemovable) {
    return WalkCommands(image.lines, source, destination, destinationRemovable, image.unpacks);
}

// Slot 0 must be present, even if empty, because `count` leaves it out: five texts give a count of
// 4, which is one command in slot 4.
CommandLines LinesOver(const std::vector<View>& slots, std::string& block) {
    if (slots.size() > kMaxCommandLines + 1u) throw std::length_error("more lines than CommandLines holds");
    CommandLines lines{};
    block.clear();
    for (size_t slot = 0; slot < slots.size(); ++slot) {
        // Tested before the slot is written, so neither a start nor an end can wrap: 65000 bytes
        // held and 600 more make 65600, past 65535, and throw.
        if (block.size() + slots[slot].n > UINT16_MAX) throw std::length_error("lines past 16-bit offsets");
        lines.slots[slot] = LineSlot{static_cast<uint16_t>(block.size()), slots[slot].n};
        block.append(slots[slot].p, slots[slot].n);
    }
    // Taken only after the last append, since growing the string can move its bytes; the slots
    // hold offsets and are not affected.
    lines.block = block.data();
    lines.count = static_cast<uint16_t>(slots.size() - 1);
    return lines;
}

// NextCommand decides each step and this function only turns it into DryLines. A refusal found by
// the check up front gives a result with that single Stop line; without the check, the lines
// walked before it are kept.
DryRun WalkCommands(const CommandLines& lines, const PathText& source, const PathText& destination,
                    bool destinationRemovable, bool unpacks, bool checkFirst) {
    Walk walk;
    CommandText expanded;
    expanded.n = 0;
    uint16_t count = lines.count;
    CommandWalk commands{&lines, source, destination, destination.p[0], destinationRemovable,
                         expanded.e(), 0, 0, 0, CommandRefusal::None, unpacks};
    // As the installer does: every line is walked first, and a refusal ends the run before any
    // command has run.
    if (checkFirst && !CheckEveryLine(commands)) {
        View stored = CommandAt(lines, commands.index);
        // PastTail is a verdict on the length after expansion, so the expanded text is shown; for
        // the other refusals the line is shown as stored.
        return walk.Stop(commands.index, commands.refusal == CommandRefusal::PastTail ? expanded.v() : stored,
                         RefusalText(commands.refusal));
    }
    // The check above works on the same CommandWalk, so the walk is started here, after it and
    // before the first NextCommand.
    StartWalk(commands);
    const char* disk = destinationRemovable ? "a removable disk" : "a fixed disk";
    // Left only by the returns under Refused and Complete.
    for (;;) {
        CommandStep step = NextCommand(commands);
        uint16_t index = commands.index;
        View stored = CommandAt(lines, index);
        switch (step) {
        case CommandStep::Empty:
            // A line stored empty leaves no entry; one with text that expands to nothing is
            // recorded, so that its command number is accounted for.
            if (stored.n) walk.Add(index, DryStep::Empty, stored, "expands to nothing");
            break;
        case CommandStep::DiskChange: {
            std::string prompt =
                "Change disk in drive " + std::string(1, commands.drive) + ", Press Enter when ready";
            walk.Add(index, DryStep::Prompt, AsView(prompt), "then waits for a key");
            break;
        }
        case CommandStep::Holds:
            walk.Add(index, DryStep::Holds, expanded, std::string("holds on ") + disk);
            break;
        case CommandStep::Skip: {
            walk.Add(index, DryStep::Fails, expanded,
                     std::string("fails on ") + disk + ": the block after it is skipped");
            uint16_t end = commands.blockEnd;
            // A blockEnd of 0 means no line ends the block, and the skip runs through the last
            // command. With slot 4 as command 1, a count of 10 holds commands 1 to 7 and `stop` is
            // 8: a failure at 5 skips 6 and 7. Had command 7 ended the block, only 6 would be
            // skipped.
            uint16_t stop = end ? end : static_cast<uint16_t>(count - kFirstCommandSlot + 2);
            for (uint16_t skipped = static_cast<uint16_t>(index + 1); skipped < stop; ++skipped)
                walk.Add(skipped, DryStep::Skipped, CommandAt(lines, skipped));
            // Recorded apart from the skipped lines and with its blanks trimmed, but not expanded,
            // as its condition is never looked at.
            if (end)
                walk.Add(end, DryStep::EndsBlock, TrimBlanks(CommandAt(lines, end)),
                         "ends the skipped block, not evaluated");
            break;
        }
        case CommandStep::Run:
            walk.Add(index, DryStep::Run, expanded);
            break;
        // Shares DryStep::Run with the commands handed to the interpreter; only the note tells
        // them apart.
        case CommandStep::Unpack:
            walk.Add(index, DryStep::Run, expanded, "unpacked by the installer itself");
            break;
        case CommandStep::Insert:
            walk.Add(index, DryStep::Prompt, expanded, "asks for the source disk of that label");
            break;
        // With `checkFirst` false, a refusal first shows up here, after the steps before it have
        // been recorded.
        case CommandStep::Refused:
            return walk.Stop(index, commands.refusal == CommandRefusal::PastTail ? expanded.v() : stored,
                             RefusalText(commands.refusal));
        case CommandStep::Complete:
            return walk.End(Final::InstallationComplete);
        }
    }
}
