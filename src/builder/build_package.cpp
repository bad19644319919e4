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

static void Progress(AuthorProgress line) { PrintLine(AuthorProgressText(line)); }

// Author mode runs once per package, after start-up: its code waits in the header until then.
KEPT_IN_HEADER Step BuildPackage() {
    Progress(AuthorProgress::Getting);
    uint16_t count;
    ConfigRead read = ReadConfiguration(configLines, count);
    if (read != ConfigRead::Ok) EndRunWith(ConfigReadMessage(read), ExitCode::Failed);
    Progress(AuthorProgress::Retrieved);

    // The block is built at the front of the arena, over the lines it is taken from.
    uint16_t length = 0;
    uint16_t capacity = ArenaCapacity();
    Edit ending{ArenaBase(), &length, capacity < kMaxInstallerLength ? capacity : kMaxInstallerLength};
    PackageDraft draft;
    PackageVerdict verdict = DraftPackage(configLines, count, ending, draft);
    if (PrintsSaving(verdict)) Progress(AuthorProgress::Saving);
    if (verdict == PackageVerdict::TooFewLines) EndRun(Final::InvalidInstallationFile);
    if (verdict == PackageVerdict::MissingDirective) EndRunMissing(draft.missing);
    if (verdict == PackageVerdict::TooLarge) EndRunWith(kTooLargeMessage, ExitCode::Failed);

    SaveResult result = SavePackage(ending.v(), draft.fields);
    if (result != SaveResult::Saved) EndRunWith(SaveMessage(result), ExitCode::Failed);

    Progress(AuthorProgress::Saved);
    PauseTicks(36);
    EndRunQuiet();
}
