// Fuzzer: any ConfigurationFile through author mode's reader, checks and save on the simulated PC.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "core/package_layout.h"
#include "sim_harness.h"

static std::string Shipped() {
    std::string file(kHeaderBytes, '\0');
    file[kRecordOffset] = kSignature0;
    file[kRecordOffset + 1] = kSignature1;
    file.back() = kTailByte;
    return file;
}

// A save leaves the old file up to its last byte, the record fields, the block and the TailByte;
// a refusal leaves the file exactly as it was.
static void CheckInstaller(int code, const std::string& before, const std::string& after) {
    if (code != 0) {
        if (after != before) std::abort();
        return;
    }
    if (after.size() <= before.size() || after.size() > kMaxInstallerLength || after.back() != kTailByte) std::abort();
    size_t blockLength = after.size() - before.size();
    const size_t fields = kRecordOffset + kBlockLengthAt;
    if (static_cast<uint8_t>(after[fields]) * 256u + static_cast<uint8_t>(after[fields + 1]) != blockLength) std::abort();
    for (size_t i = 0; i + 1 < before.size(); ++i)
        if ((i < fields || i >= fields + kSavedFieldsSize) && after[i] != before[i]) std::abort();
    // At least the three header lines, at most the table, every line ended by its CR.
    std::string block = after.substr(before.size() - 1, blockLength);
    if (block.back() != kLineEnd) std::abort();
    size_t lines = 0;
    for (char c : block) lines += c == kLineEnd;
    if (lines < 4 || lines > kMaxCommandLines - 2) std::abort();  // line 7 exists; 100 lines, 6 - 3 header
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string before = Shipped();
    PrepareMachine(before.data(), before.size());
    WriteHostFile("A:\\ZEPHINST.CFG", reinterpret_cast<const char*>(data), size);
    sim.commandTail = "/C";
    int code = RunAndCheck(true);
    if (code == 0 && sim.LastEcho() != "") std::abort();  // a save ends quietly
    if (code != 0 && sim.LastEcho().empty()) std::abort();  // a refusal always says why
    CheckInstaller(code, before, ReadHostFile(sim.programPath));
    return 0;
}
