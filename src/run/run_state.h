// The run-wide values: one RunState that lives for the whole run, set and read by every stage.
#pragma once
#include <stdint.h>

#include "core/package_layout.h"
#include "core/package_reader.h"
#include "core/path_text.h"
#include "core/text.h"
#include "platform/console.h"
#include "platform/dos_services.h"


struct RunState {
    uint16_t dosMajor;
    Text<80> bannerText;
    Text<80> ownProgramPath;  // upper-cased; empty when DOS cannot tell
    Text<2> ownDrive;
    Text<78> ownDirectory;  // begins and ends with a backslash
    bool monochromeDisplay;
    uint8_t normalAttribute, fieldAttribute, titleAttribute;  // in this order: the dialogue's Ink
    uint16_t screenRows, screenColumns;

    // Decoded from the SettingsRecord.
    uint16_t blockLength;
    bool bypassNotice;
    int32_t requiredSize;
    Text<11> requiredSizeText;

    Text<kNameBufferSize> configFileName;

    // The stored package in install mode: the lines of the command block held in the arena.
    CommandLines commandLines;

    // The dialogue.
    PathText pathField;
    uint16_t editPosition;  // 1 to 65, never 2
    PathText sourcePath, destinationPath;
    bool destinationRemovable;

    // The command runner.
    char destinationDriveLetter;
    uint16_t destinationDriveNumber;  // A = 1
    Text<kCommandTextCapacity> currentCommand;
    int32_t freeBytes;
};

extern RunState run;

// Clears every value (each run starts from a zeroed state).
void ResetRunState();
