// The CommandBlock a save appends and the record fields that point at it.
#include "core/command_block.h"

// Writes through `block.n` as it goes, so after a false return the block may hold only the first
// lines and must not be saved.
bool BuildCommandBlock(const View* lines, uint16_t count, Edit block) {
    *block.n = 0;
    bool ok = true;
    // Each line takes its length plus one byte, so a CR lands at most on that line's own spare
    // byte when building in place.
    for (uint16_t i = 0; ok && i < count; ++i) ok = Append(block, lines[i]) && AppendChar(block, kLineEnd);
    return ok;
}

bool PackageFits(uint32_t installerLength, uint16_t endingLength) {
    // Zero is refused first: 0 - 1 would wrap to 4294967295, and a one-byte ending would bring the
    // sum to 0, which passes.
    return installerLength && installerLength - 1 + endingLength <= kMaxInstallerLength;
}

static_assert(kSavedFieldsSize == 7, "length, bypass, drive type, three size bytes");
static_assert(kBypassAt == kBlockLengthAt + 2 && kDriveTypeAt == kBypassAt + 1 &&
                  kSizeAt == kDriveTypeAt + 1,
              "the saved fields follow each other");

void EncodeSavedFields(uint16_t blockLength, const PackageSettings& settings,
                       char (&fields)[kSavedFieldsSize]) {
    uint32_t size = static_cast<uint32_t>(settings.requiredSize);  // 0 to kMaxRequiredSize
    fields[0] = static_cast<char>(blockLength >> 8);  // high byte first
    fields[1] = static_cast<char>(blockLength & 0xFF);
    fields[2] = static_cast<char>(settings.bypass);
    fields[3] = static_cast<char>(settings.driveType);
    // Three bytes, high first: 70000 (0x011170) becomes 01 11 70.
    fields[4] = static_cast<char>((size >> 16) & 0xFF);
    fields[5] = static_cast<char>((size >> 8) & 0xFF);
    fields[6] = static_cast<char>(size & 0xFF);
}
