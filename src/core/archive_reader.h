// The ZIP archive reader: the end record, the central directory, each member's local header and
// its bytes (stored, or deflated and inflated), every length and CRC-32 checked. Pure: the
// installer feeds it from a file, zephpack and the tests from memory, through the operations below.
#pragma once
#include <stdint.h>

#include "core/text.h"

// Why an archive or a member could not be unpacked; the first reason sticks (Fail), and every
// read after it gives zeros, so a caller checks `error` once at the end of each step.
// Unscoped, so that `if (reader.error)` reads as "failed".
enum ArchiveError : uint8_t {
    ArchiveOk,
    // Putting a disk right may mend these.
    ArchiveUnreadable,  // a read of the archive gave fewer bytes than asked
    ArchiveDamaged,     // a record, a length, the compressed data or a CRC-32 does not agree
    ArchiveNotWritten,  // the window's bytes could not be written out
    ArchiveNotMade,     // the installer's own: the member's file could not be made
    ArchiveNoMemory,    // the installer's own: DOS has not the memory the unpacking takes
    // Sound, but not what the installer unpacks: nothing the user does at a prompt mends these.
    // Those up to ArchiveOver4GB concern one member, and the walk can go on past it (CheckNextEntry).
    ArchiveNotDosPath,     // no relative path of DOS 8.3 names (PathFault::NotDosPath), or marked UTF-8
                           // with a character code page 437 lacks or bytes that are no UTF-8
    ArchiveTooLong,        // longer than the folder it goes into leaves room for (PathFault::TooLong)
    ArchiveDevice,         // a component is a name DOS keeps for a device (PathFault::Device)
    ArchiveTwice,          // the same file, as DOS compares names, as a member before it
    ArchiveFileAndFolder,  // a file where another member has a folder, or a folder where it has a file
    ArchiveEncrypted,
    ArchiveMethod,  // neither stored nor deflated (Deflate64, bzip2, ...)
    ArchiveOver4GB,  // a size or an offset that needs more than 32 bits (the archive's too)
    // The archive as a whole.
    ArchiveSpanned,  // on several disks
    ArchiveTooMany,  // more files and folders than the check of the names holds (kMaxArchivePaths)
};
constexpr ArchiveError kFirstRefusal = ArchiveNotDosPath;
// A refusal of one member only: CheckNextEntry can go on to the next one once `error` is cleared.
constexpr bool RefusesOneMember(ArchiveError error) { return error >= ArchiveNotDosPath && error <= ArchiveOver4GB; }

// Positioned reads of the archive: the count read (fewer only on a read error).
struct ArchiveInput {
    uint16_t (*read)(void* context, uint32_t offset, uint8_t* buffer, uint16_t count);
    void* context;
    uint32_t length;
};

// The 32 KB every deflated byte may refer back into, which may lie outside the program's own
// memory, and where the member's bytes go from it: one window for the program, reached with no
// context. No run of bytes passes the window's end.
constexpr uint16_t kWindowMask = 0x7FFF;
struct WindowOps {
    // `count` bytes from the reader's memory into the window from `at` on.
    void (*write)(uint16_t at, const uint8_t* from, uint16_t count);
    // `count` bytes from `at` on into the reader's memory.
    void (*read)(uint16_t at, uint8_t* to, uint16_t count);
    // Window bytes 0 to count - 1 are the member's next bytes; false when they were not written.
    bool (*flush)(uint16_t count);
};

