// Author mode: the configuration read, core's sequence run on it, the package saved, every
// step reported on standard output.
#include "builder/build_package.h"
#include "builder/config_reader.h"
#include "builder/package_save.h"
#include "core/author_sequence.h"
#include "platform/console.h"
#include "platform/memory.h"
#include "run/end_run.h"

// Author mode's alone: not zeroed on DOS, filled from slot 1 on (slot 0 is never read).
KEPT_FOR_AUTHOR static View configLines[kMaxConfigLines + 1];

// Indexed by SaveResult, each ended by '|' (see NameAt); every failure says whether the
// installer file was changed. TooLarge has kTooLargeMessage, shared with the host tools.
static constexpr View kSaveFailures = Lit(
    "||Installer file not changed: open failed|Installer file not changed: read failed|"
    "Installer file not changed: write failed|Installer file damaged: write failed|");
static_assert(NameCount(kSaveFailures) == static_cast<int>(SaveResult::Damaged) + 1,
              "one message per result");

static View SaveMessage(SaveResult result) {
    return result == SaveResult::TooLarge ? kTooLargeMessage
                                          : NameAt(kSaveFailures, static_cast<uint16_t>(result));
}

namespace {

// The machine's part of author mode: the console, the configuration file, the arena, the save.
// Every refusal ends the run; the installer file's limit is weighed by the save, which knows the
// file's length.
struct Builder {
    BEFORE_COMMANDS static void Progress(AuthorProgress line) { PrintLine(AuthorProgressText(line)); }
    static ConfigRead Read(View (&lines)[kMaxConfigLines + 1], uint16_t& count) {
        return ReadConfiguration(lines, count);
    }
    // The block is built at the front of the arena, over the lines it is taken from.
    static Edit Ending(uint16_t& length) {
        uint16_t capacity = ArenaCapacity();
        return Edit{ArenaBase(), &length, capacity < kMaxInstallerLength ? capacity : kMaxInstallerLength};
    }
    static bool Fits(uint16_t) { return true; }
    [[noreturn]] static void Refuse(ConfigRead read) { EndRunWith(ConfigReadMessage(read), ExitCode::Failed); }
    [[noreturn]] static void Refuse(PackageVerdict verdict, const PackageDraft& draft) {
        if (verdict == PackageVerdict::TooFewLines) EndRun(Final::InvalidInstallationFile);
        if (verdict == PackageVerdict::MissingDirective) EndRunMissing(draft.missing);
        EndRunWith(kTooLargeMessage, ExitCode::Failed);
    }
    static bool Save(View ending, const char (&fields)[kSavedFieldsSize]) {
        SaveResult result = SavePackage(ending, fields);
        if (result != SaveResult::Saved) EndRunWith(SaveMessage(result), ExitCode::Failed);
        return true;
    }
};

}  // namespace

// Author mode runs once per package, after start-up: its code waits in the header until then.
KEPT_IN_HEADER Step BuildPackage() {
    Builder builder;
    RunAuthorMode(builder, configLines);
    PauseTicks(36);
    EndRunQuiet();
}
