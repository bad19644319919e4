// Reads the ConfigurationFile line by line into the arena, trimmed, within the line limit.
#include "builder/author_mode.h"
#include "core/bytes.h"
#include "platform/dos_services.h"
#include "platform/memory.h"
#include "run/end_run.h"
#include "run/run_state.h"

[[noreturn]] static void Refuse(View message) {
    CloseAllFiles();
    EndRunWith(message, ExitCode::Failed);
}

uint16_t ReadConfiguration(View (&lines)[kMaxConfigLines + 1]) {
    char* arena = ArenaBase();
    uint16_t capacity = ArenaCapacity();
    uint16_t used = 0, count = 0;
    OpenFile(run.configFileName.v(), 1, FileMode::Input);
    while (!AtEndOfFile(1)) {
        if (count == kMaxConfigLines) Refuse(kTooManyLinesMessage);
        uint16_t length = 0;
        // One byte is kept behind every line (see BuildCommandBlock).
        Edit line{arena + used, &length, static_cast<uint16_t>(capacity - used - 1)};
        if (used >= capacity || ReadLine(1, line) == LineResult::TooLong)
            Refuse(kConfigTooLargeMessage);
        View trimmed = TrimBlanks(line.v());
        MoveBytes(arena + used, trimmed.p, trimmed.n);
        lines[++count] = View{arena + used, trimmed.n};
        used = static_cast<uint16_t>(used + trimmed.n + 1);
    }
    // A read error ends the loop like the end of the file: never save the lines before it as all.
    if (ReadFailed(1)) Refuse(kConfigUnreadableMessage);
    CloseAllFiles();
    return count;
}
