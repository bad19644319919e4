// The CommandBlock found in the installer file and split into CommandLines slots, with the
// checks install mode makes.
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

BlockProblem SplitPackageBlock(View block, View* slots, uint16_t& count) {
    slots[0] = View{block.p, 0};
    count = 0;
    uint16_t start = 0;
    for (uint16_t i = 0; i < block.n; ++i) {
        if (block[i] != kLineEnd) continue;
        View line{block.p + start, static_cast<uint16_t>(i - start)};
        start = static_cast<uint16_t>(i + 1);
        if (!line.n) continue;  // empty lines take no slot
        if (count == kMaxCommandLines) return BlockProblem::TooManyLines;
        slots[++count] = line;
    }
    if (count < kDestinationSlot) return BlockProblem::TooFewLines;
    if (FindText(slots[kDestinationSlot], Lit("@DEST@")) < 0) return BlockProblem::NoDestination;
    return BlockProblem::None;
}
