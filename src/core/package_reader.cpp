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
    // A record read only in part would give fields made of the blanks it started as.
    bool whole = ReadAt(kOwnFile, kRecordPosition, record.bytes, sizeof record.bytes) == sizeof record.bytes;
    CloseAllFiles();

    const uint8_t* b = reinterpret_cast<const uint8_t*>(record.bytes);
    if (!whole || b[kSignatureAt] != kSignature0 || b[kSignatureAt + 1] != kSignature1)
        EndRun(Final::InvalidInstallationFile);
    run.blockLength = static_cast<uint16_t>(b[kBlockLengthAt] << 8 | b[kBlockLengthAt + 1]);
    run.bypassNotice = b[kBypassAt] != 0;
    run.requiredSize = static_cast<int32_t>(static_cast<uint32_t>(b[kSizeAt]) << 16 |
                                            static_cast<uint32_t>(b[kSizeAt + 1]) << 8 | b[kSizeAt + 2]);
    run.requiredSizeText.n = FormatSigned(run.requiredSizeText.p, run.requiredSize);
}

bool SplitBlock(View block, View* slots, uint16_t capacity, uint16_t& count) {
    count = 0;
    uint16_t start = 0;
    for (int16_t cr = FindChar(block, kLineEnd, 0); cr >= 0; cr = FindChar(block, kLineEnd, start)) {
        View line = Slice(block, start, static_cast<uint16_t>(cr - start));
        start = static_cast<uint16_t>(cr + 1);
        if (!line.n) continue;  // empty lines take no slot
        if (count == capacity) return false;
        slots[++count] = line;
    }
    return true;  // text after the last CR is dropped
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

    run.commandLines[0] = View{block, 0};
    run.lineCount = 0;
    if (!whole || !SplitBlock(View{block, length}, run.commandLines, kMaxCommandLines, run.lineCount) ||
        run.lineCount < kDestinationSlot || FindText(run.commandLines[kDestinationSlot], Lit("@DEST@")) < 0)
        EndRun(Final::InvalidInstallationFile);
}
