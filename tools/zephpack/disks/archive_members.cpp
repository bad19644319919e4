// The installer's archive reader fed from memory, with core's window in memory.
#include "archive_members.h"

#include <cstring>
#include <memory>

#include "core/archive_lines.h"
#include "core/archive_reader.h"
#include "core/host_window.h"
#include "core_text.h"

namespace {

struct Memory {
    const std::string* bytes;
};

uint16_t ReadMemory(void* context, uint32_t offset, uint8_t* buffer, uint16_t count) {
    const std::string& bytes = *static_cast<Memory*>(context)->bytes;
    if (offset >= bytes.size()) return 0;
    size_t n = std::min<size_t>(count, bytes.size() - offset);
    std::memcpy(buffer, bytes.data() + offset, n);
    return static_cast<uint16_t>(n);
}

// Each flush of the window appended to the member's bytes (none while the names are checked).
bool Append(void* context, const uint8_t* bytes, uint16_t count) {
    if (context) static_cast<std::string*>(context)->append(reinterpret_cast<const char*>(bytes), count);
    return true;
}

std::string Reason(ArchiveError error) {
    switch (error) {
    case ArchiveUnreadable: return "it ends before its records do";
    case ArchiveDamaged: return "a record, a length, the compressed data or a CRC-32 does not agree";
    case ArchiveSpanned: return "it spans several disks";
    case ArchiveZip64: return "it needs ZIP64 (65,535 entries or more, 4 GB, or ZIP64 records forced)";
    case ArchiveTooMany:
        return "it has more than " + std::to_string(kMaxArchivePaths) + " files and folders (each folder counted once)";
    default: return "its bytes could not be written";
    }
}

}  // namespace

ArchiveRead ReadArchive(const std::string& archive, uint16_t maxName, bool unpack) {
    ArchiveRead read;
    Memory memory{&archive};
    auto reader = std::make_unique<ArchiveReader>();
    std::memset(reader.get(), 0, sizeof *reader);
    reader->input = ArchiveInput{ReadMemory, &memory, static_cast<uint32_t>(archive.size())};
    if (archive.size() > UINT32_MAX) {
        read.why = "it passes the 4 GB of a ZIP archive without its 64-bit records";
        return read;
    }
    ArchiveEntry entry{};
    reader->window = FreshHostWindow(Append, nullptr);  // the check keeps its table there
    if (OpenArchive(*reader)) {
        // The installer's check, going on past each member refused by itself to name them all.
        StartCheck(*reader);
        while (CheckNextEntry(*reader, entry, maxName) || RefusesOneMember(reader->error)) {
            if (!reader->error) continue;
            read.refused.push_back({std::string(entry.name.p, entry.name.n), AsString(NameAt(kUnpackReasons, reader->error))});
            reader->error = ArchiveOk;
        }
        RewindEntries(*reader);
    }
    if (!read.refused.empty() && !reader->error) {
        read.why = "it has members the installer refuses";
        return read;
    }
    while (NextEntry(*reader, entry, maxName)) {
        UnpackedMember member{std::string(entry.name.p, entry.name.n), entry.folder, entry.record.size, ""};
        if (unpack && !entry.folder) {
            if (!UnpackEntry(*reader, entry, FreshHostWindow(Append, &member.bytes))) break;
        }
        read.members.push_back(std::move(member));
    }
    read.sound = reader->error == ArchiveOk;
    if (!read.sound) read.why = Reason(reader->error), read.members.clear();
    return read;
}
