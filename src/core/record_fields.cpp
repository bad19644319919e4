// The SettingsRecord's bytes turned into its fields, as start-up and the host tools read them.
#include "core/package_layout.h"
#include "core/package_reader.h"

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
