// Archives in memory for the reader's tests: the archives other tools made (tests/unit/archives),
// a small writer of stored archives for the cases no tool writes, and the reader run over them.
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "core/archive_reader.h"
#include "core/host_window.h"

// The reader's reasons as numbers in the tests' messages.
inline void PrintTo(ArchiveError error, std::ostream* out) { *out << "ArchiveError " << static_cast<int>(error); }

namespace archive_test {

inline std::string ReadHostFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return in ? bytes.str() : std::string();
}

// ZEPH_TEST_ARCHIVES/NAME, made at build time by make_archives.py; empty when it is not there.
inline std::string Fixture(const std::string& name) { return ReadHostFile(std::string(ZEPH_TEST_ARCHIVES) + "/" + name); }
// The files the fixtures hold, by member name.
inline std::map<std::string, std::string> FixtureFiles() {
    std::map<std::string, std::string> files;
    for (const char* name : {"README.TXT", "EMPTY.TXT", "DATA/MUSIC.DAT", "DATA/SUB/TOOL.EXE"})
        files[name] = Fixture(std::string("FILES/") + name);
    return files;
}

inline uint32_t Crc(const std::string& bytes) {
    uint32_t crc = 0xFFFFFFFF;
    for (char c : bytes) crc = Crc32Step(crc, static_cast<uint8_t>(c));
    return ~crc;
}

inline void Put16(std::string& out, uint32_t v) { out += static_cast<char>(v), out += static_cast<char>(v >> 8); }
inline void Put32(std::string& out, uint32_t v) { Put16(out, v & 0xFFFF), Put16(out, v >> 16); }

// One member of a stored archive: its flags, method, date and time go into both its headers.
// `zip64` puts all ones in the central sizes and offset and their values in a ZIP64 field (2:
// with a high half that is not 0; 3: a field of 16 bytes, which holds only the sizes), behind the
// extra field's blocks in `extra`.
struct ZipMember {
    std::string name, data;
    uint16_t flags = 0, method = 0, date = 0, time = 0;
    int zip64 = 0;
    std::string extra = {};
};

// A stored archive of the members in order.
inline std::string StoredZipOf(const std::vector<ZipMember>& members) {
    std::string local, central;
    for (const ZipMember& m : members) {
        uint32_t offset = static_cast<uint32_t>(local.size()), size = static_cast<uint32_t>(m.data.size());
        std::string extra = m.extra;
        if (m.zip64) {
            Put16(extra, 1), Put16(extra, m.zip64 == 3 ? 16 : 24);
            for (uint32_t value : {size, size, offset}) Put32(extra, value), Put32(extra, m.zip64 == 2);
        }
        auto fields = [&](std::string& out, bool wide, uint16_t extraLength) {
            Put16(out, m.flags), Put16(out, m.method), Put16(out, m.time), Put16(out, m.date);
            Put32(out, Crc(m.data)), Put32(out, wide ? 0xFFFFFFFF : size), Put32(out, wide ? 0xFFFFFFFF : size);
            Put16(out, static_cast<uint32_t>(m.name.size())), Put16(out, extraLength);
        };
        Put32(local, 0x04034B50), Put16(local, 20), fields(local, false, 0);
        local += m.name + m.data;
        Put32(central, 0x02014B50), Put16(central, 20), Put16(central, 20);
        fields(central, m.zip64, static_cast<uint16_t>(extra.size()));
        Put16(central, 0), Put16(central, 0), Put16(central, 0), Put32(central, 0);
        Put32(central, m.zip64 ? 0xFFFFFFFF : offset);
        central += m.name + extra;
    }
    std::string out = local + central;
    Put32(out, 0x06054B50), Put16(out, 0), Put16(out, 0);
    Put16(out, static_cast<uint32_t>(members.size())), Put16(out, static_cast<uint32_t>(members.size()));
    Put32(out, static_cast<uint32_t>(central.size())), Put32(out, static_cast<uint32_t>(local.size())), Put16(out, 0);
    return out;
}
// The archive (with no comment) with ZIP64's end record and its locator in front of its end
// record, whose counts, size and offset then are all ones, as ZIP64 forced on every field writes it.
inline std::string WithZip64End(const std::string& archive) {
    std::string out = archive.substr(0, archive.size() - 22), end = archive.substr(archive.size() - 22);
    auto field = [&](size_t at, int bytes) {
        uint32_t value = 0;
        for (int i = bytes - 1; i >= 0; --i) value = value << 8 | static_cast<uint8_t>(end[at + i]);
        return value;
    };
    uint32_t wideAt = static_cast<uint32_t>(out.size());
    Put32(out, 0x06064B50), Put32(out, 44), Put32(out, 0), Put16(out, 45), Put16(out, 45);
    Put32(out, 0), Put32(out, 0);
    for (uint32_t value : {field(8, 2), field(10, 2), field(12, 4), field(16, 4)}) Put32(out, value), Put32(out, 0);
    Put32(out, 0x07064B50), Put32(out, 0), Put32(out, wideAt), Put32(out, 0), Put32(out, 1);
    Put32(out, 0x06054B50), Put32(out, 0), Put32(out, 0xFFFFFFFF), Put32(out, 0xFFFFFFFF), Put32(out, 0xFFFFFFFF);
    Put16(out, 0);
    return out;
}
// The ZIP64 end record's place in an archive WithZip64End made, and its fields' (from the disk on).
constexpr size_t kZip64EndFromEnd = 22 + 20 + 56, kZip64Disk = 16, kZip64Entries = 32, kZip64Size = 40,
                 kZip64Offset = 48;

