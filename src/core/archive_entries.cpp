// The archive's records: the end record (and ZIP64's), the central directory's entries with each
// name as DOS takes it, and the check of every member's path against the paths of the others.
#include <stddef.h>

#include "core/archive_reader.h"
#include "core/bytes.h"
#include "core/code_page_437.h"
#include "core/dos_names.h"

namespace {

constexpr uint16_t kEndBytes = sizeof(ZipEndRecord), kEntryBytes = sizeof(ZipEntryRecord);
constexpr uint16_t kEncrypted = 0x0041;  // traditional and strong encryption
constexpr uint16_t kStored = 0, kDeflated = 8;
constexpr uint32_t kAllOnes = 0xFFFFFFFF;
constexpr uint16_t kZip64Field = 0x0001;

// An extra field's block: its id and size, then (the ZIP64 field's) values. Blocks lie at any
// offset: read as packed records.
struct __attribute__((packed)) WideValue {
    uint32_t low, high;
};
struct __attribute__((packed)) NarrowValue {
    uint32_t value;
};
struct __attribute__((packed)) PackedWord {
    uint16_t value;
};
struct __attribute__((packed)) ExtraBlock {
    uint16_t id, size;
    WideValue values[3];
};
// The end record's fields from `disk` on as the ZIP64 end record holds them, in 20 words: two disk
// numbers of 32 bits, then two counts and two sizes of 64, kept in 16, 16, 16, 16, 32 and 32 bits.
// Bit n of each mask for word n: one past what the end record keeps, the first word of a field.
constexpr uint32_t kWidened = 0xCC000 | 0xEE0 | 0xA, kFieldStart = 0x11115;
// Where the fields a ZIP64 field widens lie in the entry record, in the order the field holds them.
constexpr uint8_t kWideFields[] = {offsetof(ZipEntryRecord, size), offsetof(ZipEntryRecord, packedSize),
                                   offsetof(ZipEntryRecord, localOffset)};

static_assert(ArchiveNotDosPath - 1 + static_cast<uint8_t>(PathFault::NotDosPath) == ArchiveNotDosPath &&
                  ArchiveNotDosPath - 1 + static_cast<uint8_t>(PathFault::TooLong) == ArchiveTooLong &&
                  ArchiveNotDosPath - 1 + static_cast<uint8_t>(PathFault::Device) == ArchiveDevice,
              "a path's fault is the reader's error of the same name");

bool IsSeparator(char c) { return c == '/' || c == '\\'; }

// Each path is kept in the window as 64 bits of two hashes of its bytes as DOS compares them:
// bit 0 of `first` set in every slot in use, bit 0 of `second` for a file. Two paths of the same
// 62 bits are taken for one (for the largest archive a chance below one in 10^11).
struct PathSlot {
    uint32_t first, second;
};

}  // namespace

uint32_t EnterPaths(ArchiveReader& reader, const ArchiveEntry& entry, PathWalk walk) {
    // (What is left of "./" is no path: the folder unpacked into.)
    uint16_t length = static_cast<uint16_t>(entry.name.n - (entry.name.n && entry.folder));
    PathSlot path{0x811C9DC5, 0};  // FNV-1a, and a multiple of 31 for the second half
    for (uint16_t i = 0; length; ++i) {
        bool end = i == length;
        if (walk && (end || IsSeparator(entry.name.p[i]))) {
            PathSlot key{path.first | 1, path.second << 1 | (end && !entry.folder)};
            for (uint16_t slot = static_cast<uint16_t>(path.first >> 1);; ++slot) {
                uint16_t place = static_cast<uint16_t>(reader.tableAt + (slot & (kArchivePathSlots - 1)) * sizeof(PathSlot));
                PathSlot held;
                reader.window.read(place, reinterpret_cast<uint8_t*>(&held), sizeof held);
                if (!held.first) {
                    if (walk != PathEnter) break;
                    if (reader.pathsHeld++ == kMaxArchivePaths) return Fail(reader, ArchiveTooMany), 0;
                    reader.window.write(place, reinterpret_cast<const uint8_t*>(&key), sizeof key);
                    break;
                }
                if (held.first != key.first || (held.second ^ key.second) > 1) continue;
                // The same path: a folder twice is one folder.
                if ((held.second | key.second) & 1)
                    return Fail(reader, held.second & key.second & 1 ? ArchiveTwice : ArchiveFileAndFolder), 0;
                break;
            }
        }
        if (end) break;
        uint8_t c = static_cast<uint8_t>(DosFold(entry.name.p[i]));
        path.first = (path.first ^ c) * 0x01000193;
        path.second = path.second * 31 + c;
    }
    return path.first;
}

