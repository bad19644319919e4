// The walker behind AnalyseDisks (disk_walk.h): one walk of the command loop with the package's
// disks, line by line. Its parts lie in the files named after what they follow: the walk itself
// (disk_walk.cpp), the prompts that change the source disk (disk_prompts.cpp), UNPACK and INSERT
// (archive_steps.cpp), and the checks of each line's @SRC@ paths and of @SIZE@ (disk_checks.cpp).
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "archive_members.h"
#include "copy_tally.h"
#include "core/path_text.h"
#include "disk_set.h"
#include "disk_walk.h"
#include "dry_run.h"
#include "problem.h"

class DiskWalker {
public:
    // `lineOf` gives the ConfigurationFile's line of each command number; `source` and `target`
    // the fields the walk expands the lines with (the offered destination); `room` what an empty
    // destination floppy holds.
    DiskWalker(const DiskSet& set, const std::vector<std::string>& trimmed, const std::vector<size_t>& leads,
               const std::vector<size_t>& lineOf, const std::string& directory, const PathText& source,
               const PathText& target, bool removable, uint64_t room, std::vector<Problem>& problems);

    DiskWalk walk;

    // One line of the dry run: a command handed over, or a prompt.
    void Take(const DryLine& dry);
    // After the last line.
    void Finish();

private:
    struct Group {  // the ECHO lines of a prompt, before its PAUSE
        int disk = 0;
        size_t line = 0, column = 0;
        std::string wait;
        bool nameless = false;  // it says "disk" but no number
        std::string anyWait;    // the last text echoed
    };
    struct PauseSeen {
        size_t line = 0;
        std::string wait;
        int step = -1;  // the disk step it made, if any
    };

    void Report(size_t line, size_t column, bool error, const std::string& text, const char* code = "");
    // The column of the `occurrence`-th `what` in the line as written (upper-cased), or of its first character.
    size_t ColumnOf(size_t line, const std::string& what, size_t occurrence = 0) const;
    // The destination floppy being filled has passed its room at this line.
    void WeighDestinationDisk(size_t line);

    // The prompts (disk_prompts.cpp).
    std::string PromptWithChgdrv() const;
    void Echo(const std::string& text, size_t line);
    void Pause(size_t line);
    void NamelessPrompt();
    void Rem(const std::string& text, size_t line);
    void ChangeTo(int number, size_t line, size_t column);
    std::string Where() const;

    // UNPACK and INSERT (archive_steps.cpp).
    void Insert(const std::string& text, size_t line);
    void Unpack(const std::string& text, size_t line);
    void LongMembers(const ArchiveRead& read, size_t line, size_t column, bool split = false);
    void UnmarkedNames(const ArchiveRead& read, const std::string& named, size_t line, size_t column);
    // A split archive (part_steps.cpp): its parts found as the installer asks for them, its members read.
    void UnpackParts(const std::string& path, View folderWord, size_t line);
    bool FindParts(const std::string& path, size_t line, std::vector<std::string>& parts, std::vector<int>& disks);
    bool SplitRefused(const std::string& named, const ArchiveRead& read, uint16_t room, size_t line);
    void SplitDamage(const std::string& named, const ArchiveRead& read, const std::vector<int>& disks,
                     size_t steps, size_t line);

    // The line's @SRC@ paths on the disk in the drive (disk_checks.cpp).
    void CheckSources(const std::string& text, size_t line);

    const DiskSet& set_;
    const std::vector<std::string>& trimmed_;
    const std::vector<size_t>& leads_;
    const std::vector<size_t>& lineOf_;
    std::string directory_;
    const PathText& source_;
    const PathText& target_;  // the offered destination, as the walk expands the lines with it
    bool removable_;
    uint64_t room_;  // what an empty destination floppy holds
    std::vector<Problem>& problems_;
    CopyTally tally_;
    int disk_ = 1;
    bool known_ = true;  // disk_ is one of the set
    size_t since_ = 0;   // the line the disk went in at
    bool chgdrvSeen_ = false;
    size_t nameless_ = 0;  // a PAUSE after a prompt without a number, not yet followed up
    Group group_;
    PauseSeen pause_;
};

// The words of a prompt's text that stand on the screen however the macros and the interpreter's
// ECHO treat them: the piece around `at` without a macro's value or a run of blanks.
std::string WaitText(const std::string& text, size_t at);

// After both walks (disk_checks.cpp): a disk with files that no prompt asks for; @SIZE@ against
// what each branch copies, and on a removable destination against the set's floppy
// (`floppies`: the package has lines for one), every destination floppy on its own.
void WarnUnaskedDisks(DiskAnalysis& analysis, const DiskSet& set);
void WeighSize(DiskAnalysis& analysis, bool floppies, int64_t requiredSize, int floppyKb,
               const std::vector<size_t>& leads);
