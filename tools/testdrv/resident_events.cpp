// Resident part of the test driver: hands scripted keys over, takes screen snapshots, logs every event.
#include "resident_state.h"

#include "com/dos_calls.h"

extern "C" {
uint16_t gItemCount;
uint16_t gOwnPsp;
uint8_t gFolderLength;
char gFolder[kFolderCapacity];
}

namespace {

uint16_t gNextItem;
uint16_t gSnapshotCount;
bool gEndLogged;

const uint16_t* Keys() { return reinterpret_cast<const uint16_t*>(__resident_end); }
const uint8_t* Kinds() { return reinterpret_cast<const uint8_t*>(__resident_end) + 2 * gItemCount; }

// Our own loop: resident code may not call the transient memcpy.
char* Append(char* at, const char* text) {
    while (*text) *at++ = *text++;
    return at;
}
char* AppendHex(char* at, uint16_t value, uint8_t digits) {
    for (int8_t shift = 4 * (digits - 1); shift >= 0; shift -= 4) *at++ = "0123456789ABCDEF"[(value >> shift) & 15];
    return at;
}
char* AppendDecimal3(char* at, uint16_t value) {
    at[0] = char('0' + value / 100 % 10);
    at[1] = char('0' + value / 10 % 10);
    at[2] = char('0' + value % 10);
    return at + 3;
}
// Full name of a file in the output folder, NUL-terminated.
struct OutputPath {
    char text[kFolderCapacity + 16];
    char* name;
    OutputPath() {
        name = text;
        for (uint8_t i = 0; i < gFolderLength; ++i) *name++ = gFolder[i];
    }
};

void AppendLog(const char* line) {
    OutputPath path;
    *Append(path.name, kLogName) = 0;
    uint16_t handle = DosOpen(path.text, 1);
    if (handle == kDosError) return;
    DosSeekEnd(handle);
    uint16_t length = 0;
    while (line[length]) ++length;
    DosWrite(handle, line, length);
    DosClose(handle);
}

// 4000 bytes of the visible text page, then cursor column, row, shape end and start lines,
// video mode and page.
void TakeSnapshot() {
    ++gSnapshotCount;
    OutputPath path;
    char* end = AppendDecimal3(Append(path.name, "SNAP"), gSnapshotCount);
    *Append(end, ".BIN") = 0;
    uint16_t handle = DosCreate(path.text);
    if (handle != kDosError) {
        uint8_t mode = PeekByte(0x40, 0x49);
        uint8_t page = PeekByte(0x40, 0x62);
        bool monochrome = mode == 7 || PeekWord(0x40, 0x63) == 0x3B4;
        uint16_t trailer[3] = {PeekWord(0x40, uint16_t(0x50 + 2 * page)), PeekWord(0x40, 0x60),
                               uint16_t(mode | page << 8)};
        DosWriteFar(handle, monochrome ? 0xB000 : 0xB800, PeekWord(0x40, 0x4E), 4000);
        DosWrite(handle, trailer, sizeof trailer);
        DosClose(handle);
    }
    char line[16];
    *Append(AppendDecimal3(Append(line, "SNAP "), gSnapshotCount), "\r\n") = 0;
    AppendLog(line);
}

}  // namespace

// AH = 00h/10h read a key, 01h/11h ask whether one is waiting. Snapshot items before the
// next key are taken now: the program is waiting for the user.
extern "C" void OnKeyboardCall(SavedRegisters* registers) {
    bool peek = (registers->eax >> 8) & 1;
    gAnswered = 0;
    uint16_t callerPsp = DosGetPsp();
    DosSetPsp(gOwnPsp);
    while (gNextItem < gItemCount && Kinds()[gNextItem] == kSnapshotItem) {
        TakeSnapshot();
        ++gNextItem;
    }
    if (gNextItem < gItemCount) {
        uint16_t key = Keys()[gNextItem];
        registers->eax = (registers->eax & 0xFFFF0000u) | key;
        gAnswered = 1;
        if (!peek) {
            ++gNextItem;
            char line[16];
            *Append(AppendHex(Append(line, "KEY "), key, 4), "\r\n") = 0;
            AppendLog(line);
        }
    } else if (!gEndLogged) {
        gEndLogged = true;
        AppendLog("END\r\n");
    }
    DosSetPsp(callerPsp);
}

extern "C" void OnBell() {
    uint16_t callerPsp = DosGetPsp();
    DosSetPsp(gOwnPsp);
    AppendLog("BELL\r\n");
    DosSetPsp(callerPsp);
}
