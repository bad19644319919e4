// The two lines the installer runs itself, UNPACK archive [folder] and INSERT label: their words
// and their limits, as the runner and zephpack take them.
#pragma once
#include <stdint.h>

#include "core/dos_names.h"
#include "core/path_rules.h"
#include "core/text.h"

// UNPACK and INSERT are both this long (command_walk.cpp holds the words to it): their words follow
// behind it.
constexpr uint16_t kLineKeywordLength = 6;

// The longest volume label DOS keeps.
constexpr uint16_t kMaxLabelLength = 11;
// The file in a disk's root that INSERT reads where DOS reports no volume label for the disk
// (DOSBox for a floppy image): its first line, blanks off both ends, stands for the label.
// zephpack disks writes one on every disk it makes: the label, CR LF.
constexpr View kLabelFileName = Lit("ZEPHDISK.LBL");

// UNPACK's archive (words[0]) and its folder (words[1], empty when the line names none: the
// destination then). False for a line with no archive, with more than two words, or with a name
// that leaves DOS no room for a member behind it.
bool UnpackWords(View expanded, View (&words)[2]);
// The folder UNPACK unpacks into: the one the line names, or the destination's (DestinationFolder).
inline View UnpackFolder(View named, View destinationPath) {
    return named.n ? named : DestinationFolder(destinationPath);
}
// The longest member path that fits behind `folder` and a separator in a name DOS is handed
// (UnpackWords leaves room for one character at least).
inline uint16_t MemberRoom(View folder) { return static_cast<uint16_t>(kMaxDosNameLength - folder.n - 1); }
// INSERT's label: the rest of the line, 1 to kMaxLabelLength characters.
bool InsertLabel(View expanded, View& label);

// Why UNPACK failed on an archive or a member, as its message says it behind the archive's name
// and the member's, indexed by the reader's ArchiveError, each ended by '|' (see NameAt).
// Only an installer that runs UNPACK holds these bytes: the host tools tell one by them.
constexpr View kUnpackReasons = Lit(
    "| could not be read whole| is damaged| could not be written whole: is the disk full?|"
    " could not be made: is the disk write-protected?| cannot be unpacked: too little free memory|"
    " is no DOS name| is too long| is a device| is there twice| is a file and a folder|"
    " is encrypted| has another method| is over 4 GB| spans disks| has too many files|");
