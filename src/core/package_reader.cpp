// Reading the package back from the installer's own file: the record and the current block.
#include "core/package_reader.h"

#include "core/bytes.h"

#include "core/package_layout.h"
#include "platform/dos_services.h"
#include "platform/memory.h"
#include "startup/end_run.h"
#include "startup/run_state.h"

constexpr uint8_t kOwnFile = 1;

void DecodeSettingsRecord() {
    // Opened for reading only, so a write-protected distribution disk still installs.
    SettingsBytes record;
    SetBytes(record.bytes, ' ', sizeof record.bytes);
    OpenFile(run.ownProgramPath, kOwnFile, FileMode::Input);
    ReadAt(kOwnFile, kRecordPosition, record.bytes, sizeof record.bytes);
    CloseAllFiles();

    RecordFields fields;
    if (!DecodeRecord(record, fields)) EndRun(Final::InvalidInstallationFile);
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
    // the file would start before it, and nothing is read.
    if (fileLength > length) ReadAt(kOwnFile, fileLength - length, block, length);
    CloseAllFiles();

    if (!SplitPackageBlock(View{block, length}, run.commandLines, run.lineCount))
        EndRun(Final::InvalidInstallationFile);
}
