// Numbered files on the simulated PC: host files read and written in place, with the DOS
// file pointer, the line rules, short transfers from the fault countdowns and full disks.
#include <algorithm>

#include "platform/dos_services.h"
#include "platform/sim/sim_internal.h"

namespace fs = std::filesystem;

// Keeps a table of numbered files in simRun.files, where a slot ties a number to a host path, a
// read handle and a 0-based file pointer. OpenFile and CreateFile fill a slot, the calls that take
// only a number find it through Open, and CloseFile or CloseAllFiles empties it. Reads go through
// the handle, while sizes, writes and length changes go through the path. Whatever changes a
// file's length must also adjust the drive's freeBytes. Positions passed in are 1-based, so
// position 1 is offset 0.
constexpr char kCtrlZ = 0x1A;

// The range test comes before the array access. Callers turn the null for a bad or closed number
// into their own failure result.
static SimOpenFile* Open(uint8_t number) {
    if (number < 1 || number > kMaxFileNumber || !simRun.files[number].open) return nullptr;
    return &simRun.files[number];
}

uint32_t SimFilePosition(uint8_t number) {
    SimOpenFile* file = Open(number);
    return file ? file->offset + 1 : 0;
}

bool OpenFile(View name, uint8_t number, FileMode mode) {
    if (number < 1 || number > kMaxFileNumber || simRun.files[number].open) return false;
    if (name.n >= kNameBufferSize || SimFault(sim.failOpenAfter)) return false;
    SimName dos;
    // SimTouchDisk stands last because it can mark the disk damaged; a name refused by an earlier
    // test leaves the drive untouched.
    if (!SimResolve(sim, SimString(name), dos) || dos.wildcards || dos.trailingBackslash ||
        dos.parts.empty() || !dos.drive->ready || !SimTouchDisk(*SimDriveOf(dos.letter)))
        return false;
    fs::path path = SimHostPathOf(dos, dos.parts.size());
    SimHostKind kind = SimHostKindOf(path);
    if (kind == SimHostKind::Directory) return false;
    if (kind != SimHostKind::File) {
        // Direct creates a missing file; Input and Checked never do.
        if (mode != FileMode::Direct || dos.drive->writeProtected ||
            SimHostKindOf(path.parent_path()) != SimHostKind::Directory || !SimHostCreateFile(path))
            return false;
    }
    int hostFile = SimHostOpen(path);
    if (hostFile < 0) return false;
    simRun.files[number] = SimOpenFile{true, mode, dos.letter, path, 0, false, hostFile};
    return true;
}

bool AtEndOfFile(uint8_t number) {
    SimOpenFile* file = Open(number);
    if (!file) return true;
    // A failed read is reported as the end, so a loop that reads until the end stops; ReadFailed
    // tells the two apart. ReadLine draws on the same countdown, so calls of both count towards
    // it.
    if (SimFault(sim.failLineReadAfter)) return file->readFailed = true;
    char next;
    if (SimHostRead(file->hostFile, file->offset, &next, 1) == 0) return true;
    if (next == kCtrlZ) {
        ++file->offset;  // the ^Z is consumed
        return true;
    }
    return false;
}

