// The C++ constants the linker script lays the program out by, handed to the link as absolute
// symbols: zephinst.ld asserts that its own agree, so that neither side can change alone.
#include "core/package_layout.h"
#include "platform/memory.h"

// Never called, and dropped by the link: only its assembly matters, which defines the symbols (an
// asm statement outside a function takes no operands).
[[gnu::used]] static void LinkConstants() {
    asm(".globl CXX_HEADER_BYTES\n\t.set CXX_HEADER_BYTES, %c0\n\t"
        ".globl CXX_RECORD_OFFSET\n\t.set CXX_RECORD_OFFSET, %c1\n\t"
        ".globl CXX_UNPACK_AREA_BYTES\n\t.set CXX_UNPACK_AREA_BYTES, %c2\n\t"
        ".globl CXX_LARGEST_BLOCK_BYTES\n\t.set CXX_LARGEST_BLOCK_BYTES, %c3"
        :
        : "i"(kHeaderBytes), "i"(kRecordOffset), "i"(kUnpackAreaBytes), "i"(kLargestFittingBlock));
}
