// The DOS floppy formats a package's disks can be made in, and the room each has when empty.
#pragma once
#include <cstdint>

struct FloppyFormat {
    int kb;
    uint32_t sectors;  // of 512 bytes
    uint32_t fatSectors, rootEntries, sectorsPerCluster;  // one boot sector, two FATs
};
constexpr FloppyFormat kFloppyFormats[] = {
    {360, 720, 2, 112, 2}, {720, 1440, 3, 112, 2}, {1200, 2400, 7, 224, 1}, {1440, 2880, 9, 224, 1}};

// The bytes DOS reports free on an empty, freshly formatted floppy of `kb` (whole clusters of
// the data area: 730,112 for 720 KB); 0 for a size that is none of the formats.
constexpr uint64_t EmptyFloppyBytes(int kb) {
    for (const FloppyFormat& f : kFloppyFormats)
        if (f.kb == kb) {
            uint32_t data = f.sectors - 1 - 2 * f.fatSectors - f.rootEntries * 32 / 512;
            return uint64_t{data / f.sectorsPerCluster} * f.sectorsPerCluster * 512;
        }
    return 0;
}
static_assert(EmptyFloppyBytes(720) == 730112 && EmptyFloppyBytes(1440) == 1457664, "as DOS reports them");