LineResult ReadLine(uint8_t number, Edit line) {
    *line.n = 0;
    SimOpenFile* file = Open(number);
    if (!file) return LineResult::Ok;
    // The result is still Ok, with an empty line; only ReadFailed shows the failure.
    if (SimFault(sim.failLineReadAfter)) {
        file->readFailed = true;
        return LineResult::Ok;
    }
    std::string text;
    uint64_t at = file->offset;
    char chunk[512];
    // Gathers the line in chunks until a CR, a ^Z or the end of the file. A 600-character line
    // takes 512 characters in the first pass and 88 in the second. A last line without a CR is
    // returned like the others.
    for (bool ended = false; !ended;) {
        size_t got = SimHostRead(file->hostFile, at, chunk, sizeof chunk);
        if (got == 0) break;
        size_t i = 0;
        while (i < got && chunk[i] != '\r' && chunk[i] != kCtrlZ) ++i;  // a lone LF is part of the line
        text.append(chunk, i);
        at += i;
        if (i == got) continue;
        ended = true;
        if (chunk[i] == kCtrlZ) break;  // left for AtEndOfFile
        ++at;
        char next;
        // The LF is fetched by a read of its own, as the CR may be the last byte of the chunk.
        // With "AB\r\nC" from offset 0, the pointer ends at 4, on the C.
        if (SimHostRead(file->hostFile, at, &next, 1) == 1 && next == '\n') ++at;
    }
    file->offset = static_cast<uint32_t>(std::max<uint64_t>(at, file->offset));
    if (text.size() > line.cap) return LineResult::TooLong;  // consumed whole, nothing kept
    (void)Assign(line, View{text.data(), static_cast<uint16_t>(text.size())});  // fits: tested above
    return LineResult::Ok;
}

// The flag stays set through later successful reads, until the slot is reset.
bool ReadFailed(uint8_t number) {
    SimOpenFile* file = Open(number);
    return file && file->readFailed;
}

uint32_t FileLength(uint8_t number) {
    SimOpenFile* file = Open(number);
    return file ? SimHostSize(file->path) : 0;
}

uint16_t ReadAt(uint8_t number, uint32_t position, char* buffer, uint16_t count) {
    SimOpenFile* file = Open(number);
    if (!file || !count) return 0;  // as on DOS: nothing asked, no DOS call (and no fault spent)
    uint32_t offset = position - 1;  // position 0 seeks to 4 GB - 1: nothing there
    uint16_t want = SimFault(sim.failReadAfter) ? std::min(count, sim.shortBytes) : count;
    uint16_t got = static_cast<uint16_t>(SimHostRead(file->hostFile, offset, buffer, want));
    // The pointer follows the bytes really read, so after a short read it stands just behind the
    // last one delivered.
    file->offset = offset + got;
    return got;
}

// Sets the file to `size` bytes, growing it only as far as the drive's free bytes allow.
static bool Resize(SimDrive& drive, const fs::path& path, uint32_t size) {
    // Only the difference in length is charged: growing from 100 to 150 bytes takes 50 free bytes,
    // and cutting back returns them. freeBytes changes only after the host resize has succeeded.
    uint32_t old = SimHostSize(path);
    if (size > old && size - old > drive.freeBytes) return false;
    if (!SimHostResize(path, size)) return false;
    drive.freeBytes = size > old ? drive.freeBytes - (size - old) : drive.freeBytes + (old - size);
    return true;
}

uint16_t WriteAt(uint8_t number, uint32_t position, const char* buffer, uint16_t count) {
    SimOpenFile* file = Open(number);
    SimDrive* drive = file ? SimDriveOf(file->drive) : nullptr;
    if (!file || !drive || file->mode != FileMode::Direct || drive->writeProtected || !drive->ready) return 0;
    uint32_t offset = position - 1;
    if (count == 0) {  // DOS: a write of nothing sets the file's end there
        if (Resize(*drive, file->path, offset)) file->offset = offset;
        return 0;
    }
    uint16_t want = SimFault(sim.failWriteAfter) ? std::min(count, sim.shortBytes) : count;
    uint32_t size = SimHostSize(file->path);
    // Added in 64 bits, so an offset near 4 GB cannot wrap round and look like a small end.
    uint64_t end = static_cast<uint64_t>(offset) + want;
    if (end > size && end - size > drive->freeBytes) {
        // The disk fills up: only what fits is written.
        uint64_t room = static_cast<uint64_t>(size) + drive->freeBytes;
        // With size 100, 20 bytes free, offset 90 and 50 bytes wanted, room is 120, so 30 bytes
        // are written. An offset at or beyond room leaves nothing to write.
        want = room > offset ? static_cast<uint16_t>(room - offset) : 0;
        end = static_cast<uint64_t>(offset) + want;
    }
    if (want == 0) return 0;
    // The file grows before the write, because SimHostWrite works on bytes that exist. A gap
    // between the old end and the offset is filled with zeros and charged too.
    if (end > size && !Resize(*drive, file->path, static_cast<uint32_t>(end))) return 0;
    if (!SimHostWrite(file->path, offset, buffer, want)) return 0;
    file->offset = static_cast<uint32_t>(end);
    return want;
}

