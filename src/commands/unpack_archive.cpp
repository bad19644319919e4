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

static_assert(kMaxDosNameLength == kMaxNameLength, "the name rule and the platform agree");
// The default folder leaves room for a separator and a one-letter member, as UnpackWords has the
// folder named on the line do.
static_assert(kPathFieldLength + 2 <= kMaxNameLength, "the destination folder leaves room for a member");

namespace {

constexpr uint8_t kArchiveFile = 1, kMemberFile = 2;

// Why a file failed, beyond the reader's own reasons (ArchiveError), as the message says it.
constexpr uint8_t kNotMade = ArchiveNotWritten + 1, kNoMemory = kNotMade + 1;
constexpr View kReasons = kUnpackReasons;
static_assert(NameCount(kReasons) == kNoMemory + 1, "one text for every reason");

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

View atFault;  // the file a failure names: the archive, or the member's target once it is made

uint16_t ReadArchive(void*, uint32_t offset, uint8_t* buffer, uint16_t count) {
    return ReadAt(kArchiveFile, offset + 1, reinterpret_cast<char*>(buffer), count);
}

// "NNN% name" at the start of the cursor's row, blanks behind it over a longer name before.
void ShowUnpackProgress() {
    UnpackState& s = State();
    char (&line)[sizeof s.progress] = s.progress;
    SetBytes(line, ' ', sizeof line);
    // Below 100: the packed bytes read so far against the whole archive, without overflow.
    PutRightAligned(line + 4, s.reader.inAt / (s.reader.input.length / 100 + 1));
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

// One pass over the archive: 0 when every member came out, else the reason, with the file at
// fault in `atFault` (the archive, or the member being written).
uint8_t UnpackOnce(View archive, View folder) {
    atFault = archive;
    if (!GrowArena()) return kNoMemory;
    UnpackState& s = State();
    ArchiveReader& reader = s.reader;
    ArchiveEntry& entry = s.entry;
    Text<kNameBufferSize>& target = s.target;
    SetBytes(&reader, 0, sizeof reader);
    if (!OpenFile(archive, kArchiveFile, FileMode::Checked)) return ArchiveUnreadable;
    reader.input = ArchiveInput{ReadArchive, nullptr, FileLength(kArchiveFile)};
    uint16_t room = static_cast<uint16_t>(kMaxNameLength - folder.n - 1);
    // Every name is checked before anything is written: one bad name refuses the whole archive.
    if (!OpenArchive(reader) || !CheckEntries(reader, entry, room)) return reader.error;
    if (!TakeWindow()) return kNoMemory;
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
        atFault = target;
        if (!CreateFile(target, kMemberFile)) return kNotMade;
        ShowUnpackProgress();
        bool whole = UnpackEntry(reader, entry, kWindow);
        // A file that did not come out whole is not left behind.
        if (!CloseFile(kMemberFile) || !whole) {
            DeleteFile(target);
            return reader.error ? reader.error : ArchiveNotWritten;
        }
    }
    return reader.error;
}

}  // namespace

// Not inlined into the command loop: on its own it is smaller on DOS.
__attribute__((noinline)) void RunUnpack(View line) {
    View words[2];
    UnpackWords(line, words);
    View archive = words[0], folder = words[1];
    if (!folder.n) folder = DestinationFolder(run.destinationPath);
    for (;;) {
        uint16_t kept = ArenaCapacity();
        uint8_t reason = UnpackOnce(archive, folder);
        CloseAllFiles();
        GiveBackWindow();
        PrintLine(Lit(""));
        if (reason) {
            PrintText(atFault);
            PrintLine(NameAt(kReasons, reason));
        }
        // Shrinking the block cannot fail; after a refused GrowArena it is the length it was.
        ReserveArena(kept);
        if (!reason) return;
        // The user may have changed a disk to put things right.
        AwaitReadyOrAbort();
    }
}