// Members of these names and bytes, with these flags and this method.
inline std::string StoredZip(const std::vector<std::pair<std::string, std::string>>& members, uint16_t flags = 0,
                             uint16_t method = 0) {
    std::vector<ZipMember> all;
    for (const auto& [name, data] : members) all.push_back({name, data, flags, method});
    return StoredZipOf(all);
}

inline uint32_t Get16(const std::string& in, size_t at) {
    return static_cast<uint8_t>(in[at]) | static_cast<uint8_t>(in[at + 1]) << 8;
}
inline uint32_t Get32(const std::string& in, size_t at) { return Get16(in, at) | Get16(in, at + 2) << 16; }
inline void Set16(std::string& out, size_t at, uint32_t v) { out[at] = static_cast<char>(v), out[at + 1] = static_cast<char>(v >> 8); }
inline void Set32(std::string& out, size_t at, uint32_t v) { Set16(out, at, v & 0xFFFF), Set16(out, at + 2, v >> 16); }

// An archive on one disk (no comment) laid out again as a split archive, parts NAME.Z01 ...
// NAME.ZIP of `partBytes` each (the last shorter): the split signature, every member's local
// header and data in the central directory's order, no header across a part's end (a member's
// data runs on into the next part), the central directory's disks and offsets the parts'.
inline std::vector<std::string> SplitZip(const std::string& zip, size_t partBytes) {
    std::vector<std::string> parts(1);
    auto put = [&](std::string bytes, bool header) {
        if (header && parts.back().size() + bytes.size() > partBytes) parts.emplace_back();
        while (!bytes.empty()) {
            if (parts.back().size() == partBytes) parts.emplace_back();
            size_t room = std::min(bytes.size(), partBytes - parts.back().size());
            parts.back() += bytes.substr(0, room);
            bytes.erase(0, room);
        }
    };
    size_t end = zip.size() - 22;
    uint32_t entries = Get16(zip, end + 10), at = Get32(zip, end + 16);
    std::string central;
    put(std::string("PK\x07\x08", 4), true);
    std::vector<std::string> records;
    for (uint32_t i = 0; i < entries; ++i) {
        std::string record = zip.substr(at, 46 + Get16(zip, at + 28) + Get16(zip, at + 30) + Get16(zip, at + 32));
        at += static_cast<uint32_t>(record.size());
        uint32_t local = Get32(record, 42);
        std::string header = zip.substr(local, 30 + Get16(zip, local + 26) + Get16(zip, local + 28));
        put(header, true);
        Set16(record, 34, static_cast<uint32_t>(parts.size() - 1));
        Set32(record, 42, static_cast<uint32_t>(parts.back().size() - header.size()));
        put(zip.substr(local + header.size(), Get32(record, 20)), false);
        records.push_back(record);
    }
    size_t directoryDisk = 0, directoryAt = 0, size = 0;
    std::vector<size_t> disks;
    for (size_t i = 0; i < records.size(); ++i) {
        put(records[i], true);
        disks.push_back(parts.size() - 1);
        if (!i) directoryDisk = parts.size() - 1, directoryAt = parts.back().size() - records[i].size();
        size += records[i].size();
    }
    std::string record = zip.substr(end, 22);
    if (parts.back().size() + 22 > partBytes) parts.emplace_back();
    size_t last = parts.size() - 1;
    Set16(record, 4, static_cast<uint32_t>(last));
    Set16(record, 6, static_cast<uint32_t>(directoryDisk));
    Set16(record, 8, static_cast<uint32_t>(std::count(disks.begin(), disks.end(), last)));
    Set32(record, 12, static_cast<uint32_t>(size));
    Set32(record, 16, static_cast<uint32_t>(directoryAt));
    put(record, true);
    return parts;
}