// Keeps the bytes before the position: 11 leaves 10 bytes, 1 empties the file. A position past the
// end grows it, if the drive has room.
bool TruncateAt(uint8_t number, uint32_t position) {
    SimOpenFile* file = Open(number);
    SimDrive* drive = file ? SimDriveOf(file->drive) : nullptr;
    if (!file || !drive || file->mode != FileMode::Direct || drive->writeProtected || !drive->ready) return false;
    if (!Resize(*drive, file->path, position - 1)) return false;
    file->offset = position - 1;
    return true;
}

bool CreateFile(View name, uint8_t number) {
    if (number < 1 || number > kMaxFileNumber || simRun.files[number].open) return false;
    SimName dos;
    if (name.n >= kNameBufferSize || SimFault(sim.failCreateAfter) || !SimResolve(sim, SimString(name), dos) ||
        dos.wildcards || dos.trailingBackslash || dos.parts.empty() || !dos.drive->ready ||
        dos.drive->writeProtected || !SimTouchDisk(*SimDriveOf(dos.letter)))
        return false;
    fs::path path = SimHostPathOf(dos, dos.parts.size());
    if (SimHostKindOf(path.parent_path()) != SimHostKind::Directory || SimHostKindOf(path) == SimHostKind::Directory)
        return false;
    SimDrive& drive = *SimDriveOf(dos.letter);
    drive.freeBytes += SimHostSize(path);  // cut to nothing: its bytes are free again
    // Times are stored by path, so one left from an earlier file of this name would pass to the
    // new file.
    sim.fileTimes.erase(path);
    if (!SimHostCreateFile(path)) return false;
    int hostFile = SimHostOpen(path);
    if (hostFile < 0) return false;
    simRun.files[number] = SimOpenFile{true, FileMode::Direct, dos.letter, path, 0, false, hostFile};
    return true;
}

void SetFileTime(uint8_t number, uint16_t date, uint16_t time) {
    SimOpenFile* file = Open(number);
    // The date takes the high 16 bits and the time the low 16. The entry outlives CloseFile, which
    // leaves fileTimes alone.
    if (file) sim.fileTimes[file->path] = static_cast<uint32_t>(date) << 16 | time;
}

bool CloseFile(uint8_t number) {
    SimOpenFile* file = Open(number);
    if (!file) return false;
    SimHostClose(file->hostFile);
    *file = SimOpenFile{};
    return true;
}

bool DeleteFile(View name) {
    SimName dos;
    if (name.n >= kNameBufferSize || !SimResolve(sim, SimString(name), dos) || dos.wildcards || dos.parts.empty() ||
        !dos.drive->ready || dos.drive->writeProtected || !SimTouchDisk(*SimDriveOf(dos.letter)))
        return false;
    fs::path path = SimHostPathOf(dos, dos.parts.size());
    // Taken before the removal, since a missing file has size 0 and nothing would be given back.
    uint32_t size = SimHostSize(path);
    if (!SimHostRemove(path)) return false;
    sim.fileTimes.erase(path);
    SimDriveOf(dos.letter)->freeBytes += size;
    return true;
}

void CloseAllFiles() {
    for (SimOpenFile& file : simRun.files) {
        if (!file.open) continue;  // only OpenFile fills an entry, and only when it opens
        if (file.hostFile >= 0) SimHostClose(file.hostFile);
        file = SimOpenFile{};
    }
}
