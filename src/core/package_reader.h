// The stored package as it is read back: the record bytes and fields, the block split into lines.
#pragma once
#include <stdint.h>

#include "core/package_layout.h"
#include "core/text.h"

// The 16 record bytes read from the installer file (spaces where nothing could be read).
struct SettingsBytes {
    char bytes[16];
};

// Why install mode cannot take the package ("Invalid Installation File" for every one).
enum class BlockProblem : uint8_t {
    None,
    NotConfigured,  // BlockLength 0: the installer as shipped
    TooLong,        // BlockLength passes 32767
    PastFile,       // the block would begin before the file does
    TooManyLines,   // more non-empty lines than the CommandLines table holds
    TooFewLines,    // fewer than the three header lines
    NoDestination,  // block line 3 does not hold "@DEST@"
};

// The file position (1-based) of the current block: the BlockLength bytes before the
// installer file's last byte.
BlockProblem PlaceBlock(uint32_t fileLength, uint16_t blockLength, uint32_t& position);

// A CommandLines slot: where its line begins in the block, and its length. Sixteen bits each (a
// block is at most 32,767 bytes): the table takes half the room of one of pointers, and stays
// true when the block moves.
struct LineSlot {
    uint16_t at, n;
};
// The CommandLines table: slots 1..count hold the block's non-empty lines in order, slot 0
// stays empty; `block` is where the block lies now.
struct CommandLines {
    const char* block;
    uint16_t count;
    LineSlot slots[kMaxCommandLines + 1];
    View operator[](uint16_t slot) const { return View{block + slots[slot].at, slots[slot].n}; }
};

// Splits a block into CommandLines slots 1..count (empty lines take no slot, text after the
// last CR is dropped) and checks it as install mode takes it.
BlockProblem SplitPackageBlock(View block, CommandLines& lines);

// The record's fields as a save wrote them; the drive type is decoded for the tools only.
struct RecordFields {
    uint16_t blockLength;
    bool bypassNotice;
    uint8_t driveType;
    int32_t requiredSize;
};
// False when the two signature bytes are missing.
bool DecodeRecord(const SettingsBytes& record, RecordFields& fields);
