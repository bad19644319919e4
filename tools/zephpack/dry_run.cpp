// The command loop walked with the installer's own decisions, recording instead of running.
#include "dry_run.h"

#include "core/command_walk.h"
#include "core/shell_command.h"
#include "core/final_messages.h"
#include "core/package_layout.h"
#include "core/macro_expansion.h"
#include "core_text.h"

namespace {

using CommandText = Text<kCommandTextCapacity>;

// Goes through an installation's commands and records what would happen to each one instead of
// running it. WalkCommands fetches a stored line, expands its macros, classifies the result and
// adds a line to the Walk, then moves to the next command. The walk ends through End, which sets
// the final message and exit code, or through Stop, which first records the offending command and
// then ends as an invalid installation command.
struct Walk {
    DryRun result;

    void Add(uint16_t command, DryStep step, View text, std::string note = "") {
        result.lines.push_back({command, step, AsString(text), std::move(note)});
    }
    DryRun End(Final message) {
        result.finalMessage = AsString(FinalText(message));
        result.exitCode = static_cast<int>(FinalCode(message));
        return result;
    }
    DryRun Stop(uint16_t command, View stored, const std::string& why) {
        Add(command, DryStep::Stop, stored, why);
        return End(Final::InvalidInstallationCommand);
    }
};

}  // namespace

DryRun WalkCommands(const InstallerImage& image, const PathText& source, const PathText& destination,
                    bool destinationRemovable) {
    return WalkCommands(image.slots, image.count, source, destination, destinationRemovable);
}

DryRun WalkCommands(const View* slots, uint16_t count, const PathText& source, const PathText& destination,
                    bool destinationRemovable) {
    Walk walk;
    // The destination has to begin with its drive letter; the letter is used for the macros and in
    // the disk change prompt.
    char drive = destination.p[0];
    // Commands are numbered from 1. The loop has no bound of its own: it ends at the check at the
    // bottom or at a return inside.
    for (uint16_t index = 1;; ++index) {
        View stored = CommandAt(slots, count, index);
        CommandText line;
        line.n = 0;
        if (!Assign(line.e(), stored))
            return walk.Stop(index, stored, "the stored line is longer than the installer's command text");
        CommandText expanded;
        switch (ExpandCommandText(line, source, destination, drive, expanded.e())) {
        case ExpandResult::Ok:
            break;
        case ExpandResult::BadMacro:
            return walk.Stop(index, stored, "an \"@\" begins no macro, or a macro lacks its closing \"@\"");
        case ExpandResult::TooLong:
            return walk.Stop(index, stored, "the expanded line does not fit the installer's command text");
        }
        switch (ClassifyCommand(expanded)) {
        case LineAction::Nothing:
            // A line stored empty leaves no trace; one that had text and lost it in the expansion
            // is recorded.
            if (stored.n) walk.Add(index, DryStep::Empty, stored, "expands to nothing");
            break;
        case LineAction::DiskChange: {
            std::string prompt = "Change disk in drive " + std::string(1, drive) + ", Press Enter when ready";
            walk.Add(index, DryStep::Prompt, AsView(prompt), "then waits for a key");
            break;
        }
        case LineAction::Condition: {
            const char* disk = destinationRemovable ? "a removable disk" : "a fixed disk";
            if (ConditionHolds(expanded, destinationRemovable)) {
                walk.Add(index, DryStep::Holds, expanded, std::string("holds on ") + disk);
                break;
            }
            walk.Add(index, DryStep::Fails, expanded, std::string("fails on ") + disk + ": the block after it is skipped");
            // Zero means that no later command ends the block.
            uint16_t end = SkippedBlockEnd(slots, count, index);
            uint16_t lastCommand = static_cast<uint16_t>(count - kFirstCommandSlot + 1);
            // One past the last command to skip. If command 3 fails and 6 ends the block, 4 and 5
            // are skipped; with no end and 8 as the last command, 4 to 8 are.
            uint16_t stop = end ? end : static_cast<uint16_t>(lastCommand + 1);
            for (uint16_t skipped = index + 1; skipped < stop; ++skipped)
                walk.Add(skipped, DryStep::Skipped, CommandAt(slots, count, skipped));
            // Everything to the end was skipped, which still counts as a completed installation.
            if (!end) return walk.End(Final::InstallationComplete);
            walk.Add(end, DryStep::EndsBlock, TrimBlanks(CommandAt(slots, count, end)),
                     "ends the skipped block, not evaluated");
            // The loop's increment then goes on with the command after the one that ended the
            // block, so that one is not evaluated as a condition.
            index = end;
            break;
        }
        case LineAction::Command:
            // The limit applies to the line after expansion, so the expanded text is recorded
            // here, whereas the earlier stops show the stored one.
            if (!FitsShellCommand(expanded))
                return walk.Stop(index, expanded,
                                 "with its CR and EXIT it passes the 122 characters of a DOS command line");
            walk.Add(index, DryStep::Run, expanded);
            break;
        }
        // The breaks of the switch lead here, so a last line that is empty, a prompt or a
        // condition that holds also completes the installation.
        if (!HasCommandAfter(count, index)) return walk.End(Final::InstallationComplete);
    }
}
