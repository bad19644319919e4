// The stored package read back: the SettingsRecord's fields, and the CommandBlock found in the
// installer file and split into CommandLines slots, with the checks install mode makes.
#include "core/package_layout.h"
#include "core/package_reader.h"

BlockProblem PlaceBlock(uint32_t fileLength, uint16_t blockLength, uint32_t& position) {
    if (blockLength == 0) return BlockProblem::NotConfigured;
    if (blockLength > kMaxInstallerLength) return BlockProblem::TooLong;
    // The block ends one byte before the end of the file; a longer one would begin before it.
    if (fileLength <= blockLength) return BlockProblem::PastFile;
    position = fileLength - blockLength;
    return BlockProblem::None;
}

BlockProblem SplitPackageBlock(View block, CommandLines& lines) {
    lines.block = block.p;
    lines.slots[0] = LineSlot{0, 0};
    uint16_t& count = lines.count;
    count = 0;
    uint16_t start = 0;
    for (uint16_t i = 0; i < block.n; ++i) {
        if (block[i] != kLineEnd) continue;
        LineSlot line{start, static_cast<uint16_t>(i - start)};
        start = static_cast<uint16_t>(i + 1);
        if (!line.n) continue;  // empty lines take no slot
        if (count == kMaxCommandLines) return BlockProblem::TooManyLines;
        lines.slots[++count] = line;
    }
    if (count < kDestinationSlot) return BlockProblem::TooFewLines;
    if (FindText(lines[kDestinationSlot], Lit("@DEST@")) < 0) return BlockProblem::NoDestination;
    return BlockProblem::None;
}

bool DecodeRecord(const SettingsBytes& record, RecordFields& fields) {
    const uint8_t* b = reinterpret_cast<const uint8_t*>(record.bytes);
    if (b[kSignatureAt] != kSignature0 || b[kSignatureAt + 1] != kSignature1) return false;
    fields.blockLength = static_cast<uint16_t>(b[kBlockLengthAt] << 8 | b[kBlockLengthAt + 1]);
    fields.bypassNotice = b[kBypassAt] != 0;  // the save writes 1; any other value counts too
    fields.driveType = b[kDriveTypeAt];
    // Each byte unsigned, so every size a save writes reads back unchanged.
    fields.requiredSize = static_cast<int32_t>(static_cast<uint32_t>(b[kSizeAt]) << 16 |
                                               static_cast<uint32_t>(b[kSizeAt + 1]) << 8 | b[kSizeAt + 2]);
    return true;
}
