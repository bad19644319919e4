// The stable names of check's warnings: printed with every warning, and how an author accepts one.
#pragma once
#include <cstddef>

namespace warning {
// Of the ConfigurationFile alone.
constexpr const char* kLineFeed = "lf-in-line";       // a line feed without a CR inside a line
constexpr const char* kCtrlZ = "ctrl-z";              // reading stops at a ^Z with text behind it
constexpr const char* kSizeStored = "size-stored";    // @SIZE@ stored otherwise than written
constexpr const char* kNotCondition = "not-condition";  // IF HD X, IF  HD: a DOS command
constexpr const char* kBlockEnd = "block-end";        // ENDIF, END IF, ELSE: no block ends there
constexpr const char* kIfToEnd = "if-to-end";         // a block that runs to the end of the list
constexpr const char* kLongDestination = "long-dest";  // fits only a destination shorter than the field takes
// With the package's disks.
constexpr const char* kSourceLongName = "src-long-name";  // an @SRC@ name DOS cuts to 8.3
constexpr const char* kSourceBareStar = "src-bare-star";  // @SRC@* or @SRC@*.
constexpr const char* kPromptChgdrv = "prompt-chgdrv";    // a source-disk prompt answered by CHGDRV
constexpr const char* kPromptNoPause = "prompt-no-pause";  // a prompt with no PAUSE after it
constexpr const char* kPromptNoNumber = "prompt-no-number";  // a prompt that names no disk number
constexpr const char* kRemNoNumber = "rem-no-number";     // REM DISK without a number
constexpr const char* kRemNoPause = "rem-no-pause";       // REM DISK n with no PAUSE before it
constexpr const char* kCopyJoins = "copy-joins";          // COPY joins several files into one
constexpr const char* kUnaskedDisk = "unasked-disk";      // a disk no prompt asks for
constexpr const char* kSizeShort = "size-short";          // @SIZE@ below what the commands copy
constexpr const char* kSizeFloppy = "size-floppy";        // @SIZE@ above what the set's floppy holds
constexpr const char* kDiskFull = "dest-disk-full";       // a destination floppy gets more than it holds
constexpr const char* kReadmeUnseen = "readme-unseen";    // README.SIF that the notice never shows
constexpr const char* kLongMember = "long-member";        // a member path too long for the longest destination
constexpr const char* kUnmarkedUtf8 = "unmarked-utf8";    // member names in UTF-8 that their archiver did not mark
// Of the acceptances themselves.
constexpr const char* kAcceptUnused = "accept-unused";    // an acceptance that accepts no warning
}  // namespace warning

struct WarningCode {
    const char* code;
    bool disks;  // given only by check --disks (and disks)
};
constexpr WarningCode kWarningCodes[] = {
    {warning::kLineFeed, false},       {warning::kCtrlZ, false},          {warning::kSizeStored, false},
    {warning::kNotCondition, false},   {warning::kBlockEnd, false},       {warning::kIfToEnd, false},
    {warning::kLongDestination, false}, {warning::kSourceLongName, true}, {warning::kSourceBareStar, true},
    {warning::kPromptChgdrv, true},    {warning::kPromptNoPause, true},   {warning::kPromptNoNumber, true},
    {warning::kRemNoNumber, true},     {warning::kRemNoPause, true},      {warning::kCopyJoins, true},
    {warning::kUnaskedDisk, true},     {warning::kSizeShort, true},       {warning::kSizeFloppy, true},
    {warning::kDiskFull, true},        {warning::kReadmeUnseen, true},    {warning::kLongMember, true},
    {warning::kUnmarkedUtf8, true},
};