// The archive in memory, read through the reader's operations, optionally failing from one offset on.
struct MemoryArchive {
    std::string bytes;
    uint32_t failFrom = UINT32_MAX;  // a read reaching this offset gives fewer bytes
    int reads = 0;

    static uint16_t Read(void* context, uint32_t offset, uint8_t* buffer, uint16_t count) {
        auto* self = static_cast<MemoryArchive*>(context);
        ++self->reads;
        uint32_t end = offset + count;
        if (end > self->failFrom) end = self->failFrom > offset ? self->failFrom : offset;
        for (uint32_t i = offset; i < end; ++i) buffer[i - offset] = static_cast<uint8_t>(self->bytes[i]);
        return static_cast<uint16_t>(end - offset);
    }
    ArchiveInput Input() { return ArchiveInput{Read, this, static_cast<uint32_t>(bytes.size())}; }
};

// What core's window in memory (host_window.h) lets out, appended to one output; `failFlush`
// refuses the n-th flush. The window itself marks a run past its end or a byte read unwritten.
struct MemoryWindow {
    std::string out;
    int failFlush = -1;
    int flushes = 0;

    static MemoryWindow& Now() {
        static MemoryWindow window;
        return window;
    }
    static bool Take(void*, const uint8_t* bytes, uint16_t count) {
        MemoryWindow& self = Now();
        if (self.flushes++ == self.failFlush) return false;
        self.out.append(reinterpret_cast<const char*>(bytes), count);
        return true;
    }
    // The window emptied, and the operations on it.
    static WindowOps Fresh() {
        Now() = MemoryWindow{};
        return FreshHostWindow(Take, nullptr);
    }
};

// What a whole archive gave: the files (folders as "NAME/" with no bytes) and the error, if any.
struct Unpacked {
    std::map<std::string, std::string> files;
    ArchiveError error = ArchiveOk;
    bool checked = false;  // CheckEntries passed: nothing would have been written otherwise
};

inline Unpacked UnpackAll(MemoryArchive& archive, uint16_t maxName = kMaxMemberName) {
    static ArchiveReader reader;  // large: kept out of the test's stack
    reader = ArchiveReader{};
    reader.input = archive.Input();
    Unpacked result;
    ArchiveEntry entry;
    reader.window = MemoryWindow::Fresh();  // the check keeps its table there
    if (OpenArchive(reader) && CheckEntries(reader, entry, maxName)) {
        result.checked = true;
        while (NextEntry(reader, entry, maxName)) {
            std::string name(entry.name.p, entry.name.n);
            WindowOps ops = MemoryWindow::Fresh();
            bool whole = entry.folder || UnpackEntry(reader, entry, ops);
            EXPECT_FALSE(hostWindow.fault) << name << ": a run past the window's end, or a byte read unwritten";
            if (!whole) break;
            result.files[name] = MemoryWindow::Now().out;
        }
    }
    result.error = reader.error;
    return result;
}

}  // namespace archive_test
