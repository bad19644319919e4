// Author mode: read and check the ConfigurationFile, save the package, report on standard output.
#include "builder/author_mode.h"
#include "platform/console.h"
#include "platform/memory.h"
#include "run/end_run.h"

static View configLines[kMaxConfigLines + 1];  // slot 0 stays empty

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

Step BuildPackage() {
    PrintLine(Lit("Getting Configuration File"));
    uint16_t count = ReadConfiguration(configLines);
    PrintLine(Lit("Installation File Retrieved"));
    if (count < kMinConfigLines) EndRun(Final::InvalidInstallationFile);

    PackageSettings settings;
    MissingItem missing;
    if (!CheckHeaderDirectives(configLines + 1, settings, missing)) EndRunMissing(missing);

    PrintLine(Lit("Saving Installation Commands"));
    // The block is built at the front of the arena, over the lines it is taken from.
    uint16_t length = 0;
    uint16_t capacity = ArenaCapacity();
    Edit ending{ArenaBase(), &length, capacity < kMaxInstallerLength ? capacity : kMaxInstallerLength};
    // Slots 4 to 6 take the three header texts, so the block is slots 4 to count.
    configLines[4] = settings.author;
    configLines[5] = settings.title;
    configLines[6] = settings.destination;
    if (!BuildCommandBlock(configLines + 4, static_cast<uint16_t>(count - 3), ending) ||
        !AppendChar(ending, kTailByte))
        EndRunWith(kTooLargeMessage, ExitCode::Failed);

    char fields[kSavedFieldsSize];
    EncodeSavedFields(static_cast<uint16_t>(length - 1), settings, fields);
    SaveResult result = SavePackage(ending.v(), fields);
    if (result != SaveResult::Saved) EndRunWith(SaveMessage(result), ExitCode::Failed);

    PrintLine(Lit("Installation Commands Saved"));
    PauseTicks(36);
    EndRunQuiet();
}
