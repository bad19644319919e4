// A split archive read in disk order: from the split signature through every member's local
// header and data to the central directory and the end record, which must agree with the members
// unpacked. The parts are one stream to the reader: its input asks for each part as a read reaches it.
#include <stddef.h>

#include "core/archive_reader.h"
#include "core/bytes.h"

namespace {

constexpr uint16_t kDescriptor = 0x0008;  // the sizes and CRC-32 behind the data, not in the header

// The 4 bytes at the walk's place: a record's signature (0 after a failure).
uint32_t SignatureHere(ArchiveReader& reader) {
    uint32_t signature;
    Load(reader, reader.nextEntry, &signature, sizeof signature);
    return signature;
}

// What the central directory must agree with, one entry after the other: the CRC-32, the two
// sizes (the record's fields in a row) and the path.
void Fold(ArchiveReader& reader, const ArchiveEntry& entry, uint32_t path) {
    uint32_t fields[4];
    MoveBytes(fields, reinterpret_cast<const uint8_t*>(&entry.record) + offsetof(ZipEntryRecord, crc), 12);
    fields[3] = path;
    for (uint32_t field : fields) reader.digest = (reader.digest ^ field) * 0x01000193;
}

}  // namespace

bool StartParts(ArchiveReader& reader) {
    reader.error = ArchiveOk;
    BuildTables(reader);
    reader.tableAt = kPartsTableAt;
    StartCheck(reader);
    reader.nextEntry = 0;
    if (SignatureHere(reader) != kSplitSignature) Damaged(reader);
    reader.nextEntry = 4;
    return !reader.error;
}

bool NextPartMember(ArchiveReader& reader, ArchiveEntry& entry, uint16_t maxName) {
    if (reader.error || SignatureHere(reader) == kEntrySignature) return false;
    uint32_t at = reader.nextEntry;
    ZipLocalRecord& local = reader.record.local;
    ZipEntryRecord& record = entry.record;
    Load(reader, at, &local, sizeof local);
    // Without the sizes in the header, where the data ends is not known before it is read.
    if (local.signature != kLocalSignature || (local.flags & kDescriptor)) Damaged(reader);
    SetBytes(&record, 0, sizeof record);
    MoveBytes(reinterpret_cast<uint8_t*>(&record) + offsetof(ZipEntryRecord, needed),
              reinterpret_cast<const uint8_t*>(&local) + offsetof(ZipLocalRecord, needed),
              sizeof local - offsetof(ZipLocalRecord, needed));
    record.localOffset = at;
    if (TakeEntry(reader, entry, at + uint32_t{sizeof local}, maxName)) EnterPaths(reader, entry, PathLookUp);
    return !reader.error;
}

void PartMemberDone(ArchiveReader& reader, const ArchiveEntry& entry) {
    Fold(reader, entry, EnterPaths(reader, entry, PathEnter));
    ++reader.membersDone;
    const ZipEntryRecord& record = entry.record;
    reader.nextEntry = record.localOffset + uint32_t{sizeof(ZipLocalRecord)} + record.nameLength + record.extraLength +
                       record.packedSize;
}

bool CheckPartDirectory(ArchiveReader& reader, ArchiveEntry& entry, uint16_t lastDisk) {
    uint32_t members = reader.digest;
    reader.digest = 0;
    reader.directoryEnd = ~0u;
    reader.entriesLeft = 0xFFFF;
    uint16_t count = 0;
    for (; SignatureHere(reader) == kEntrySignature && NextEntry(reader, entry, kMaxMemberName); ++count)
        Fold(reader, entry, EnterPaths(reader, entry, PathHashOnly));
    // The members' fold kept: a retry reads the directory again.
    uint32_t entries = reader.digest;
    reader.digest = members;
    // ZIP64's end record and its locator (zip -fz writes them) lie in between: passed over by the
    // record's own size, the end record's fields being what the members are held against.
    uint32_t wide[2];  // the signature and the size of what follows of it
    Load(reader, reader.nextEntry, wide, sizeof wide);
    if (wide[0] == kZip64EndSignature) reader.nextEntry += 12 + wide[1] + uint32_t{sizeof(Zip64Locator)};
    ZipEndRecord& end = reader.record.end;
    Load(reader, reader.nextEntry, &end, sizeof end);
    if (!reader.error && (end.signature != kEndSignature || end.disk != lastDisk || end.entries != count ||
                          count != reader.membersDone || entries != members)) {
        entry.name.n = 0;
        Damaged(reader);
    }
    return !reader.error;
}

void NamePartExtension(char* extension, uint8_t number) {
    extension[0] = 'Z';
    extension[1] = static_cast<char>('0' + number / 10);
    extension[2] = static_cast<char>('0' + number % 10);
}