// The records as they lie in the file, little-endian as the processors the installer and
// zephpack run on: read in whole and used in place, with no field taken apart byte by byte.
static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "the records are read in place");
struct __attribute__((packed)) ZipEndRecord {
    uint32_t signature;
    uint16_t disk, directoryDisk, diskEntries, entries;
    uint32_t directorySize, directoryOffset;
    uint16_t commentLength;
};
struct __attribute__((packed)) ZipEntryRecord {
    uint32_t signature;
    uint16_t madeBy, needed, flags, method, time, date;
    uint32_t crc, packedSize, size;
    uint16_t nameLength, extraLength, commentLength, disk, internal;
    uint32_t external, localOffset;
};
struct __attribute__((packed)) ZipLocalRecord {
    uint32_t signature;
    uint16_t needed, flags, method, time, date;
    uint32_t crc, packedSize, size;
    uint16_t nameLength, extraLength;
};
// ZIP64: the locator right in front of the end record, which points to the ZIP64 end record, whose
// fields are the end record's from `disk` on, widened: two of 32 bits and four of 64, as words.
struct __attribute__((packed)) Zip64Locator {
    uint32_t signature, endDisk;
    uint32_t endAt, endAtHigh;
    uint32_t disks;
};
struct __attribute__((packed)) Zip64EndRecord {
    uint32_t signature;
    uint32_t recordSize[2];
    uint16_t madeBy, needed;
    uint16_t fields[20];
};
static_assert(sizeof(ZipEndRecord) == 22 && sizeof(ZipEntryRecord) == 46 && sizeof(ZipLocalRecord) == 30 &&
                  sizeof(Zip64Locator) == 20 && sizeof(Zip64EndRecord) == 56,
              "the records' sizes");
constexpr uint32_t kEndSignature = 0x06054B50, kEntrySignature = 0x02014B50;
constexpr uint32_t kLocalSignature = 0x04034B50, kSplitSignature = 0x08074B50;
// The flag of an entry whose name is UTF-8 (taken into code page 437); unmarked, a name is code
// page 437 already, as DOS archivers wrote names.
constexpr uint16_t kUtf8Name = 0x0800;
constexpr uint32_t kZip64EndSignature = 0x06064B50, kZip64LocatorSignature = 0x07064B50;

// A split archive's parts are named as the archive with the extension Z01, Z02, ... up to Z98,
// and the last part is the archive's own name (NAME.ZIP), its end record's disk its number less one.
constexpr uint8_t kMaxSplitParts = 99;
// Part `number`'s extension, "Z" and two digits, over the three characters at `extension`.
void NamePartExtension(char* extension, uint8_t number);
// NAME.ZIP, found where part `number` is asked for, is taken for that part unless the 22 bytes at
// its end (`tail`) are the end record of another part: another disk of the set. (Behind a comment
// the end record is not at the end: the reader then finds out whether it belongs.)
inline bool TakenForPart(const ZipEndRecord& tail, uint8_t number) {
    return tail.signature != kEndSignature || tail.disk == number - 1;
}

// A member name as DOS takes it (see NextEntry), up to DOS's own path length.
constexpr uint16_t kMaxMemberName = 64;
struct ArchiveEntry {
    ZipEntryRecord record;  // the sizes and the offset from its ZIP64 field where it has one
    Text<kMaxMemberName> name;
    bool folder;  // a name that ends in a separator: nothing to unpack, a folder to make
};

// The check of the names keeps 8 bytes of hash for every path and folder in the window: an
// archive of more files and folders (each folder counted once) is refused.
constexpr uint16_t kArchivePathSlots = (kWindowMask + 1) / 8;
constexpr uint16_t kMaxArchivePaths = kArchivePathSlots / 4 * 3;

// Canonical Huffman codes as counts per length and symbols in code order, and every code of up
// to kFastBits bits looked up at once: by the next kFastBits bits of the stream, its length and
// symbol (length << 9 | symbol; 0 for a code that is longer, or for no code at all).
constexpr uint8_t kFastBits = 10;
struct HuffmanTable {
    uint16_t count[16];
    uint16_t symbol[288];
    uint16_t fast[1 << kFastBits];
};

// The packed bits not yet taken, the next one lowest: the machine's long (32 bits on DOS, 64 on
// the host), topped up a whole long's load at a time. What a decode step may read beyond the
// point where it checked the buffer: three top-ups and the last one's load.
using BitBuffer = unsigned long;
constexpr uint8_t kBitBufferBytes = sizeof(BitBuffer), kBitBufferBits = kBitBufferBytes * 8;
constexpr uint8_t kReadAhead = 4 * kBitBufferBytes;

