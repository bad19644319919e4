// Writes the package into the installer's own file so that a failed save leaves it as it was.
#include "builder/package_save.h"
#include "core/command_block.h"
#include "platform/dos_services.h"
#include "run/run_state.h"

namespace {

constexpr uint8_t kFile = 1;

// The ending goes over the old last byte (the file grows behind it), then the record
// fields. The old last byte and the old fields are the only bytes overwritten, so a failure
// is undone by writing them back, newest first, and cutting the file to its old length.
// A write that transferred nothing changed nothing (a write-protected disk) and is not undone.
SaveResult WritePackage(View ending, const char (&fields)[kSavedFieldsSize]) {
    uint32_t length = FileLength(kFile);
    if (!SavesInto(length)) return SaveResult::ReadFailed;
    uint32_t last = EndingPosition(length);
    if (!PackageFits(length, ending.n)) return SaveResult::TooLarge;
    char oldFields[kSavedFieldsSize];
    char oldLast;
    if (ReadAt(kFile, kSavedFieldsPosition, oldFields, kSavedFieldsSize) != kSavedFieldsSize ||
        ReadAt(kFile, last, &oldLast, 1) != 1)
        return SaveResult::ReadFailed;

    bool restored = true;
    uint16_t written = WriteAt(kFile, last, ending.p, ending.n);
    if (written == ending.n) {
        written = WriteAt(kFile, kSavedFieldsPosition, fields, kSavedFieldsSize);
        if (written == kSavedFieldsSize) return SaveResult::Saved;
        if (written) restored = WriteAt(kFile, kSavedFieldsPosition, oldFields, kSavedFieldsSize) == kSavedFieldsSize;
        written = ending.n;  // the old last byte goes back too
    }
    if (written) restored = WriteAt(kFile, last, &oldLast, 1) == 1 && restored;
    if (FileLength(kFile) != length) restored = TruncateAt(kFile, length + 1) && restored;
    restored = restored && FileLength(kFile) == length;
    return restored ? SaveResult::WriteFailed : SaveResult::Damaged;
}

}  // namespace

SaveResult SavePackage(View ending, const char (&fields)[kSavedFieldsSize]) {
    if (!OpenFile(run.ownProgramPath.v(), kFile, FileMode::Direct)) return SaveResult::OpenFailed;
    SaveResult result = WritePackage(ending, fields);
    CloseAllFiles();
    return result;
}
