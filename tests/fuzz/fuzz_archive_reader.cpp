// Fuzzer: the archive reader and the inflate on any bytes. No crash; every member it accepts has a
// relative name of DOS components and no device (nothing can be written outside the folder or to a
// device), and no two of them are one file or a file and a folder as DOS compares names; every member it
// unpacks has exactly the length and CRC-32 its directory gives (a damaged archive is refused or
// comes out as the archive says, byte for byte); and no window byte is read that the member did
// not write first.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>

#include "core/archive_reader.h"
#include "core/host_window.h"
#include "core/dos_names.h"

namespace {

struct Input {
    const uint8_t* data;
    size_t size;
};

uint16_t Read(void* context, uint32_t offset, uint8_t* buffer, uint16_t count) {
    const Input& input = *static_cast<const Input*>(context);
    if (offset > input.size || count > input.size - offset) std::abort();  // the reader checks bounds first
    std::memcpy(buffer, input.data + offset, count);
    return count;
}

// The member's bytes as the window lets them out (the window marks every byte it holds: a byte
// read before the member or the check wrote it is a finding, as is a run past its end).
std::string out;
bool Take(void*, const uint8_t* bytes, uint16_t count) {
    out.append(reinterpret_cast<const char*>(bytes), count);
    return true;
}

// CRC-32 bit by bit: the reader's table is not trusted to check itself.
uint32_t SlowCrc(const std::string& bytes) {
    uint32_t crc = 0xFFFFFFFF;
    for (char c : bytes) {
        crc ^= static_cast<uint8_t>(c);
        for (int bit = 0; bit < 8; ++bit) crc = crc >> 1 ^ (0xEDB88320u & (0u - (crc & 1)));
    }
    return ~crc;
}

// The paths accepted so far, as DOS compares them (DosFold), and whether each is a file.
std::map<std::string, bool> paths;

// Relative, DOS components only: no drive, no root, no "." or "..", nothing but 8.3 names and no
// device; and no path DOS takes for one accepted before, unless both are folders.
void CheckName(const ArchiveEntry& entry) {
    std::string name(entry.name.p, entry.name.n);
    if (name.empty() && entry.folder) return;  // what is left of "./": the folder itself
    if (name.empty() || name[0] == '/' || name[0] == '\\' || name.find(':') != std::string::npos) std::abort();
    std::string folded;
    size_t start = 0;
    for (size_t i = 0; i <= name.size(); ++i) {
        if (i < name.size() && name[i] != '/' && name[i] != '\\') {
            folded += DosFold(name[i]);
            continue;
        }
        std::string part = name.substr(start, i - start);
        if (i == name.size() && part.empty() && entry.folder) break;
        if (part.empty() || part[0] == '.' || part.size() > 12) std::abort();
        if (IsDeviceName(View{part.data(), static_cast<uint16_t>(part.size())})) std::abort();
        bool file = i == name.size() && !entry.folder;
        auto [at, added] = paths.insert({folded, file});
        if (!added && (file || at->second)) std::abort();
        folded += '/';
        start = i + 1;
    }
}

ArchiveReader reader;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Input input{data, size};
    reader = ArchiveReader{};
    reader.input = ArchiveInput{Read, &input, static_cast<uint32_t>(size)};
    ArchiveEntry entry;
    reader.window = FreshHostWindow(Take, nullptr);  // the check of the names keeps its table there
    bool checked = OpenArchive(reader) && CheckEntries(reader, entry, kMaxMemberName);
    if (hostWindow.fault) std::abort();
    if (!checked) return 0;
    paths.clear();
    while (NextEntry(reader, entry, kMaxMemberName)) {
        CheckName(entry);
        if (entry.folder) continue;
        out.clear();
        bool whole = UnpackEntry(reader, entry, FreshHostWindow(Take, nullptr));
        if (hostWindow.fault) std::abort();
        if (out.size() > entry.record.size) std::abort();  // never more than the directory gives
        if (!whole) break;
        if (out.size() != entry.record.size || SlowCrc(out) != entry.record.crc) std::abort();
    }
    return 0;
}
