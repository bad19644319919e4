// Author mode without the machine: the progress lines it prints and the package it makes from
// the configuration lines, or the one refusal that ends it. The installer's /C and the host
// tool's pack both run this sequence (RunAuthorMode).
#pragma once
#include <stdint.h>

#include "core/command_block.h"
#include "core/config_lines.h"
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

// Author mode's steps in their order: the file read, the package drafted, weighed against the
// installer file's limit, saved, each with its progress line. `Author` does the machine's part:
//   void Progress(AuthorProgress line);
//   ConfigRead Read(View (&lines)[kMaxConfigLines + 1], uint16_t& count);  // lines 1 to count
//   Edit Ending(uint16_t& length);                  // where the block is built (it may lie over the lines)
//   bool Fits(uint16_t endingLength);               // false: "Installer file would pass 32767 bytes"
//   void Refuse(ConfigRead read);                   // the file could not be taken
//   void Refuse(PackageVerdict verdict, const PackageDraft& draft);  // the package could not be made
//   bool Save(View ending, const char (&fields)[kSavedFieldsSize]);  // false after its own refusal
// True once the package is saved. Inlined into each caller: the installer's lies in the header code.
template <typename Author>
[[gnu::always_inline]] inline bool RunAuthorMode(Author& author, View (&lines)[kMaxConfigLines + 1]) {
    author.Progress(AuthorProgress::Getting);
    uint16_t count;
    ConfigRead read = author.Read(lines, count);
    if (__builtin_expect(read != ConfigRead::Ok, 0)) {  // the refusals laid out of the way: smaller on DOS
        author.Refuse(read);
        return false;
    }
    author.Progress(AuthorProgress::Retrieved);
    uint16_t length = 0;
    Edit ending = author.Ending(length);
    PackageDraft draft;
    PackageVerdict verdict = DraftPackage(lines, count, ending, draft);
    if (PrintsSaving(verdict)) author.Progress(AuthorProgress::Saving);
    if (verdict == PackageVerdict::Ready && !author.Fits(*ending.n)) verdict = PackageVerdict::TooLarge;
    if (__builtin_expect(verdict != PackageVerdict::Ready, 0)) {
        author.Refuse(verdict, draft);
        return false;
    }
    if (!author.Save(ending.v(), draft.fields)) return false;
    author.Progress(AuthorProgress::Saved);
    return true;
}
