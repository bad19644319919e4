// The stored package as it is read back: the record bytes and fields, the block split into lines.
#pragma once
#include <stdint.h>

#include "core/text.h"

// The 16 record bytes read from the installer file (spaces where nothing could be read).
struct SettingsBytes {
    char bytes[16];
};

// The same splitting, on a block already in memory (used by the reader and its tools).
// Returns false when the block holds more non-empty lines than `capacity`.
bool SplitBlock(View block, View* slots, uint16_t capacity, uint16_t& count);

// Splits a block as install mode takes it: false when the lines do not fit the table,
// there are fewer than three, or slot 3 lacks "@DEST@" ("Invalid Installation File").
bool SplitPackageBlock(View block, View* slots, uint16_t& count);

// The record's fields as a save wrote them; the drive type is decoded for the tools only.
struct RecordFields {
    uint16_t blockLength;
    bool bypassNotice;
    uint8_t driveType;
    int32_t requiredSize;
};
// False when the two signature bytes are missing.
bool DecodeRecord(const SettingsBytes& record, RecordFields& fields);
