// The archive reader's window in the host's own memory, for every reader of archives on the host
// side (zephpack, the unit tests, the fuzz target): one window, as the installer has one. Every
// run is held to the window's ends and no byte is read back before the member wrote it; a
// reader that breaks either rule sets `fault`. Header-only: the installer never includes it.
#pragma once
#include <stdint.h>

#include "core/archive_reader.h"

// As large as a split archive's window: the deflate's 32 KB, then the table of the names.
struct HostWindow {
    uint8_t bytes[kPartsWindowBytes];
    bool written[kPartsWindowBytes];  // by the member being unpacked, or (behind its 32 KB) by the check
    bool fault;  // a run past the window's end, an empty or oversized flush, a byte read unwritten
    // Takes each flush's bytes (window bytes 0 to count - 1); false when they could not be taken.
    bool (*take)(void* context, const uint8_t* bytes, uint16_t count);
    void* context;
};

inline HostWindow hostWindow;  // 192 KB: kept out of every stack

namespace host_window {

// A run of the deflate's 32 KB ends there; one of the table's, at the window's end.
inline bool Inside(uint16_t at, uint16_t count) {
    bool inside = at + count <= (at < kPartsTableAt ? kPartsTableAt : kPartsWindowBytes);
    hostWindow.fault |= !inside;
    return inside;
}
inline void Write(uint16_t at, const uint8_t* from, uint16_t count) {
    if (!Inside(at, count)) return;
    for (uint16_t i = 0; i < count; ++i) hostWindow.bytes[at + i] = from[i], hostWindow.written[at + i] = true;
}
inline void Read(uint16_t at, uint8_t* to, uint16_t count) {
    if (!Inside(at, count)) return;
    for (uint16_t i = 0; i < count; ++i) {
        hostWindow.fault |= !hostWindow.written[at + i];
        to[i] = hostWindow.bytes[at + i];
    }
}
inline bool Flush(uint16_t count) {
    if (!count || !Inside(0, count)) {
        hostWindow.fault = true;
        return false;
    }
    return hostWindow.take(hostWindow.context, hostWindow.bytes, count);
}

}  // namespace host_window

// The window's 32 KB emptied for the next member (a split archive's table behind them kept), and
// its operations; `take` gets the member's bytes.
inline WindowOps FreshHostWindow(bool (*take)(void* context, const uint8_t* bytes, uint16_t count),
                                   void* context) {
    for (uint32_t i = 0; i < kPartsTableAt; ++i) hostWindow.written[i] = false;
    hostWindow.fault = false;
    hostWindow.take = take;
    hostWindow.context = context;
    using namespace host_window;
    return WindowOps{Write, Read, Flush};
}
