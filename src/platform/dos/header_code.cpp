// Where the code kept in the executable header's free space lies in the file and in memory.
#include "platform/dos/dos_call.h"
#include "platform/memory.h"

// From the link (zephinst.ld).
extern char __header_code_bytes[];
extern char __header_code_offset[];
// Written into the load image after the link (header_code_sum.py): the compiler cannot know it.
extern const uint16_t __header_code_sum;

BEFORE_COMMANDS HeaderCode HeaderCodePlace() {
    return HeaderCode{__header_code_start,
                      static_cast<uint16_t>(reinterpret_cast<uintptr_t>(__header_code_offset) + 1),
                      static_cast<uint16_t>(reinterpret_cast<uintptr_t>(__header_code_bytes)), __header_code_sum};
}