constexpr uint16_t kArchiveBufferSize = 4096;
// The unpacked bytes on their way to the window: a deflate match never passes the run's end, and
// the copies may write up to 7 bytes past it.
constexpr uint16_t kRunBytes = 12288, kLongestMatch = 258, kRunSlack = 8;
// Lengths (29 codes) and distances (30) as a base and a count of extra bits.
constexpr uint8_t kLengthCodes = 29, kSpans = kLengthCodes + 30;

struct ArchiveReader {
    ArchiveInput input;
    ArchiveError error;
    // The central directory and the walk through it.
    uint32_t directoryAt, directoryEnd, nextEntry;
    uint16_t entryCount, entriesLeft;
    uint16_t pathsHeld;  // how many paths the check of the names holds in the window
    uint16_t tableAt;    // where in the window that table lies: 0, or kPartsTableAt for a split archive
    // A split archive's walk (archive_parts.cpp): the members unpacked whole so far, and what the
    // central directory must agree with, folded over them in order.
    uint16_t membersDone;
    uint32_t digest;
    // The end record or a member's local header as read: beside the rest of the reader, where it
    // is reached as cheaply.
    union {
        ZipEndRecord end;
        ZipLocalRecord local;
    } record;
    // Built by OpenArchive. CRC-32 four bytes at a time: crcTable[k][b] is byte b's CRC followed by
    // k zero bytes. The lengths' and then the distances' bases and extra bits.
    uint32_t crcTable[4][256];
    uint16_t spanBase[kSpans];
    uint8_t spanExtra[kSpans];
    // The buffers, filled before they are read: neither is cleared for a member.
    HuffmanTable literals, distances;
    uint8_t lengths[288 + 30];
    uint8_t buffer[kArchiveBufferSize + 2 * kReadAhead];  // zeros behind the bytes read, for the read-ahead
    uint8_t run[kRunBytes + kRunSlack];
    // The member being unpacked: its packed bytes, the bits taken from them, the run and the
    // window; all of it from `window` on is cleared for each member.
    WindowOps window;  // a copy: its operations reached where the reader lies
    uint32_t inAt, inLeft;
    uint16_t bufferAt, bufferFill;
    // The bits above bitCount are zeros or the packed bits that follow (the top-ups read whole
    // longs): a top-up sets them again as they are.
    BitBuffer bits;
    uint8_t bitCount;
    uint16_t runCount, windowAt;
    uint32_t produced, expected, crc;
};

// Finds the end record and the central directory (through ZIP64's records where the end record's
// fields are all ones): false (error set) when there is no sound one, or when it spans disks or
// passes what the installer takes. Set `input` first.
bool OpenArchive(ArchiveReader& reader);
// The next central directory entry, checked; false at the end (error ArchiveOk) or on a refusal.
// Its name as DOS takes it: one marked UTF-8 (flag bit 11) in code page 437, one not marked as it
// is (code page 437, a ZIP name's default), and a leading "./" dropped (what is left of
// "./" alone is an empty folder entry: the folder unpacked into). `maxName`: the longest member
// path the caller can take. On a refusal `entry.name` names the member, when it got that far.
bool NextEntry(ArchiveReader& reader, ArchiveEntry& entry, uint16_t maxName);
void RewindEntries(ArchiveReader& reader);
// The walk of CheckNextEntry set before the first entry, with no path in its table in the window.
// Set `window` first.
void StartCheck(ArchiveReader& reader);
// NextEntry, and its path and every folder on it weighed against those of the entries before it
// (ArchiveTwice, ArchiveFileAndFolder, ArchiveTooMany). After a refusal of one member
// (RefusesOneMember) the walk goes on once `error` is cleared: zephpack names every member refused.
bool CheckNextEntry(ArchiveReader& reader, ArchiveEntry& entry, uint16_t maxName);
// StartCheck, then every entry read (into `entry`, left as the last one read) and checked, then
// rewound: true when the whole archive may be unpacked. Set `window` first: the check keeps its
// table there. The caller's entry: the installer's lies at a fixed address.
bool CheckEntries(ArchiveReader& reader, ArchiveEntry& entry, uint16_t maxName);
// The member's bytes through the window and out; true when all of them came out and their
// count and CRC-32 agree with the central directory.
bool UnpackEntry(ArchiveReader& reader, const ArchiveEntry& entry, const WindowOps& window);

