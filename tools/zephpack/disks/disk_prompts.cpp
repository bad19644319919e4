// The prompts that change the source disk as the walk meets them: an ECHO that names a disk,
// its PAUSE, a REM DISK n after it, and the disk number a text names.
#include "disk_walker.h"

#include "dos_patterns.h"
#include "warning_codes.h"

namespace {

// Follows the source disk through a script's ECHO, PAUSE and REM lines. Echo keeps in group_ the
// disk a text names and the words to wait for. Pause copies those words to pause_, changes the
// disk through ChangeTo, appends a step to walk.steps and clears group_; a later Rem can correct
// or supply that step by way of pause_. nameless_ holds the line of a PAUSE whose text said "disk"
// without a number, until Rem clears it or NamelessPrompt reports it. The calls must come in
// script order, as they build on the state the earlier ones left.
bool IsLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

std::string DiskList(const DiskSet& set) {
    size_t n = set.disks.size();
    return n == 1 ? "only DISK1" : n == 2 ? "DISK1 and DISK2" : "DISK1 to DISK" + std::to_string(n);
}

}  // namespace

// Where the prompt's words stand on the screen however the macros and the interpreter's ECHO
// treat them: the piece around `at` without a macro's value or a run of blanks.
std::string WaitText(const std::string& text, size_t at) {
    // A break is a control byte or a blank with another blank after it, so single blanks between
    // words stay in the piece. Without the cast, bytes above 127 could compare as negative and
    // count as breaks.
    auto breaks = [&](size_t i) {
        return static_cast<unsigned char>(text[i]) < ' ' ||
               (text[i] == ' ' && i + 1 < text.size() && text[i + 1] == ' ');
    };
    size_t start = at, end = at;
    while (start > 0 && !breaks(start - 1)) --start;
    while (end < text.size() && !breaks(end)) ++end;
    std::string piece = text.substr(start, end - start);
    // The last blank of a run is no break itself and can lead the piece: in "Insert  disk 2" with
    // `at` on the d, the piece is " disk 2", trimmed here to "disk 2".
    size_t first = piece.find_first_not_of(' '), lastKept = piece.find_last_not_of(' ');
    return first == std::string::npos ? "" : piece.substr(first, lastKept - first + 1);
}

int DiskNamed(const std::string& text, size_t* at) {
    std::string upper = DosUpper(text);
    bool mentioned = false;
    // A mention that gives no usable number does not end the search: "Disk needed: insert disk 2"
    // still returns 2.
    for (size_t i = upper.find("DISK"); i != std::string::npos; i = upper.find("DISK", i + 1)) {
        if (i > 0 && IsLetter(upper[i - 1])) continue;
        size_t j = i + 4;
        // j is at most the text's length here, which compare accepts, so a text that ends in DISK
        // needs no test of its own.
        if (upper.compare(j, 4, "ETTE") == 0)
            j += 4;
        else if (j < upper.size() && IsLetter(upper[j]))
            continue;  // DISKS, DISKCOPY
        mentioned = true;
        while (j < upper.size() && upper[j] == ' ') ++j;
        if (j < upper.size() && upper[j] == '#') ++j;
        while (j < upper.size() && upper[j] == ' ') ++j;
        size_t digits = j;
        while (j < upper.size() && IsDigit(upper[j]) && j - digits < 4) ++j;
        // After four digits the scan stops, so a fifth digit, or a letter as in "DISK 2A", rejects
        // the number. The limit also keeps stoi from overflowing.
        if (j == digits || (j < upper.size() && (IsDigit(upper[j]) || IsLetter(upper[j])))) continue;
        if (at) *at = i;
        return std::stoi(upper.substr(digits, j - digits));
    }
    return mentioned ? -1 : 0;
}

std::string DiskWalker::PromptWithChgdrv() const {
    return "this text names disk " + std::to_string(group_.disk) +
           ", but CHGDRV follows it: CHGDRV asks for a disk in the destination drive, not the source; ask for "
           "the next source disk with a line PAUSE after the text";
}

