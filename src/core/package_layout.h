// Where the package lives inside the installer's own file: the SettingsRecord and the CommandBlock.
#pragma once
#include <stdint.h>

#include "core/header_lines.h"
#include "core/shell_command.h"

// The MZ header is 192 paragraphs; its relocation area ends at this offset,
// where the 16-byte SettingsRecord begins.
constexpr uint16_t kHeaderBytes = 3072;
constexpr uint16_t kRecordOffset = 2882;
constexpr uint16_t kRecordPosition = kRecordOffset + 1;  // as the file operations count
constexpr uint16_t kRecordSize = 16;

// Offsets inside the record.
constexpr uint16_t kSignatureAt = 0;  // "QV", never written by the installer
constexpr uint16_t kBlockLengthAt = 2;  // 16 bits, high byte first
constexpr uint16_t kBypassAt = 4;
constexpr uint16_t kDriveTypeAt = 5;
constexpr uint16_t kSizeAt = 6;  // 24 bits, high byte first
constexpr uint16_t kReservedAt = 9;
constexpr uint16_t kReservedSize = 7;
constexpr uint16_t kSavedFieldsSize = kReservedAt - kBlockLengthAt;  // what a save writes

static_assert(kRecordOffset + kRecordSize <= kHeaderBytes, "record inside the header");
static_assert(kReservedAt + kReservedSize == kRecordSize, "record fields cover 16 bytes");
static_assert(kSizeAt + 3 == kReservedAt, "size is three bytes");

constexpr char kSignature0 = 'Q';
constexpr char kSignature1 = 'V';

// File positions and lengths are 16-bit signed numbers: the installer file,
// every block included, is at most this long.
constexpr uint16_t kMaxInstallerLength = 32767;
constexpr uint16_t kMaxCommandLines = 100;
constexpr uint32_t kMaxRequiredSize = 13000000;
constexpr char kTailByte = ' ';
constexpr char kLineEnd = '\r';
// A command line as the runner holds it, stored or expanded: longer ones are refused.
constexpr uint16_t kCommandTextCapacity = 256;
// The largest CommandBlock of a ConfigurationFile whose lines all fit as stored: the author and
// the title at their longest, the whole @DEST@ line, and every further line an install command
// that fits the DOS command tail, each with its CR. The DOS link keeps this much clear of UNPACK's
// buffers (zephinst.ld); a longer block is refused by UNPACK at run time for want of memory.
constexpr uint16_t kLargestFittingBlock =
    2 * (kMaxHeaderText + 1) + kMaxDestinationLine + 1 +
    (kMaxConfigLines - kFirstCommandLine + 1) * (kMaxInstallCommandLength + 1);
static_assert(kLargestFittingBlock == 11280, "the figure tools/dev/bench/size_and_memory.sh packs");

// Where a save puts the package: the ending (the CommandBlock and its TailByte) over the file's
// last byte, which must lie behind the record, and the saved fields behind the signature.
// Positions count from 1, as the file operations count.
constexpr bool SavesInto(uint32_t fileLength) { return fileLength > kRecordOffset + kRecordSize; }
constexpr uint32_t EndingPosition(uint32_t fileLength) { return fileLength; }
constexpr uint16_t kSavedFieldsPosition = kRecordPosition + kBlockLengthAt;

// Block lines 1 to 3.
constexpr uint16_t kAuthorSlot = 1;
constexpr uint16_t kTitleSlot = 2;
constexpr uint16_t kDestinationSlot = 3;
constexpr uint16_t kFirstCommandSlot = 4;