// A split archive (parts NAME.Z01, NAME.Z02, ..., the last NAME.ZIP) read in disk order, as one
// stream: `input` runs on from each part's end into the next part's start, and offsets count
// from the first part's start. Its members are read from their local headers, each name checked
// against those before it as it comes, and the central directory at the end must agree with the
// members unpacked. The window holds the deflate's 32 KB and, behind them, the table of the names.
constexpr uint16_t kPartsTableAt = kWindowMask + 1;
constexpr uint32_t kPartsWindowBytes = 2 * kPartsTableAt;
// The split signature in front of the first part's first member; the walk set before it, with
// no path in the table. Set `input` and `window` first.
bool StartParts(ArchiveReader& reader);
// The member whose local header comes next, checked as NextEntry checks a central one, and its
// path weighed against the members unpacked before it (nothing entered yet); false at the central
// directory (error ArchiveOk) or on a refusal. Its record holds the local header's fields, its
// offset the stream's.
bool NextPartMember(ArchiveReader& reader, ArchiveEntry& entry, uint16_t maxName);
// The member came out whole: its path entered, its fields folded, the walk past its data. Until
// then a failed member is read again from the same place (NextPartMember) with nothing changed.
void PartMemberDone(ArchiveReader& reader, const ArchiveEntry& entry);
// After the last member: every central directory entry, in order, agrees with the member
// unpacked in its place (its path, CRC-32 and sizes), the end record behind them counts them all
// and is the last part's (`lastDisk`: the parts less one). On a disagreement the entry's name is
// left empty: the central directory as a whole is at fault.
bool CheckPartDirectory(ArchiveReader& reader, ArchiveEntry& entry, uint16_t lastDisk);

// How EnterPaths treats the table: the path's hash alone, each folder and the path looked up
// (a clash refused, nothing written), or looked up and entered.
enum PathWalk : uint8_t { PathHashOnly, PathLookUp, PathEnter };
// Every folder on the entry's path, then the path itself, against the table: refused when a
// member before named the same file, or one file and one folder. The path's hash, as DOS
// compares names.
uint32_t EnterPaths(ArchiveReader& reader, const ArchiveEntry& entry, PathWalk walk);
// The central or local record in `entry.record` taken: the name read from `nameAt`, and every
// rule of NextEntry applied to it; false on a refusal.
bool TakeEntry(ArchiveReader& reader, ArchiveEntry& entry, uint32_t nameAt, uint16_t maxName);

// The first refusal of the reader; later ones are dropped.
[[gnu::noinline]] void Fail(ArchiveReader& reader, ArchiveError why);
// Fail with ArchiveDamaged, the most common reason: one call with no second argument.
[[gnu::noinline]] void Damaged(ArchiveReader& reader);
// `count` bytes from `offset`; zeros (and the reader failed) when they are not all there.
void Load(ArchiveReader& reader, uint32_t offset, void* to, uint16_t count);
// For the inflate: `count` (0 to 16) bits, topped up first (past the packed bytes' end with
// zeros, which Settle finds); the buffer topped up with its unread bytes moved to its start; the
// bits counted past the packed bytes given back (damaged when any were taken); the run's bytes
// out into the window (damaged when they pass the member's size).
uint16_t TakeBits(ArchiveReader& reader, uint8_t count);
void Refill(ArchiveReader& reader);
void Settle(ArchiveReader& reader);
void FlushRun(ArchiveReader& reader);
// `count` packed bytes out as they are, from a byte boundary of the bits: a stored member or a
// stored block.
void CopyStored(ArchiveReader& reader, uint32_t count);
// The deflate stream of the member (RFC 1951) through the run and CopyStored.
void Inflate(ArchiveReader& reader);

// CRC-32 (ISO-HDLC, as ZIP uses it) of one more byte, bit by bit; start at 0xFFFFFFFF, invert at
// the end. It builds the reader's tables, which the member's bytes go through.
uint32_t Crc32Step(uint32_t crc, uint8_t byte);
// The reader's tables for CRC-32 and for the lengths and distances.
void BuildTables(ArchiveReader& reader);
