// An installer file as install mode would read it: the record, the current block, its lines,
// and what lies between the shipped program and the current block.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "core/package_layout.h"
#include "core/package_reader.h"

struct InstallerImage {
    std::string bytes;
    bool hasRecord = false;  // the file holds the whole record, and "QV" at its start
    RecordFields fields{};
    // Install mode's verdict on the block: the FinalMessage "Invalid Installation File"
    // unless `usable`, with the reason in words.
    bool usable = false;
    // The installer runs UNPACK and INSERT itself, as every ZEPHINST.EXE built now does; one built
    // without them refuses both lines. Told by the texts only that code holds, in the image the
    // squeezed load image expands to.
    bool unpacks = false;
    std::string problem;
    size_t blockOffset = 0;           // file offset of the current block
    std::string block;                // the BlockLength bytes before the last byte
    std::vector<std::string> blockLines;  // every CR-ended line, empty ones included
    // CommandLines slots 1..count as install mode fills them (over `block`).
    CommandLines lines{};
    // From the MZ header's size fields: the file as shipped, when the header tells.
    bool knowsShippedLength = false;
    size_t shippedLength = 0;
    size_t staleBytes = 0;  // blocks of earlier saves between the program and the current block
};

// The installer as shipped, for --fresh: the load image the MZ header gives, every block of
// an earlier save dropped. False with a reason when the header tells no length or the file
// is shorter than it.
bool ShippedProgram(const std::string& bytes, std::string& shipped, std::string& error);

// Decodes with the installer's own rules; never fails, it describes. The image must not move
// afterwards (the slots view into its block).
void ReadInstallerImage(const std::string& bytes, InstallerImage& image);
