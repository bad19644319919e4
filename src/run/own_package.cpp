// Reading the package back from the installer's own file: the record and the current block.
#include "run/own_package.h"

#include "core/bytes.h"
#include "core/package_layout.h"
#include "core/package_reader.h"
#include "platform/dos_services.h"
#include "platform/memory.h"
#include "run/end_run.h"
#include "run/run_state.h"

constexpr uint8_t kOwnFile = 1;

BEFORE_COMMANDS void DecodeSettingsRecord() {
    // Opened for reading only, so a write-protected distribution disk still installs.
    SettingsBytes record;
    SetBytes(record.bytes, ' ', sizeof record.bytes);
    OpenFile(run.ownProgramPath, kOwnFile, FileMode::Input);
    // A record read only in part would give fields made of the blanks it started as; header code
    // read in part or changed would be jumped into.
    HeaderCode code = HeaderCodePlace();
    bool whole = ReadAt(kOwnFile, kRecordPosition, record.bytes, sizeof record.bytes) == sizeof record.bytes &&
                 ReadAt(kOwnFile, code.position, code.at, code.bytes) == code.bytes &&
                 RotatingSum(code.at, code.bytes) == code.sum;
    CloseAllFiles();

    RecordFields fields;
    if (!whole || !DecodeRecord(record, fields)) EndRun(Final::InvalidInstallationFile);
    run.blockLength = fields.blockLength;
    run.bypassNotice = fields.bypassNotice;
    run.requiredSize = fields.requiredSize;
    run.requiredSizeText.n = FormatSigned(run.requiredSizeText.p, run.requiredSize);
}

void GiveBackDialogueCode() {
    GiveBackEarlyCode(run.blockLength);
    // The slots count from the block's beginning, wherever it lies.
    run.commandLines.block = ArenaBase();
}

BEFORE_COMMANDS void ReadPackage() {
    uint16_t length = run.blockLength;
    if (length > ArenaCapacity()) EndRun(Final::InvalidInstallationFile);
    char* block = ArenaBase();
    OpenFile(run.ownProgramPath, kOwnFile, FileMode::Input);
    uint32_t position;
    // A block read only in part would lose its last lines without a word: refused too.
    bool whole = PlaceBlock(FileLength(kOwnFile), length, position) == BlockProblem::None &&
                 ReadAt(kOwnFile, position, block, length) == length;
    CloseAllFiles();
    if (!whole || SplitPackageBlock(View{block, length}, run.commandLines) != BlockProblem::None)
        EndRun(Final::InvalidInstallationFile);
}
