// Benchmark (prints figures, asserts nothing): the installer's own ZIP reader and inflate, built for
// the host as zephpack builds them, against zlib's inflate and crc32 on the same members, side by
// side in one run. zlib is only the yardstick: both sides unpack every member into memory and take
// its CRC-32; the best of the rounds counts, so a loaded machine shows in the spread, not the figure.
//
// Usage: inflate_vs_zlib ARCHIVE.ZIP [rounds]
#include <zlib.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/archive_reader.h"

namespace {

std::string archiveBytes;
uint8_t window[kWindowMask + 1];
uint64_t unpackedBytes;

uint16_t ReadArchive(void*, uint32_t offset, uint8_t* buffer, uint16_t count) {
    std::memcpy(buffer, archiveBytes.data() + offset, count);
    return count;
}
void Write(uint16_t at, const uint8_t* from, uint16_t count) { std::memcpy(window + at, from, count); }
void Read(uint16_t at, uint8_t* to, uint16_t count) { std::memcpy(to, window + at, count); }
bool Flush(uint16_t count) {
    unpackedBytes += count;
    return true;
}

struct Member {
    uint32_t dataAt, packed, size, crc;
    uint16_t method;
};

double Seconds(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

// One pass of the reader over the whole archive; false when a member did not come out.
bool OursOnce(std::vector<Member>& members, bool note) {
    static ArchiveReader reader;
    reader = ArchiveReader{};
    reader.input = ArchiveInput{ReadArchive, nullptr, static_cast<uint32_t>(archiveBytes.size())};
    const WindowOps ops{Write, Read, Flush};
    reader.window = ops;  // the check of the names keeps its table there, before the first member
    ArchiveEntry entry;
    if (!OpenArchive(reader) || !CheckEntries(reader, entry, kMaxMemberName)) return false;
    while (NextEntry(reader, entry, kMaxMemberName)) {
        if (entry.folder) continue;
        if (!UnpackEntry(reader, entry, ops)) return false;
        if (note) {
            const uint8_t* local = reinterpret_cast<const uint8_t*>(archiveBytes.data()) + entry.record.localOffset;
            uint32_t dataAt = entry.record.localOffset + 30 + (local[26] | local[27] << 8) + (local[28] | local[29] << 8);
            members.push_back(Member{dataAt, entry.record.packedSize, entry.record.size, entry.record.crc,
                                     entry.record.method});
        }
    }
    return !reader.error;
}

// The same members through zlib (raw deflate) and its crc32; false on any disagreement.
bool ZlibOnce(const std::vector<Member>& members, std::vector<uint8_t>& out) {
    for (const Member& m : members) {
        out.resize(m.size + 1);
        const uint8_t* in = reinterpret_cast<const uint8_t*>(archiveBytes.data()) + m.dataAt;
        if (m.method == 0) {
            std::memcpy(out.data(), in, m.size);
        } else {
            z_stream stream{};
            if (inflateInit2(&stream, -15) != Z_OK) return false;
            stream.next_in = const_cast<Bytef*>(in);
            stream.avail_in = m.packed;
            stream.next_out = out.data();
            stream.avail_out = static_cast<uInt>(out.size());
            int result = inflate(&stream, Z_FINISH);
            inflateEnd(&stream);
            if (result != Z_STREAM_END || stream.total_out != m.size) return false;
        }
        if (crc32(0, out.data(), m.size) != m.crc) return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s ARCHIVE.ZIP [rounds]\n", argv[0]);
        return 2;
    }
    int rounds = argc > 2 ? std::atoi(argv[2]) : 9;
    std::ifstream file(argv[1], std::ios::binary);
    std::stringstream bytes;
    bytes << file.rdbuf();
    archiveBytes = bytes.str();
    std::vector<Member> members;
    if (!file || !OursOnce(members, true)) {
        std::fprintf(stderr, "%s: the reader refused it\n", argv[1]);
        return 1;
    }
    uint64_t total = unpackedBytes;
    std::vector<uint8_t> out;
    double ours = 1e9, zlib = 1e9;
    for (int round = 0; round < rounds; ++round) {
        auto start = std::chrono::steady_clock::now();
        OursOnce(members, false);
        double took = Seconds(start);
        if (took < ours) ours = took;
        start = std::chrono::steady_clock::now();
        if (!ZlibOnce(members, out)) {
            std::fprintf(stderr, "%s: zlib disagrees with the archive\n", argv[1]);
            return 1;
        }
        took = Seconds(start);
        if (took < zlib) zlib = took;
    }
    std::printf("%llu bytes out of %zu: ours %.1f MB/s, zlib %.1f MB/s, ours takes %.2fx zlib's time "
                "(best of %d rounds)\n",
                static_cast<unsigned long long>(total), archiveBytes.size(), total / ours / 1e6, total / zlib / 1e6,
                ours / zlib, rounds);
    return 0;
}
