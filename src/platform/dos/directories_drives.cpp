// Searches, directories and drives; every call that reaches a disk of the user's choice runs under a
// critical-error trap of its own, so a drive that is not ready gives a code instead of DOS's prompt.
#include "platform/dos/dos_call.h"
#include "platform/memory.h"

namespace {
char searchArea[43];  // the program's own disk transfer area for find-first

constexpr uint16_t kVectorOffset = 0x24 * 4;  // INT 24h in the interrupt table

// The vector that is not in the table: the trap's own while it is out, DOS's while it is in.
struct Vector {
    uint16_t offset, segment;
} kept;
bool trapInstalled;

// Exchanges the INT 24h vector in the interrupt table at 0000:0090 with the kept one, with
// interrupts off: XCHG reads and writes each word of the table in one instruction.
void SwapVector() {
    asm volatile(
        "cli\n\tmovw %w2, %%fs\n\txchgw %%fs:%c3, %w0\n\txchgw %%fs:%c3+2, %w1\n\tsti"
        : "+r"(kept.offset), "+r"(kept.segment)
        : "r"(0), "i"(kVectorOffset)
        : "memory");
}

// Find-first (AH=4Eh) into the program's own transfer area; true when something matched.
bool FindFirst(const char* name, uint16_t attributes) {
    DosDx(0x1A00, Offset(searchArea));
    return Dos(0x4E00, 0, attributes, Offset(name));
}

}  // namespace

void InstallTrap() {
    if (!trapInstalled) {
        kept = Vector{Offset(reinterpret_cast<const void*>(&CriticalErrorHandler)), programSegment};
        SwapVector();
        trapInstalled = true;
    }
    criticalErrorCell = 0;
}

void RemoveTrap() {
    if (!trapInstalled) return;
    SwapVector();
    trapInstalled = false;
}

// After a DOS call: 256 + DOS error when it failed, else the critical-error code (0: success).
uint16_t TrapResult() {
    if (Carry()) return static_cast<uint16_t>(256 + (regs.ax & 0xFF));
    return criticalErrorCell;
}

// One DOS call with a name or buffer in DX under the trap: its TrapResult.
uint16_t TrappedDx(uint16_t ax, uint16_t dx) {
    InstallTrap();
    DosDx(ax, dx);
    uint16_t result = TrapResult();
    RemoveTrap();
    return result;
}

// Making and entering the destination run under the trap too: DOS's own prompt (Abort, Retry,
// Fail) would be written over the installation screen, and Abort would end the run unseen.
bool PathCall(uint16_t ax, View path) {
    char name[kNameBufferSize];
    return ToDosName(path, name) && TrappedDx(ax, Offset(name)) == 0;
}

BEFORE_COMMANDS bool FileExists(View name) {
    char dosName[kNameBufferSize];
    if (!ToDosName(name, dosName)) return false;
    return FindFirst(dosName, 0x27);
}

void MakeDirectory(View path) { PathCall(0x3900, path); }
bool DeleteFile(View name) { return PathCall(0x4100, name); }
BEFORE_COMMANDS bool ChangeDirectory(View path) { return PathCall(0x3B00, path); }
// Under the trap: the buffers it writes out may belong to a disk that has left its drive.
void ResetDisks() { TrappedDx(0x0D00, 0); }

BEFORE_COMMANDS DriveKind DriveKindOf(uint16_t drive) {
    Dos(0x4408, drive);
    // AX 0 removable, 15 invalid drive (with carry), anything else a fixed disk.
    if (regs.ax == 15) return DriveKind::Invalid;
    return regs.ax == 0 ? DriveKind::Removable : DriveKind::Fixed;
}

BEFORE_COMMANDS uint16_t DriveInfo(uint16_t drive, Edit directory, uint32_t& freeBytes, uint32_t& totalBytes) {
    if (*directory.n < 64) return 256 + 15;  // no room for the directory DOS writes
    InstallTrap();
    regs.si = Offset(directory.p);
    DosDx(0x4700, drive);
    uint16_t error = TrapResult();
    if (!error) {
        DosDx(0x3600, drive);
        if (regs.ax == 0xFFFF) {
            error = 15;
        } else {
            uint32_t cluster = static_cast<uint32_t>(regs.ax) * regs.cx;
            freeBytes = cluster * regs.bx;
            totalBytes = cluster * regs.dx;
        }
    }
    RemoveTrap();
    return error;
}

BEFORE_COMMANDS uint16_t ProbeDirectory(View path) {
    char name[kNameBufferSize];
    if (!ToDosName(path, name)) return 256 + 3;  // as DOS answers a path it cannot follow
    DosDx(0x1A00, Offset(searchArea));
    regs.cx = 0x10;  // directories as well as ordinary files
    uint16_t result = TrappedDx(0x4E00, Offset(name));
    if (!result) result = (searchArea[0x15] & 0x10) ? 0 : 258;
    return result;
}

bool VolumeLabel(uint16_t drive, Edit label) {
    static char pattern[] = "@:\\*.*";  // the drive's letter put in front at each call
    pattern[0] = static_cast<char>('@' + drive);
    DosDx(0x1A00, Offset(searchArea));
    regs.cx = 0x08;  // the volume label only
    *label.n = 0;
    uint16_t result = TrappedDx(0x4E00, Offset(pattern));
    // No more files (18) or file not found (2): the disk was read and holds no label. An empty
    // drive or no such drive gives path not found (3), a failing one its critical error.
    if (result) return (result | 16) == 256 + 18;
    // Some DOS versions give ordinary entries too: only one with the label's attribute counts.
    if (searchArea[0x15] & 0x08)
        for (const char* c = searchArea + 0x1E; *c && *label.n < label.cap; ++c)
            if (*c != '.') label.p[(*label.n)++] = *c;
    return true;
}
