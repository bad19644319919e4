// The free-space check: DriveInfo against the package's required size, with the retry-or-go-back prompt.
#include <stdint.h>

#include "commands/commands.h"
#include "platform/dos_services.h"
#include "run/run_state.h"

// DriveInfo's count is unsigned; the comparison is signed. A disk above 2 GB is held at
// the largest signed value, which is more than any package can require.
static int32_t HeldFreeBytes(uint32_t bytes) {
    return bytes > static_cast<uint32_t>(INT32_MAX) ? INT32_MAX : static_cast<int32_t>(bytes);
}

bool EnsureFreeSpace() {
    for (;;) {
        Text<kPathFieldLength> directory;  // DriveInfo's scratch; not used
        Fill(directory.e(), ' ', kPathFieldLength);
        uint32_t freeBytes = 0, totalBytes = 0;  // written only when the query succeeds
        // "Enter if corrected" may follow a change of disk: the query and the directory
        // made after it must reach the disk now in the drive.
        ResetDisks();
        // A failed query keeps the last value, 0 until one succeeds.
        if (DriveInfo(run.destinationDriveNumber, directory.e(), freeBytes, totalBytes) == 0)
            run.freeBytes = HeldFreeBytes(freeBytes);
        if (run.freeBytes >= run.requiredSize) return true;
        if (!ShowDiskTooSmall()) return false;
    }
}

bool ShowDiskTooSmall() {
    ClearPlainScreen();
    constexpr View kRequires = Lit("Disk requires "), kHas = Lit(", but has ");
    char message[kRequires.n + decltype(run.requiredSizeText)::capacity + kHas.n + 11 + 1];
    char* end = Put(message, kRequires);
    end = Put(end, run.requiredSizeText);
    end = Put(end, kHas);
    end += FormatSigned(end, run.freeBytes);
    *end++ = ',';
    WriteText(View{message, static_cast<uint16_t>(end - message)}, 1, 1, kPlainAttribute);
    WriteText(Lit("Press Enter if corrected, or Escape to change destination"), 2, 1, kPlainAttribute);
    for (;;) {
        KeyText key = WaitForKey();
        if (key.n == 1 && key.p[0] == 27) return false;
        if (key.n == 1 && key.p[0] == 13) return true;
        Beep();  // extended keys and every other key
    }
}