void DiskWalker::Echo(const std::string& text, size_t line) {
    // Drops the four letters of ECHO and the one character after them, be it a blank, a point or a
    // colon; a bare ECHO gives empty words.
    std::string words = text.size() > 5 ? text.substr(5) : "";
    size_t at = 0;
    int named = DiskNamed(words, &at);
    // The latest ECHO sets this, while a disk named by an earlier ECHO of the group stays until
    // another text names one.
    group_.anyWait = WaitText(words, 0);
    if (named > 0) {
        group_.disk = named, group_.line = line, group_.column = ColumnOf(line, "DISK");
        group_.wait = WaitText(words, at);
    } else if (named < 0) {
        group_.nameless = true;
    }
}

void DiskWalker::Pause(size_t line) {
    // The step index starts at -1, which tells Rem that this PAUSE has made no step yet.
    pause_ = {line, group_.disk ? group_.wait : group_.anyWait, -1};
    if (group_.disk) {
        ChangeTo(group_.disk, group_.line, group_.column);
        if (known_)
            walk.steps.push_back({line, group_.disk, pause_.wait}), pause_.step = int(walk.steps.size()) - 1;
    } else if (group_.nameless && set_.disks.size() > 1) {
        nameless_ = line;  // unless a REM DISK n follows
    }
    // Text shown before this PAUSE must not count for the next one.
    group_ = {};
}

void DiskWalker::NamelessPrompt() {
    if (!nameless_) return;
    Report(nameless_, leads_[nameless_ - 1] + 1, false,
           "the prompt before this PAUSE asks for a disk but names no number, so zephpack takes disk " +
               std::to_string(disk_) +
               " to stay in the source drive; write the number in the text "
               "(\"Insert disk 2 ...\") or add a line REM DISK 2 after the PAUSE",
           warning::kPromptNoNumber);
    // Cleared so that the same PAUSE is not reported again at the next command or in Finish.
    nameless_ = 0;
}

void DiskWalker::Rem(const std::string& text, size_t line) {
    int named = DiskNamed(text.substr(3));
    if (named == 0) return;
    size_t column = ColumnOf(line, "DISK");
    if (named < 0) {
        Report(line, column, false, "REM DISK needs the disk's number (REM DISK 2): this line changes nothing",
               warning::kRemNoNumber);
        return;
    }
    nameless_ = 0;  // the REM says which disk the prompt meant
    // The disk goes in at the PAUSE before, unless another change came after that PAUSE.
    bool paused =
        pause_.line && (walk.steps.empty() || walk.steps.back().line <= pause_.line || walk.steps.back().disk == 0);
    ChangeTo(named, line, column);
    // For a disk the set lacks, ChangeTo has reported the error, and no step is recorded.
    if (!known_) return;
    if (!paused) {
        Report(line, column, false,
               "no PAUSE comes between the last disk change and this line: the user is never asked for disk " +
                   std::to_string(named) + "; put REM DISK " + std::to_string(named) +
                   " right after the PAUSE of the prompt that asks for it",
               warning::kRemNoPause);
        walk.steps.push_back({line, named, "", false});
    } else if (pause_.step >= 0) {
        // The PAUSE already has its step, so the REM overrides it: a text naming disk 2 followed
        // by REM DISK 3 leaves one step, for disk 3.
        walk.steps[pause_.step].disk = named;
    } else {
        // The step carries the PAUSE's line, where the user is waiting, and not the REM's. Keeping
        // its index lets a second REM replace the disk instead of adding a step.
        walk.steps.push_back({pause_.line, named, pause_.wait});
        pause_.step = int(walk.steps.size()) - 1;
    }
}

void DiskWalker::ChangeTo(int number, size_t line, size_t column) {
    // While this is false, Take gives the tally no source disk; a later change to a disk of the
    // set makes it true again. disk_ and since_ keep their old values on a refused change.
    known_ = number >= 1 && number <= static_cast<int>(set_.disks.size());
    if (!known_) {
        Report(line, column, true,
               "the prompt asks for disk " + std::to_string(number) + ", but " + set_.folder + " has " +
                   DiskList(set_) + ": the @SRC@ files after it are not checked");
        return;
    }
    disk_ = number;
    since_ = line;
}

std::string DiskWalker::Where() const {
    return " (disk " + std::to_string(disk_) + " is in the source drive " +
           (since_ ? "from line " + std::to_string(since_) + " on" : "from the start") + ")";
}
