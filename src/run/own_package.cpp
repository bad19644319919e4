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

void DecodeSettingsRecord() {
    // Opened for reading only, so a write-protected distribution disk still installs.
    SettingsBytes record;
    SetBytes(record.bytes, ' ', sizeof record.bytes);
    OpenFile(run.ownProgramPath, kOwnFile, FileMode::Input);
    // A record read only in part would give fields made of the blanks it started as.
    bool whole = ReadAt(kOwnFile, kRecordPosition, record.bytes, sizeof record.bytes) == sizeof record.bytes;
    CloseAllFiles();

    RecordFields fields;
    if (!whole || !DecodeRecord(record, fields)) EndRun(Final::InvalidInstallationFile);
    run.blockLength = fields.blockLength;
    run.bypassNotice = fields.bypassNotice;
    run.requiredSize = fields.requiredSize;
    run.requiredSizeText.n = FormatSigned(run.requiredSizeText.p, run.requiredSize);
}

void ReadPackage() {
    uint16_t length = run.blockLength;
    if (length > kMaxInstallerLength || length > ArenaCapacity()) EndRun(Final::InvalidInstallationFile);
    char* block = ArenaBase();
    SetBytes(block, ' ', length);
    OpenFile(run.ownProgramPath, kOwnFile, FileMode::Input);
    uint32_t fileLength = FileLength(kOwnFile);
    // The block ends one byte before the end of the file; a block longer than
    // the file would start before it, and nothing is read. A block read only in
    // part would lose its last lines without a word, so it is refused too.
    bool whole = fileLength > length && ReadAt(kOwnFile, fileLength - length, block, length) == length;
    CloseAllFiles();

    run.lineCount = 0;
    if (!whole || !SplitPackageBlock(View{block, length}, run.commandLines, run.lineCount))
        EndRun(Final::InvalidInstallationFile);
}
