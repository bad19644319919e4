// The process and what DOS tells it: version, date, command tail, own path, the shell, the exit.
#include "platform/dos/dos_call.h"

#include <string.h>

#include "core/bytes.h"
#include "platform/memory.h"

namespace {
// The program's environment block (PSP offset 2Ch).
uint16_t EnvironmentSegment() { return FarWord(pspSegment, 0x2C); }

BEFORE_COMMANDS void TwoDigits(char* out, uint16_t value) {
    out[0] = static_cast<char>('0' + value / 10 % 10);
    out[1] = static_cast<char>('0' + value % 10);
}

// The value of the first environment string that begins with COMSPEC=, as a DOS name.
bool FindComspec(char (&program)[kNameBufferSize]) {
    static constexpr char kKey[] = "COMSPEC=";
    uint16_t env = EnvironmentSegment();
    uint16_t at = 0;
    while (FarByte(env, at) != 0) {
        // Compared in place: a string shorter than the key differs at its NUL.
        uint16_t same = 0;
        while (same < 8 && FarByte(env, static_cast<uint16_t>(at + same)) == kKey[same]) ++same;
        uint16_t end = at;
        while (FarByte(env, end) != 0) ++end;
        if (same == 8) {
            uint16_t length = static_cast<uint16_t>(end - at - 8);
            if (length > kMaxDosNameLength) return false;
            CopyFar(env, static_cast<uint16_t>(at + 8), program, length);
            program[length] = '\0';
            return true;
        }
        at = static_cast<uint16_t>(end + 1);
        if (at < end) return false;  // ran off the segment: no well-formed block
    }
    return false;
}

// INT 21h 4B00h parameter block.
struct ExecBlock {
    uint16_t environment;  // 0: the child gets a copy of ours
    uint16_t tailOffset, tailSegment;
    uint16_t fcb1Offset, fcb1Segment;
    uint16_t fcb2Offset, fcb2Segment;
};

char shellTail[1 + kMaxTailLength + 1];  // count, text, CR
char fcb1[37], fcb2[37];
ExecBlock execBlock;  // in BSS: the environment word stays 0

// INT 21h AH=29h AL=1 (skip leading separators) from `from` into an FCB; returns where it stopped.
uint16_t ParseIntoFcb(uint16_t from, char* fcb) {
    regs.si = from;
    regs.di = Offset(fcb);
    Dos(0x2901);
    return regs.si;
}
}  // namespace

uint16_t DosVersion() {
    return static_cast<uint16_t>((dosVersionWord & 0xFF) * 100 + (dosVersionWord >> 8));
}

BEFORE_COMMANDS uint8_t Weekday() {
    Dos(0x2A00);
    return static_cast<uint8_t>(regs.ax);
}

BEFORE_COMMANDS void DateText(Text<10>& out) {
    Dos(0x2A00);
    uint16_t year = regs.cx;
    TwoDigits(out.p, regs.dx >> 8);
    out.p[2] = '-';
    TwoDigits(out.p + 3, regs.dx & 0xFF);
    out.p[5] = '-';
    TwoDigits(out.p + 6, year / 100);  // DOS keeps 1980 to 2099: 19 or 20
    TwoDigits(out.p + 8, year);
    out.n = 10;
}

BEFORE_COMMANDS void CommandTail(Text<127>& out) {
    uint16_t count = FarByte(pspSegment, 0x80);
    if (count > out.capacity) count = out.capacity;
    CopyFar(pspSegment, 0x81, out.p, count);
    uint16_t at = 0;
    while (at < count && (out.p[at] == ' ' || out.p[at] == '\t')) ++at;
    out.n = static_cast<uint16_t>(count - at);
    memmove(out.p, out.p + at, out.n);
}

BEFORE_COMMANDS uint16_t GetOwnProgramPath(char* buffer, uint16_t length) {
    if (!length) return 0;
    SetBytes(buffer, ' ', length);
    if ((dosVersionWord & 0xFF) >= 3) {
        Dos(0x5100);
        uint16_t env = FarWord(regs.bx, 0x2C);
        // The variables end with two NULs (one zero word); the count word and the program's path follow.
        uint16_t at = 0;
        while (at < 0xFFFE && FarWord(env, at) != 0) ++at;
        if (at < 0xFFFE) {
            uint16_t path = static_cast<uint16_t>(at + 4);
            uint16_t pathLength = 0;
            while (pathLength + 2 <= length && FarByte(env, static_cast<uint16_t>(path + pathLength)) != 0)
                ++pathLength;
            if (pathLength + 2 <= length) {
                CopyFar(env, path, buffer, pathLength);
                buffer[pathLength] = '\0';
                buffer[pathLength + 1] = '\0';
                return pathLength;
            }
        }
    }
    buffer[0] = '\0';
    return 0;
}

bool RunShellCommand(View command) {
    if (command.n > kMaxShellCommandLength) return false;
    char program[kNameBufferSize];
    if (!FindComspec(program)) return false;
    uint16_t count = 0;
    if (command.n) {
        memcpy(shellTail + 1, " /C ", 4);
        memcpy(shellTail + 5, command.p, command.n);
        count = static_cast<uint16_t>(command.n + 4);
    }
    shellTail[0] = static_cast<char>(count);
    shellTail[1 + count] = '\r';
    // The default FCBs, filled from the first two words of the command, as DOS does.
    uint16_t next = ParseIntoFcb(Offset(shellTail + 1 + (command.n ? 4 : 0)), fcb1);
    ParseIntoFcb(next, fcb2);

    execBlock.tailOffset = Offset(shellTail);
    execBlock.fcb1Offset = Offset(fcb1);
    execBlock.fcb2Offset = Offset(fcb2);
    execBlock.tailSegment = execBlock.fcb1Segment = execBlock.fcb2Segment = programSegment;
    return Dos(0x4B00, Offset(&execBlock), 0, Offset(program));
}

void ExitToDos(uint8_t code) {
    Dos(static_cast<uint16_t>(0x4C00 | code));
    for (;;) {
    }
}
