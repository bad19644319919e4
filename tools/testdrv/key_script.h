// Reads a key script (text lines: SNAP, KEY name, TEXT characters, AX hex) into items for the driver.
#pragma once
#include <stdint.h>

static constexpr uint16_t kScriptItemCapacity = 4096;

struct KeyScript {
    uint16_t count;
    uint16_t keys[kScriptItemCapacity];   // AX value handed over for a key item
    uint8_t kinds[kScriptItemCapacity];   // ItemKind
};

// Result of ParseKeyScript: 0 when the whole text was read, else the 1-based line that was
// refused, with the reason.
struct ScriptError {
    uint16_t line;
    const char* reason;
};

ScriptError ParseKeyScript(const char* text, uint16_t length, KeyScript& script);
