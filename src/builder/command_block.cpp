// The CommandBlock a save appends and the record fields that point at it.
#include "builder/package_builder.h"

// Turns checked settings and command lines into the two pieces a save writes, a block of CR-ended
// lines and seven record bytes; the two builders share no state, so the caller hands the block
// length to the encoder.
static bool AppendLine(Edit block, View line) {
    return Append(block, line) && AppendChar(block, kLineEnd);
}

bool BuildCommandBlock(const PackageSettings& settings, const View* commands, uint16_t commandCount,
                       Edit block) {
    *block.n = 0;
    bool ok = AppendLine(block, settings.author) && AppendLine(block, settings.title) &&
              AppendLine(block, settings.destination);
    // The first line that does not fit ends the loop, and false then means the block holds only
    // part of the text.
    for (uint16_t i = 0; ok && i < commandCount; ++i) ok = AppendLine(block, commands[i]);
    return ok;
}

static_assert(kSavedFieldsSize == 7, "length, bypass, drive type, three size bytes");
static_assert(kBypassAt == kBlockLengthAt + 2 && kDriveTypeAt == kBypassAt + 1 &&
                  kSizeAt == kDriveTypeAt + 1,
              "the saved fields follow each other");

void EncodeSavedFields(uint16_t blockLength, const PackageSettings& settings,
                       char (&fields)[kSavedFieldsSize]) {
    uint32_t size = static_cast<uint32_t>(settings.requiredSize);  // 0 to kMaxRequiredSize
    // A blockLength of 300 gives 1, 44; a size of 70000 gives 1, 17, 112.
    const char bytes[kSavedFieldsSize] = {
        static_cast<char>(blockLength >> 8),  // high byte first
        static_cast<char>(blockLength & 0xFF),
        static_cast<char>(settings.bypass),
        static_cast<char>(settings.driveType),
        static_cast<char>((size >> 16) & 0xFF),
        static_cast<char>((size >> 8) & 0xFF),
        static_cast<char>(size & 0xFF),
    };
    for (uint16_t i = 0; i < kSavedFieldsSize; ++i) fields[i] = bytes[i];
}