bool OpenArchive(ArchiveReader& reader) {
    reader.error = ArchiveOk;
    BuildTables(reader);
    uint32_t length = reader.input.length;
    if (length < kEndBytes) Damaged(reader);
    // Looked for from the end: the record is followed by its comment, up to 65,535 bytes. The
    // tail is read into the run (free until the first member) a run's length at a time, each read
    // ending with the whole record at the place looked at: at most 6 reads, however the file ends.
    uint32_t at = length - kEndBytes, from = at + 1;
    for (uint16_t comment = 0; !reader.error; ++comment, --at) {
        if (at < from) {
            uint32_t to = at + kEndBytes;
            from = to > kRunBytes ? to - kRunBytes : 0;
            Load(reader, from, reader.run, static_cast<uint16_t>(to - from));
        }
        const uint8_t* place = reader.run + (at - from);
        if (reinterpret_cast<const ZipEndRecord*>(place)->signature == kEndSignature &&
            reinterpret_cast<const ZipEndRecord*>(place)->commentLength == comment) {
            MoveBytes(&reader.record.end, place, kEndBytes);
            break;
        }
        if (!at || comment == 0xFFFF) Damaged(reader);
    }
    // After a refusal the rest runs on what the record held and changes nothing that is used.
    ZipEndRecord& end = reader.record.end;
    // ZIP64's locator in front of the end record (zip -fz writes one on any archive) points to the
    // ZIP64 end record, which holds the whole values of the end record's fields (where one is all
    // ones): taken into them, all ones where they do not fit. The directory ends in front of it.
    Zip64Locator& locator = *reinterpret_cast<Zip64Locator*>(reader.buffer);
    // (An end record less than a locator from the file's start has none: the bytes from 0 on are read.)
    Load(reader, at < sizeof locator ? 0 : at - static_cast<uint32_t>(sizeof locator), &locator, sizeof locator);
    if (locator.signature == kZip64LocatorSignature && !locator.endAtHigh) {
        at = locator.endAt;
        Zip64EndRecord& wide = *reinterpret_cast<Zip64EndRecord*>(reader.buffer);
        Load(reader, at, &wide, sizeof wide);
        if (wide.signature != kZip64EndSignature) Damaged(reader);
        // From the last word down: a field's words past what the end record keeps, then the
        // words it keeps, all ones where any word past them was not 0.
        PackedWord* to = reinterpret_cast<PackedWord*>(reinterpret_cast<uint8_t*>(&end) + offsetof(ZipEndRecord, commentLength));
        uint16_t over = 0;
        for (uint8_t word = 20; word--;) {
            uint16_t value = wide.fields[word];
            if (kWidened >> word & 1) {
                over |= value;
                continue;
            }
            (--to)->value = over ? 0xFFFF : value;
            if (kFieldStart >> word & 1) over = 0;
        }
    }
    uint32_t size = end.directorySize, offset = end.directoryOffset;
    uint16_t entries = end.entries;
    bool spanned = end.disk || end.directoryDisk || end.diskEntries != entries;
    // What ZIP64 holds beyond the installer's reach: 65,535 entries or more, 4 GB.
    if (entries == 0xFFFF) Fail(reader, ArchiveTooMany);
    if (size == kAllOnes || offset == kAllOnes) Fail(reader, ArchiveOver4GB);
    if (spanned) Fail(reader, ArchiveSpanned);
    if (offset > at || size > at - offset) Damaged(reader);
    reader.directoryAt = offset;
    reader.directoryEnd = offset + size;
    reader.entryCount = entries;
    RewindEntries(reader);
    return !reader.error;
}

void RewindEntries(ArchiveReader& reader) {
    reader.nextEntry = reader.directoryAt;
    reader.entriesLeft = reader.entryCount;
}

bool NextEntry(ArchiveReader& reader, ArchiveEntry& entry, uint16_t maxName) {
    if (reader.error || !reader.entriesLeft) return false;
    ZipEntryRecord& record = entry.record;
    Load(reader, reader.nextEntry, &record, sizeof record);
    uint32_t at = reader.nextEntry + kEntryBytes;
    reader.nextEntry = at + record.nameLength + record.extraLength + record.commentLength;
    --reader.entriesLeft;
    if (record.signature != kEntrySignature || reader.nextEntry > reader.directoryEnd) Damaged(reader);
    return TakeEntry(reader, entry, at, maxName);
}

