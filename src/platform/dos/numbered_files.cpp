// Numbered files 1 to 15 on DOS handles: open, read by lines, read and write by position, close.
#include "platform/dos/dos_call.h"
#include "platform/memory.h"

namespace {
struct NumberedFile {
    uint16_t handle;
    bool open;
    bool readFailed;  // a line read met an error, which looked like the end of the file
    bool checked;     // opened Checked or made by CreateFile: reads and writes under the trap
};
NumberedFile files[kMaxFileNumber + 1];  // slot 0 unused

constexpr char kCtrlZ = 0x1A;

NumberedFile* OpenNumber(uint8_t number) {
    if (number < 1 || number > kMaxFileNumber || !files[number].open) return nullptr;
    return &files[number];
}

// Every DOS call on a file's handle goes through here, CX and DX as the caller set them: for a
// checked file under the trap, so that no call on it (a seek or a close as much as a read) meets
// DOS's prompt when its disk fails or leaves the drive. True when it succeeded.
bool FileCall(const NumberedFile* file, uint16_t ax) {
    if (file->checked) InstallTrap();
    bool done = Dos(ax, file->handle);
    if (file->checked) {
        done = TrapResult() == 0;
        RemoveTrap();
    }
    return done;
}

// INT 21h AH=42h: AL = method, CX:DX = offset; the new position, or -1 on error.
int32_t Seek(const NumberedFile* file, uint8_t method, int32_t offset) {
    regs.cx = static_cast<uint16_t>(static_cast<uint32_t>(offset) >> 16);
    regs.dx = static_cast<uint16_t>(offset);
    if (!FileCall(file, static_cast<uint16_t>(0x4200 | method))) return -1;
    return static_cast<int32_t>(static_cast<uint32_t>(regs.dx) << 16 | regs.ax);
}

// INT 21h AH=3Fh (read) or 40h (write); bytes moved, 0 on error.
uint16_t Transfer(uint8_t function, const NumberedFile* file, const char* buffer, uint16_t count) {
    regs.cx = count;
    regs.dx = Offset(buffer);
    return FileCall(file, static_cast<uint16_t>(function << 8)) ? regs.ax : 0;
}

// One byte of a line read; false at the end of the file and on an error, which is noted.
bool ReadByte(NumberedFile* file, char& c) {
    regs.cx = 1;
    regs.dx = Offset(&c);
    if (!FileCall(file, 0x3F00)) {
        file->readFailed = true;
        return false;
    }
    return regs.ax == 1;
}

// Seeks to a 1-based position; positions below 1 (or beyond the signed range) are refused.
NumberedFile* At(uint8_t number, uint32_t position) {
    NumberedFile* file = OpenNumber(number);
    if (!file || position < 1 || position > 0x7FFFFFFFu) return nullptr;
    if (Seek(file, 0, static_cast<int32_t>(position - 1)) < 0) return nullptr;
    return file;
}
}  // namespace

bool OpenFile(View name, uint8_t number, FileMode mode) {
    if (number < 1 || number > kMaxFileNumber || files[number].open) return false;
    char dosName[kNameBufferSize];
    if (!ToDosName(name, dosName)) return false;
    bool direct = mode == FileMode::Direct, checked = mode == FileMode::Checked;
    bool opened;
    if (checked) {
        opened = TrappedDx(0x3D00, Offset(dosName)) == 0;
    } else {
        opened = DosDx(direct ? 0x3D02 : 0x3D00, Offset(dosName));
        if (!opened && direct && regs.ax == 2) opened = Dos(0x3C00, 0, 0x20, Offset(dosName));  // archive
    }
    if (!opened) return false;
    files[number] = NumberedFile{regs.ax, true, false, checked};
    return true;
}

bool CreateFile(View name, uint8_t number) {
    char dosName[kNameBufferSize];
    if (number < 1 || number > kMaxFileNumber || files[number].open || !ToDosName(name, dosName)) return false;
    regs.cx = 0x20;  // the archive attribute
    if (TrappedDx(0x3C00, Offset(dosName))) return false;
    files[number] = NumberedFile{regs.ax, true, false, true};
    return true;
}

void SetFileTime(uint8_t number, uint16_t date, uint16_t time) {
    NumberedFile* file = OpenNumber(number);
    if (!file) return;
    regs.cx = time;
    regs.dx = date;
    FileCall(file, 0x5701);
}

bool CloseFile(uint8_t number) {
    NumberedFile* file = OpenNumber(number);
    if (!file) return false;
    file->open = false;
    return FileCall(file, 0x3E00);  // the close reads neither CX nor DX
}

bool AtEndOfFile(uint8_t number) {
    NumberedFile* file = OpenNumber(number);
    if (!file) return true;
    char c = 0;
    if (!ReadByte(file, c) || c == kCtrlZ) return true;
    Seek(file, 1, -1);
    return false;
}

LineResult ReadLine(uint8_t number, Edit line) {
    *line.n = 0;
    NumberedFile* file = OpenNumber(number);
    bool tooLong = false;
    char c;
    // Byte by byte: DOS buffers the sectors, and no look-ahead has to be given back.
    while (file && ReadByte(file, c)) {
        if (c == kCtrlZ) {
            Seek(file, 1, -1);  // left for AtEndOfFile
            break;
        }
        if (c == '\r') {
            // An LF right behind the CR belongs to the line end.
            if (ReadByte(file, c) && c != '\n') Seek(file, 1, -1);
            break;
        }
        if (!tooLong && !AppendChar(line, c)) tooLong = true;
    }
    return tooLong ? LineResult::TooLong : LineResult::Ok;
}

bool ReadFailed(uint8_t number) {
    NumberedFile* file = OpenNumber(number);
    return file && file->readFailed;
}

uint32_t FileLength(uint8_t number) {
    NumberedFile* file = OpenNumber(number);
    if (!file) return 0;
    int32_t here = Seek(file, 1, 0);
    if (here < 0) return 0;
    int32_t end = Seek(file, 2, 0);
    if (Seek(file, 0, here) < 0 || end < 0) return 0;
    return static_cast<uint32_t>(end);
}

uint16_t ReadAt(uint8_t number, uint32_t position, char* buffer, uint16_t count) {
    NumberedFile* file = At(number, position);
    return file && count ? Transfer(0x3F, file, buffer, count) : 0;
}

uint16_t WriteAt(uint8_t number, uint32_t position, const char* buffer, uint16_t count) {
    NumberedFile* file = At(number, position);
    return file && count ? Transfer(0x40, file, buffer, count) : 0;
}

bool TruncateAt(uint8_t number, uint32_t position) {
    NumberedFile* file = At(number, position);
    if (!file) return false;
    regs.cx = 0;
    return FileCall(file, 0x4000);  // a write of 0 bytes sets the file's end here
}

uint16_t WriteWindow(uint8_t number, uint16_t count) {
    NumberedFile* file = OpenNumber(number);
    if (!file || !count) return 0;
    // DOS writes straight from the window: DS:DX = its block:0.
    callSegment = windowSegment | kDsIsEs;
    uint16_t done = Transfer(0x40, file, nullptr, count);
    callSegment = 0;
    return done;
}

void CloseAllFiles() {
    for (uint8_t number = 1; number <= kMaxFileNumber; ++number) {
        if (!files[number].open) continue;
        FileCall(&files[number], 0x3E00);
        files[number].open = false;
    }
}
