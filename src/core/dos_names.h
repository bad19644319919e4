// DOS names: one 8.3 component as DOS accepts it, the names DOS keeps for its devices, the way
// DOS compares names, and an archive member's path made of them. Pure, so the installer and
// zephpack refuse the very same names.
#pragma once
#include <stdint.h>

#include "core/text.h"

// The longest name DOS is handed: 79 characters and its NUL (the platform's name buffers hold it).
constexpr uint16_t kMaxDosNameLength = 79;
// The longest folder DOS makes or finds a file in (MS-DOS and FreeDOS: 64 characters behind the
// drive; DOSBox takes more): a file's 79 less a backslash and an 8.3 name.
constexpr uint16_t kMaxDosFolderLength = 66;

// The parts of an 8.3 name: the name before the dot, the extension after it.
constexpr uint16_t kMaxBaseLength = 8;
constexpr uint16_t kMaxExtensionLength = 3;
static_assert(kMaxDosNameLength - kMaxDosFolderLength == 1 + kMaxBaseLength + 1 + kMaxExtensionLength,
              "a folder DOS takes holds every 8.3 name in the longest name DOS is handed");

// One component: 1 to 8 name characters, then optionally a dot and 1 to 3 extension characters,
// each a character DOS takes in a name (letters of either case, which DOS upper-cases, digits,
// ! # $ % & ' ( ) - @ ^ _ ` { } ~ and the bytes 128 to 255).
bool IsDosName(View component);
// One character of such a name (the dot that separates the extension is not one).
bool IsDosNameCharacter(char c);
// A component (an 8.3 name) that DOS takes for one of its devices, in every folder and with any
// extension: CON, PRN, AUX, NUL, CLOCK$, CONFIG$, COM1 to COM9, LPT1 to LPT9, in either case.
bool IsDeviceName(View component);
// One byte of a name as DOS compares names and keeps them on the disk: a to z upper-cased and the
// letters of code page 437 as DOS upper-cases them (é is E, ä is Ä, É stays É); a backslash
// separates folders as '/' does.
char DosFold(char c);

// Why a member path is refused; the values follow ArchiveError's from ArchiveNotDosPath on.
enum class PathFault : uint8_t { None, NotDosPath, TooLong, Device };
// A member path: relative (no drive, no leading separator), components separated by '/' or '\',
// each one IsDosName (so no "." or "..") and none a device; at most `maxLength` characters, the
// folders it lies in (all of a folder entry) at most `maxLength` less a backslash and an 8.3 name,
// so that behind a folder that leaves it `maxLength`, DOS can make each of them. One trailing
// separator marks a folder entry and sets `folder`.
PathFault MemberPathFault(View path, uint16_t maxLength, bool& folder);
