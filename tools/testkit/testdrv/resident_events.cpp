// Resident part of the test driver: hands scripted keys over, takes screen snapshots, logs every event.
#include "resident_state.h"

#include "com/dos_calls.h"
#include "com/screen_file.h"

extern "C" {
uint16_t gItemCount;
uint16_t gNextItem;
uint16_t gOwnPsp;
uint8_t gFolderLength;
char gFolder[kFolderCapacity];
char gShell[kFolderCapacity];
}

namespace {

uint16_t gSnapshotCount;
bool gEndLogged;

const uint16_t* Keys() { return reinterpret_cast<const uint16_t*>(__resident_end); }
const uint8_t* Kinds() { return reinterpret_cast<const uint8_t*>(__resident_end) + 2 * gItemCount; }
const char* ItemText(uint16_t item) { return reinterpret_cast<const char*>(Kinds() + gItemCount) + Keys()[item]; }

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
        WriteScreen(handle);
        DosClose(handle);
    }
    char line[16];
    *Append(AppendDecimal3(Append(line, "SNAP "), gSnapshotCount), "\r\n") = 0;
    AppendLog(line);
}

// Whether a row of the visible text page holds `text` (which does not run across rows).
bool ScreenHolds(const char* text) {
    uint16_t length = 0;
    while (text[length]) ++length;
    uint16_t columns = PeekWord(0x40, 0x4A);
    uint16_t rows = uint16_t(PeekByte(0x40, 0x84) + 1);
    if (rows < 25) rows = 25;  // the BIOS keeps no row count on the oldest adapters
    uint16_t segment = TextSegment(), page = PeekWord(0x40, 0x4E);
    for (uint16_t row = 0; row < rows; ++row)
        for (uint16_t column = 0; column + length <= columns; ++column) {
            uint16_t at = uint16_t(page + 2 * (row * columns + column)), i = 0;
            while (i < length && PeekByte(segment, uint16_t(at + 2 * i)) == uint8_t(text[i])) ++i;
            if (i == length) return true;
        }
    return false;
}

struct ExecBlock {
    uint16_t environment;
    uint16_t tailOffset, tailSegment;
    uint16_t fcb1Offset, fcb1Segment;
    uint16_t fcb2Offset, fcb2Segment;
};

// `command` through the command interpreter, as "COMSPEC /C command". The waiting program's
// current drive, the current directories of A:, B: and that drive, and its disk transfer address
// are put back afterwards, so a command that unmounts a drive and mounts it again (a disk change
// in DOSBox) leaves them as a disk change leaves them on DOS.
void RunDosCommand(const char* command, uint16_t callerPsp) {
    // Kept off the driver's small stack.
    static char tail[128];
    static char directories[3][68];
    char* at = Append(tail + 1, " /C ");
    at = Append(at, command);
    tail[0] = char(at - tail - 1);
    *at = '\r';
    static char fcb[37];
    uint16_t cs = CodeSegment();
    ExecBlock block = {PeekWord(callerPsp, 0x2C), uint16_t(reinterpret_cast<uintptr_t>(tail)), cs,
                       uint16_t(reinterpret_cast<uintptr_t>(fcb)), cs, uint16_t(reinterpret_cast<uintptr_t>(fcb)), cs};
    uint8_t current = DosCurrentDrive();
    const uint8_t drives[3] = {0, 1, current};
    for (uint8_t i = 0; i < 3; ++i) {
        char* path = directories[i];
        path[0] = char('A' + drives[i]), path[1] = ':', path[2] = '\\';
        DosCurrentDirectory(uint8_t(drives[i] + 1), path + 3);
    }
    uint32_t dta = DosGetDta();
    uint32_t result = ExecProgram(gShell, &block);
    DosSetDrive(current);
    for (uint8_t i = 0; i < 3; ++i) DosChangeDirectory(directories[i]);
    DosSetDta(dta);
    char line[24];
    char* end = Append(line, "DOS");
    if (result >> 16) end = AppendHex(Append(end, " FAILED "), uint16_t(result), 4);
    *Append(end, "\r\n") = 0;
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
    // The items before the next key, in order; a WAIT whose text is not on the screen holds
    // them for a later call (this one goes on to the BIOS).
    for (uint8_t kind; gNextItem < gItemCount && (kind = Kinds()[gNextItem]) != kKeyItem; ++gNextItem) {
        if (kind == kSnapshotItem) {
            TakeSnapshot();
        } else if (kind == kDosItem) {
            RunDosCommand(ItemText(gNextItem), callerPsp);
        } else if (ScreenHolds(ItemText(gNextItem))) {
            AppendLog("WAIT\r\n");
        } else {
            DosSetPsp(callerPsp);
            return;
        }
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