bool TakeEntry(ArchiveReader& reader, ArchiveEntry& entry, uint32_t at, uint16_t maxName) {
    Text<kMaxMemberName>& name = entry.name;
    ZipEntryRecord& record = entry.record;
    // The name and the extra field, as much of them as the buffer holds.
    uint8_t* text = reader.buffer;
    uint32_t both = static_cast<uint32_t>(record.nameLength) + record.extraLength;
    uint16_t loaded = both < kArchiveBufferSize ? static_cast<uint16_t>(both) : kArchiveBufferSize;
    Load(reader, at, text, loaded);
    // The ZIP64 field among the extra field's blocks holds, 8 bytes each and in this order, the
    // record's all-ones size, packed size and offset: one it does not hold, or that does not fit
    // 32 bits, is refused.
    uint16_t bytes = record.nameLength < loaded ? record.nameLength : loaded;  // of the name
    const uint8_t* end = text + loaded;
    const uint8_t* place = text + bytes;
    const ExtraBlock* block;
    for (;;) {
        block = reinterpret_cast<const ExtraBlock*>(place);
        place += 4 + block->size;
        // None, or one past the extra field's end (its values or its header): no value is held.
        if (place > end) {
            place = text;
            break;
        }
        if (block->id == kZip64Field) break;
    }
    const WideValue* value = block->values;
    for (uint8_t field : kWideFields) {
        NarrowValue& narrow = *reinterpret_cast<NarrowValue*>(reinterpret_cast<uint8_t*>(&record) + field);
        if (narrow.value != kAllOnes) continue;
        if (reinterpret_cast<const uint8_t*>(value + 1) <= place && !value->high) narrow.value = value->low;
        else
            Fail(reader, ArchiveOver4GB);
        ++value;
    }
    // The name as DOS takes it: one marked UTF-8 in code page 437, one not marked as it is (code
    // page 437, a ZIP name's default); its length in DOS's characters.
    uint16_t length = record.flags & kUtf8Name ? Utf8ToCodePage437(text, bytes) : bytes;
    // "./" in front is no part of the path; left alone, it stands for the folder unpacked into.
    if (length >= 2 && text[0] == '.' && IsSeparator(static_cast<char>(text[1]))) text += 2, length = static_cast<uint16_t>(length - 2);
    name.n = length < kMaxMemberName ? length : kMaxMemberName;
    MoveBytes(name.p, text, name.n);
    // No name where the record could not be read (the ZIP64 field's refusal names it).
    if (reader.error && reader.error < kFirstRefusal) name.n = 0;
    if (length > kMaxMemberName) Fail(reader, ArchiveTooLong);
    if (record.flags & kEncrypted) Fail(reader, ArchiveEncrypted);
    if ((record.method | kDeflated) != kDeflated) Fail(reader, ArchiveMethod);
    // The room whole: its folders' limit lies below it, and no name taken is longer than kMaxMemberName.
    PathFault fault = MemberPathFault(name, maxName, entry.folder);
    if (!name.n && record.nameLength) entry.folder = true;
    else if (fault != PathFault::None) Fail(reader, static_cast<ArchiveError>(ArchiveNotDosPath - 1 + static_cast<uint8_t>(fault)));
    if ((entry.folder && record.size) || (record.method == kStored && record.packedSize != record.size))
        Damaged(reader);
    return !reader.error;
}

bool CheckNextEntry(ArchiveReader& reader, ArchiveEntry& entry, uint16_t maxName) {
    if (!NextEntry(reader, entry, maxName)) return false;
    EnterPaths(reader, entry, PathEnter);
    return !reader.error;
}

void StartCheck(ArchiveReader& reader) {
    // The table emptied: the run, not used before the first member, cleared and written over
    // the window from its end down to 0.
    SetBytes(reader.run, 0, kRunBytes);
    for (uint16_t left = kWindowMask + 1; left;) {
        uint16_t count = left < kRunBytes ? left : kRunBytes;
        left = static_cast<uint16_t>(left - count);
        reader.window.write(static_cast<uint16_t>(reader.tableAt + left), reader.run, count);
    }
    reader.pathsHeld = 0;
    RewindEntries(reader);
}

bool CheckEntries(ArchiveReader& reader, ArchiveEntry& entry, uint16_t maxName) {
    StartCheck(reader);
    while (CheckNextEntry(reader, entry, maxName)) {
    }
    RewindEntries(reader);
    return !reader.error;
}
