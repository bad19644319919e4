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
    // The packed bytes read so far against the whole archive, without overflow; 100 once every
    // member is out (UnpackOnce then sets `inAt` past every length).
    uint32_t percent = s.reader.inAt / (s.reader.input.length / 100 + 1);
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

// One pass over the archive: 0 when every member came out, else the reason, with the member at
// fault in the entry's name (none when the archive as a whole failed).
uint8_t UnpackOnce(View archive, View folder) {
    if (!GrowArena()) return ArchiveNoMemory;
    UnpackState& s = State();
    ArchiveReader& reader = s.reader;
    ArchiveEntry& entry = s.entry;
    Text<kNameBufferSize>& target = s.target;
    SetBytes(&s, 0, sizeof s);
    if (!OpenFile(archive, kArchiveFile, FileMode::Checked)) return ArchiveUnreadable;
    reader.input = ArchiveInput{ReadArchiveFile, nullptr, FileLength(kArchiveFile)};
    reader.window = kWindow;
    uint16_t room = MemberRoom(folder);
    if (!TakeWindow()) return ArchiveNoMemory;
    // Every name is checked before anything is written: one bad name refuses the whole archive.
    if (!OpenArchive(reader) || !CheckEntries(reader, entry, room)) return reader.error;
    while (NextEntry(reader, entry, room)) {
        // The folder, a separator and the name fit: NextEntry took no longer name than `room`.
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
        if (entry.folder) continue;
        if (!CreateFile(target, kMemberFile)) return ArchiveNotMade;
        ShowUnpackProgress();
        bool whole = UnpackEntry(reader, entry, kWindow);
        // The member's own date and time, after its last byte: a write would set the clock's.
        SetFileTime(kMemberFile, entry.record.date, entry.record.time);
        // A file that did not come out whole is not left behind.
        if (!CloseFile(kMemberFile) || !whole) {
            DeleteFile(target);
            return reader.error ? reader.error : ArchiveNotWritten;
        }
    }
    if (!reader.error) {
        reader.inAt = ~0u;
        ShowUnpackProgress();
    }
    return reader.error;
}

}  // namespace

// Not inlined into the command loop: on its own it is smaller on DOS.
__attribute__((noinline)) void RunUnpack(View line) {
    View words[2];
    UnpackWords(line, words);
    View archive = words[0], folder = UnpackFolder(words[1], run.destinationPath);
    for (;;) {
        uint16_t kept = ArenaCapacity();
        uint8_t reason = UnpackOnce(archive, folder);
        CloseAllFiles();
        GiveBackWindow();
        // A refusal ends the run: its reason stays on the cleared screen above the last message.
        bool refused = reason >= kFirstRefusal;
        if (refused) ResetVideoMode();
        else
            PrintLine(Lit(""));
        if (reason) {
            PrintText(archive);
            // Without its memory the unpack area holds no member (nor any of ours).
            View member = State().entry.name;
            if (member.n && reason != ArchiveNoMemory) {
                PrintText(Lit(": "));
                PrintText(member);
            }
            PrintLine(NameAt(kReasons, reason));
        }
        // Shrinking the block cannot fail; after a refused GrowArena it is the length it was.
        ReserveArena(kept);
        if (!reason) return;
        if (refused) EndRunBelow(FinalText(Final::InvalidInstallationCommand), ExitCode::Failed);
        // The user may have changed a disk to put things right.
        AwaitReadyOrAbort();
    }
}
