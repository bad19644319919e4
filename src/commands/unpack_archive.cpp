// UNPACK archive [folder]: the installer unpacks a ZIP archive itself, every member checked, with
// its progress on the command output's rows and, when a file fails, a message and Enter to retry.
#include "commands/command_runner.h"
#include "commands/insert_disk.h"
#include "commands/unpack_archive.h"
#include "core/archive_lines.h"
#include "core/archive_reader.h"
#include "core/bytes.h"
#include "core/dos_names.h"
#include "core/path_rules.h"
#include "platform/console.h"
#include "platform/dos_services.h"
#include "platform/memory.h"
#include "run/end_run.h"
#include "run/run_state.h"
#include "run/wait_key.h"

// The default folder leaves room for a separator and a one-letter member, as UnpackWords has the
// folder named on the line do.
static_assert(kPathFieldLength + 2 <= kMaxDosNameLength, "the destination folder leaves room for a member");

namespace {

constexpr uint8_t kArchiveFile = 1, kMemberFile = 2;

constexpr View kReasons = kUnpackReasons;
static_assert(NameCount(kReasons) == ArchiveTooMany + 1, "one text for every reason");
static_assert(kMaxArchivePaths == 3072, "the message names the limit");

// The buffers of one UNPACK line, in the unpack area: the program's memory only while the line
// runs (GrowArena), given back before anything else runs (ReserveArena).
struct UnpackState {
    ArchiveReader reader;
    ArchiveEntry entry;
    Text<kNameBufferSize> target;  // the member's DOS name: folder, backslash, member
    char progress[4 + 2 + kMaxMemberName + 8];  // the progress line, see ShowUnpackProgress
    // The archive file read now: the archive itself, or the part of a split archive, its name the
    // archive's with the extension's last two letters the part's number (NAME.Z01, ...; the last
    // part is NAME.ZIP). Its bytes lie from partBase to partEnd in the stream of all the parts.
    View archive;
    Text<kNameBufferSize> part;
    uint8_t partNumber;  // 0: an archive on one disk
    bool lastPart, writing;  // the part is NAME.ZIP; a member's file is open and not yet whole
    uint32_t partBase, partEnd;
    uint16_t kept;  // the arena's length before the line took the unpack area
};
static_assert(sizeof(UnpackState) <= kUnpackAreaBytes, "the buffers fit the unpack area");
// At an address fixed by the link: every field is reached as a variable in BSS would be.
UnpackState& State() { return *reinterpret_cast<UnpackState*>(unpackArea); }

// The reader's positioned reads of the archive file.
uint16_t ReadArchiveFile(void*, uint32_t offset, uint8_t* buffer, uint16_t count) {
    return ReadAt(kArchiveFile, offset + 1, reinterpret_cast<char*>(buffer), count);
}

// "NNN% name" at the start of the cursor's row, blanks behind it over a longer name before.
void ShowUnpackProgress() {
    UnpackState& s = State();
    char (&line)[sizeof s.progress] = s.progress;
    SetBytes(line, ' ', sizeof line);
    // The packed bytes read so far against the archive (a split one's up to the end of the part
    // in the drive), without overflow; 100 once every member is out (UnpackOnce then sets `inAt`
    // past every length).
    uint32_t percent = s.reader.inAt / (s.partEnd / 100 + 1);
    PutRightAligned(line + 4, percent < 100 ? percent : 100);
    line[4] = '%';
    Put(line + 6, s.entry.name);
    line[sizeof line - 1] = '\r';
    PrintText(View{line, sizeof line});
}

bool FlushWindow(uint16_t count) {
    if (WriteWindow(kMemberFile, count) != count) return false;
    ShowUnpackProgress();
    return true;
}

constexpr WindowOps kWindow{WriteToWindow, ReadWindow, FlushWindow};

// A member's file that did not come out whole is not left behind: at a failure, and at Escape
// while a part is asked for in the middle of it.
void RemoveUnfinished() {
    UnpackState& s = State();
    if (!s.writing) return;
    s.writing = false;
    CloseFile(kMemberFile);
    DeleteFile(s.target);
}

// The part's name for `partNumber`: its two digits, which it returns.
char* NamePart() {
    UnpackState& s = State();
    char* extension = s.part.p + s.part.n - 3;
    NamePartExtension(extension, s.partNumber);
    return extension + 1;
}

// Escape at a prompt of a split archive: the unfinished member removed, the memory of the line
// given back, the run ended.
[[noreturn]] void AbortUnpack() {
    RemoveUnfinished();
    CloseAllFiles();
    GiveBackWindow();
    ReserveArena(State().kept);
    EndRun(Final::InstallationAborted);
}

// Part `partNumber` open as the archive file, from `partBase` on in the stream: NAME.Znn, or the
// last part NAME.ZIP (its end record, where it ends the file, of this part's number), on the disk
// in the source drive; otherwise that disk is asked for until it is there.
void OpenPart() {
    UnpackState& s = State();
    CloseFile(kArchiveFile);
    char* digits = NamePart();
    for (bool asked = false;; asked = true) {
        s.lastPart = !OpenFile(s.part, kArchiveFile, FileMode::Checked);
        if (!s.lastPart || OpenFile(s.archive, kArchiveFile, FileMode::Checked)) {
            uint32_t length = FileLength(kArchiveFile);
            s.partEnd = s.partBase + length;
            ZipEndRecord end;
            if (!s.lastPart ||
                ReadAt(kArchiveFile, length - uint32_t{sizeof end} + 1, reinterpret_cast<char*>(&end), sizeof end) !=
                    sizeof end ||
                TakenForPart(end, s.partNumber))
                return;
            // The last part, but of another number (its end record where it ends the file): the
            // wrong disk.
            CloseFile(kArchiveFile);
        }
        if (asked) {
            Text<kMaxLabelLength + 1> name;
            SayDiskFound(DiskInSourceDrive(name));
        }
        PrintText(Lit("Insert disk "));
        PrintText(View{digits + (digits[0] == '0'), static_cast<uint16_t>(1 + (digits[0] != '0'))});
        PrintText(Lit(" of "));
        PrintLine(s.archive);
        if (!AwaitReady()) AbortUnpack();
    }
}

// A split archive's reads: its parts one after the other as one stream, the next part asked for
// when a read reaches the end of one; the last part has none behind it.
uint16_t ReadParts(void*, uint32_t offset, uint8_t* buffer, uint16_t count) {
    UnpackState& s = State();
    uint16_t done = 0;
    while (done < count && offset >= s.partBase) {
        if (offset >= s.partEnd) {
            if (s.lastPart || s.partNumber == kMaxSplitParts) break;
            s.partBase = s.partEnd;
            ++s.partNumber;
            OpenPart();
            continue;
        }
        uint16_t piece = static_cast<uint16_t>(count - done);
        if (piece > s.partEnd - offset) piece = static_cast<uint16_t>(s.partEnd - offset);
        uint16_t read = ReadAt(kArchiveFile, offset - s.partBase + 1, reinterpret_cast<char*>(buffer + done), piece);
        done = static_cast<uint16_t>(done + read);
        offset += read;
        if (read != piece) break;
    }
    return done;
}

// The member in the entry, into the folder: 0 when it came out whole (a folder made), else the
// reason, its file removed.
uint8_t WriteMember(View folder) {
    UnpackState& s = State();
    ArchiveReader& reader = s.reader;
    ArchiveEntry& entry = s.entry;
    Text<kNameBufferSize>& target = s.target;
    // The folder, a separator and the name fit: NextEntry took no longer name than the room.
    char* end = Put(target.p, folder);
    *end = '/';
    end = Put(end + 1, entry.name);
    target.n = static_cast<uint16_t>(end - target.p);
    UpperCase(target.p, target.n);
    // Every folder the name passes through, from the first level down; those there already
    // just fail.
    for (uint16_t n = 0; n < target.n; ++n) {
        if (target.p[n] == '/') target.p[n] = '\\';
        if (n && target.p[n] == '\\') MakeDirectory(View{target.p, n});
    }
    if (entry.folder) return 0;
    if (!CreateFile(target, kMemberFile)) return ArchiveNotMade;
    s.writing = true;
    ShowUnpackProgress();
    bool whole = UnpackEntry(reader, entry, kWindow);
    // The member's own date and time, after its last byte: a write would set the clock's.
    SetFileTime(kMemberFile, entry.record.date, entry.record.time);
    s.writing = false;
    if (!CloseFile(kMemberFile) || !whole) {
        DeleteFile(target);
        return reader.error ? reader.error : ArchiveNotWritten;
    }
    return 0;
}

// The blank line under the progress, then the file at fault, the member (when it concerns one)
// and why; a refusal clears the screen first: its reason stays there above the last message.
void SayWhy(View archive, uint8_t reason) {
    if (reason >= kFirstRefusal) ResetVideoMode();
    else
        PrintLine(Lit(""));
    if (!reason) return;
    // Without its memory the unpack area holds no member (nor any of ours).
    UnpackState& s = State();
    bool held = reason != ArchiveNoMemory;
    PrintText(held && s.partNumber && !s.lastPart ? View(s.part) : archive);
    View member = s.entry.name;
    if (member.n && held) {
        PrintText(Lit(": "));
        PrintText(member);
    }
    PrintLine(NameAt(kReasons, reason));
}

// A split archive from its first part on, in disk order, member after member: a member that
// fails where a disk put right may mend it is said, and after Enter read again from its local
// header, its part asked for again when it began on another disk. 0 when every member came out
// and the central directory agrees with them; else the refusal.
uint8_t UnpackParts(View folder, uint16_t room) {
    UnpackState& s = State();
    ArchiveReader& reader = s.reader;
    ArchiveEntry& entry = s.entry;
    reader.input = ArchiveInput{ReadParts, nullptr, ~0u};
    s.partNumber = 1;
    s.partEnd = FileLength(kArchiveFile);
    if (!StartParts(reader)) return reader.error;
    for (;;) {
        uint32_t at = reader.nextEntry, base = s.partBase;
        uint8_t number = s.partNumber, reason;
        if (NextPartMember(reader, entry, room)) {
            reason = WriteMember(folder);
            if (!reason) {
                PartMemberDone(reader, entry);
                continue;
            }
        } else if (!(reason = reader.error)) {
            if (CheckPartDirectory(reader, entry, static_cast<uint16_t>(number - 1))) return 0;
            reason = reader.error;
        }
        if (reason >= kFirstRefusal) return reason;
        SayWhy(s.archive, reason);
        if (!AwaitReady()) AbortUnpack();
        reader.error = ArchiveOk;
        reader.nextEntry = at;
        s.partBase = base;
        s.partNumber = number;
        OpenPart();
    }
}

// One pass over the archive: 0 when every member came out, else the reason, with the member at
// fault in the entry's name (none when the archive as a whole failed).
uint8_t UnpackOnce(View archive, View folder, uint16_t kept) {
    if (!GrowArena()) return ArchiveNoMemory;
    UnpackState& s = State();
    ArchiveReader& reader = s.reader;
    ArchiveEntry& entry = s.entry;
    SetBytes(&s, 0, sizeof s);
    s.kept = kept;
    s.archive = archive;
    uint16_t room = MemberRoom(folder);
    reader.window = kWindow;
    // NAME.Z01 on the disk: the first part of a split archive (its last part NAME.ZIP may be on
    // the disk too, or on a later one).
    Put(s.part.p, archive);
    s.part.n = archive.n;
    s.partNumber = 1;
    NamePart();
    uint8_t reason = 0;
    if (OpenFile(s.part, kArchiveFile, FileMode::Checked)) {
        if (!TakeWindow(true)) return ArchiveNoMemory;
        reason = UnpackParts(folder, room);
    } else {
        s.partNumber = 0;
        if (!OpenFile(archive, kArchiveFile, FileMode::Checked)) return ArchiveUnreadable;
        s.partEnd = FileLength(kArchiveFile);
        reader.input = ArchiveInput{ReadArchiveFile, nullptr, s.partEnd};
        if (!TakeWindow(false)) return ArchiveNoMemory;
        // Every name is checked before anything is written: one bad name refuses the whole archive.
        if (!OpenArchive(reader) || !CheckEntries(reader, entry, room)) return reader.error;
        while (!reason && NextEntry(reader, entry, room)) reason = WriteMember(folder);
        if (!reason) reason = reader.error;
    }
    if (!reason) {
        reader.inAt = ~0u;
        ShowUnpackProgress();
    }
    return reason;
}

}  // namespace

// Not inlined into the command loop: on its own it is smaller on DOS.
__attribute__((noinline)) void RunUnpack(View line) {
    View words[2];
    UnpackWords(line, words);
    View archive = words[0], folder = UnpackFolder(words[1], run.destinationPath);
    for (;;) {
        uint16_t kept = ArenaCapacity();
        uint8_t reason = UnpackOnce(archive, folder, kept);
        CloseAllFiles();
        GiveBackWindow();
        SayWhy(archive, reason);
        // Shrinking the block cannot fail; after a refused GrowArena it is the length it was.
        ReserveArena(kept);
        if (!reason) return;
        if (reason >= kFirstRefusal) EndRunBelow(FinalText(Final::InvalidInstallationCommand), ExitCode::Failed);
        // The user may have changed a disk to put things right.
        AwaitReadyOrAbort();
    }
}
