// Reads a key script (text lines: SNAP, KEY name, TEXT characters, AX hex, WAIT text, DOS command)
// into items for the driver.
#pragma once
#include <stdint.h>

static constexpr uint16_t kScriptItemCapacity = 4096;
static constexpr uint16_t kScriptTextsCapacity = 8192;  // the texts of WAIT and DOS items, each NUL-ended
static constexpr uint16_t kLongestDosCommand = 122;     // " /C " and the command fill a DOS command tail

// keys, kinds and texts follow one another, so that the loader can pack them into one run.
struct KeyScript {
    uint16_t count;
    uint16_t keys[kScriptItemCapacity];   // AX value handed over for a key item; for WAIT and DOS
                                          // items, where their text begins in `texts`
    uint8_t kinds[kScriptItemCapacity];   // ItemKind
    char texts[kScriptTextsCapacity];
    uint16_t textBytes;
};

// Result of ParseKeyScript: 0 when the whole text was read, else the 1-based line that was
// refused, with the reason.
struct ScriptError {
    uint16_t line;
    const char* reason;
};

ScriptError ParseKeyScript(const char* text, uint16_t length, KeyScript& script);
