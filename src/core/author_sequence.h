// Author mode without the machine: the progress lines it prints and the package it makes from
// the configuration lines, or the one refusal that ends it. The installer's /C and the host
// tool's pack both run this sequence.
#pragma once
#include <stdint.h>

#include "core/command_block.h"
#include "core/final_messages.h"
#include "core/header_directives.h"
#include "core/header_lines.h"
#include "core/package_layout.h"
#include "core/text.h"

// The progress lines, in the order they are printed: before the file is read, once it is
// read, once its directives passed, once the package is saved.
enum class AuthorProgress : uint8_t { Getting, Retrieved, Saving, Saved };
View AuthorProgressText(AuthorProgress line);

// What the lines make: a package ready to save, or why not.
enum class PackageVerdict : uint8_t {
    Ready,
    TooFewLines,       // "Invalid Installation File": six directives and a line 7 are needed
    MissingDirective,  // "Missing " + item + "in Installation File"
    TooLarge,          // the block does not fit: "Installer file would pass 32767 bytes"
};

struct PackageDraft {
    PackageSettings settings;
    MissingItem missing;                // MissingDirective: the first refused line's item
    char fields[kSavedFieldsSize];      // Ready: the record bytes a save writes
};

// Checks lines 1 to `count` (lines[0] unused, as ReadConfigLines leaves them) and builds the
// CommandBlock and its TailByte into `ending`, which may lie over the lines (slots 4 to 6 are
// reused for the three header texts). Whether the installer file then passes its limit is
// the save's test (PackageFits), as only the save knows the file's length.
PackageVerdict DraftPackage(View* lines, uint16_t count, Edit ending, PackageDraft& draft);

// "Saving Installation Commands" is printed once the directives have passed.
inline bool PrintsSaving(PackageVerdict verdict) {
    return verdict == PackageVerdict::Ready || verdict == PackageVerdict::TooLarge;
}

constexpr View kTooLargeMessage = Lit("Installer file would pass 32767 bytes");
// The refusal a verdict ends the run with (not for Ready), into `out`; every one fits
// kMissingMessageSize, so false only for a smaller `out`.
[[nodiscard]] bool PackageRefusal(PackageVerdict verdict, const PackageDraft& draft, Edit out);
