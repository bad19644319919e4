# Writes the arena's size in author mode (the 64 KB segment behind code, data, BSS and the
# stack, in front of author mode's BSS at its end) from the linked installer into a header, so the host tools apply the installer's own
# memory limit to a ConfigurationFile. Run with -DNM=... -DELF=... -DHEADER=...
execute_process(COMMAND ${NM} ${ELF} OUTPUT_VARIABLE symbols RESULT_VARIABLE failed)
if(failed OR NOT symbols MATCHES "([0-9a-fA-F]+) [A-Za-z] __arena_bytes")
    message(FATAL_ERROR "no __arena_bytes in ${ELF}")
endif()
math(EXPR capacity "0x${CMAKE_MATCH_1}")
file(WRITE ${HEADER}.new
"// Made by the build from the linked ZEPHINST.EXE: do not edit.
// The bytes the installer's arena holds in author mode (the configuration lines).
#pragma once
#include <stdint.h>

constexpr uint16_t kDosArenaCapacity = ${capacity};
")
# Unchanged contents keep the header's time, so the tools are rebuilt only when it moves.
file(COPY_FILE ${HEADER}.new ${HEADER} ONLY_IF_DIFFERENT)
file(REMOVE ${HEADER}.new)
