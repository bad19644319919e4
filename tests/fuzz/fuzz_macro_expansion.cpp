// Fuzzer: ExpandCommandText on any stored line, path fields and drive, into an output of any size.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "core/macro_expansion.h"

constexpr size_t kField = 65;  // path fields are always 65 characters, space-padded

// Input: drive, output capacity, source length, destination length, the two paths, the line.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 4 || size > 4 + 2 * kField + 1024) return 0;
    char drive = static_cast<char>(data[0]);
    uint16_t capacity = static_cast<uint16_t>(data[1] + 1);
    size_t sourceLength = data[2] % (kField + 1), destinationLength = data[3] % (kField + 1);
    data += 4;
    size -= 4;
    if (sourceLength + destinationLength > size) return 0;

    // Exact-size heap copies, so any read or write past a text is caught.
    std::vector<char> source(kField, ' '), destination(kField, ' ');
    std::memcpy(source.data(), data, sourceLength);
    std::memcpy(destination.data(), data + sourceLength, destinationLength);
    size_t lineLength = size - sourceLength - destinationLength;
    char* line = new char[lineLength ? lineLength : 1];
    std::memcpy(line, data + sourceLength + destinationLength, lineLength);
    char* output = new char[capacity];

    uint16_t length = 0;
    View lineView{line, static_cast<uint16_t>(lineLength)};
    View sourceView{source.data(), kField}, destinationView{destination.data(), kField};
    ExpandResult result = ExpandCommandText(lineView, sourceView, destinationView, drive, Edit{output, &length, capacity});
    if (result == ExpandResult::Ok && length > capacity) std::abort();

    // The expansion depends on its inputs only: a second run gives the same bytes.
    if (result == ExpandResult::Ok) {
        char* again = new char[capacity];
        uint16_t againLength = 0;
        if (ExpandCommandText(lineView, sourceView, destinationView, drive, Edit{again, &againLength, capacity}) !=
                result ||
            againLength != length || std::memcmp(again, output, length) != 0)
            std::abort();
        delete[] again;
    }
    delete[] line;
    delete[] output;
    return 0;
}
