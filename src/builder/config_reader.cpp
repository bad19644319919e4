// Reads the ConfigurationFile named on the command line into the arena and splits it there.
#include "builder/config_reader.h"
#include "platform/dos_services.h"
#include "platform/memory.h"
#include "run/run_state.h"

constexpr uint8_t kConfigFile = 1;

ConfigRead ReadConfiguration(View (&lines)[kMaxConfigLines + 1], uint16_t& count) {
    count = 0;
    // Found, but not opened (locked, or gone since): it cannot be read, which is not the
    // same as a file too short to be a package.
    if (!OpenFile(run.configFileName.v(), kConfigFile, FileMode::Input)) return ConfigRead::Unreadable;
    uint32_t length = FileLength(kConfigFile);
    uint16_t capacity = ArenaCapacity();
    uint16_t want = length < capacity ? static_cast<uint16_t>(length) : capacity;
    // A read error must never pass for the end of the file: the package would be cut short.
    bool read = ReadAt(kConfigFile, 1, ArenaBase(), want) == want;
    CloseAllFiles();
    if (!read) return ConfigRead::Unreadable;
    return SplitConfigLines(ArenaBase(), want, capacity, length <= capacity, lines, count);
}
