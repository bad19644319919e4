// Judges one installation of a disk set: each expected file against its source, line by line.
#include "proof_verdict.h"

#include <algorithm>
#include <map>
#include <set>

#include "archive_members.h"
#include "archive_split.h"
#include "core/archive_reader.h"
#include "disk_paths.h"
#include "dos_patterns.h"
#include "text_diff.h"

namespace {

// Compares what one emulator left on C: with the files the walk says the commands bring, and
// writes the report and the verdict. Judge::Run first sends the arrivals, losses and remaining
// declared changes through Arrived, Missed and Made, which add rows through Add and keep shared
// tallies. Only then does it lay out the rows, good ones first, and add the totals. Expected bytes
// come from the disk images as they were made, unpacked first where a file came out of an archive.
// One failed row, unsound disk or unfinished run denies the proof.
struct Judged {
    bool good;          // arrived as meant: as on its disk, or changed as declared
    std::string line;   // "   arrived  WIDGET\X.TXT  12 bytes  (line 7, from DISK1 X.TXT)"
    std::string diff;   // for a file that differs from its source
};

std::string Disk(int number) { return "DISK" + std::to_string(number); }

std::string Padded(std::string text, size_t width) {
    if (text.size() < width) text.resize(width, ' ');
    return text;
}

// The figure is filled with blanks to six places, so 12 gives "    12 bytes", 12 characters in
// all; rows without a file put 12 blanks there to keep the columns in line. A longer figure is not
// cut.
std::string Bytes(size_t n) {
    std::string figure = std::to_string(n);
    return std::string(figure.size() < 6 ? 6 - figure.size() : 0, ' ') + figure + " bytes";
}

// Keeps references to the walk and the outcome, which must outlive it. Run does not clear the rows
// and tallies it gathers, so one object serves one Run.
class Judge {
public:
    Judge(const DiskWalk& walk, const std::vector<std::string>& changed, const ProofOutcome& outcome)
        : walk_(walk), changed_(changed.begin(), changed.end()), outcome_(outcome), emulator_(outcome.name) {}

    ProofVerdict Run() {
        for (const auto& [path, arrival] : walk_.arrivals) Arrived(arrival);
        for (const Lost& lost : walk_.lost) Missed(lost);
        for (const std::string& path : changed_)
            if (!walk_.arrivals.count(path)) Made(path);

        ProofVerdict verdict;
        size_t width = 0;
        for (const auto& [name, judged] : judged_) width = std::max(width, name.size());
        size_t good = 0, changes = madeChanges_;
        // Failed rows are held back here and added after the good ones, so that they stand
        // together.
        std::string problems;
        for (const auto& [name, judged] : judged_) {
            std::string text = judged.line;
            // Add left a tab where the name belongs. Only the padded status stands before it, so
            // the first tab found is that placeholder.
            text.replace(text.find('\t'), 1, Padded(name, width));
            (judged.good ? verdict.report : problems) += text + "\n" + judged.diff;
        }
        verdict.report += problems;
        for (const auto& [path, arrival] : walk_.arrivals) {
            bool declared = changed_.count(path) != 0;
            good += goodArrivals_.count(path) && !declared;
            changes += goodArrivals_.count(path) && declared;
        }
        std::vector<std::string> others;
        // What is left was neither expected, declared nor lost; it is listed for the reader and
        // does not touch the verdict.
        for (const auto& [path, bytes] : outcome_.destination)
            if (!walk_.arrivals.count(path) && !changed_.count(path) && !lostPaths_.count(path)) others.push_back(path);
        if (!others.empty()) {
            verdict.report += "   also on C: (made by other commands, not judged):";
            for (size_t i = 0; i < others.size(); ++i) verdict.report += (i ? ", " : " ") + others[i];
            verdict.report += "\n";
        }
        // With three good arrivals, one of them changed as declared, and one lost file, this reads
        // "2 of 4 files", then "1 changed as declared".
        size_t expected = walk_.arrivals.size() + walk_.lost.size();
        verdict.report += "   " + std::to_string(good) + " of " + std::to_string(expected) +
                          " files the commands copy arrived as on their disks" +
                          (changes ? ", " + std::to_string(changes) + " changed as declared" : "") + "\n";
        if (!outcome_.finished) {
            verdict.report += "   the installation did not end with exit code 0:\n";
            // Indents the text line by line. A line end at the close adds no blank line: for two
            // lines of one letter each, both ended, `start` goes 0, 2, 4 and stops at the size.
            for (size_t start = 0; start < outcome_.describe.size();) {
                size_t end = outcome_.describe.find('\n', start);
                if (end == std::string::npos) end = outcome_.describe.size();
                verdict.report += "      " + outcome_.describe.substr(start, end - start) + "\n";
                start = end + 1;
            }
        }
        if (!outcome_.unsound.empty()) {
            verdict.report += "   dosfsck finds these disks unsound after the installation:";
            for (size_t i = 0; i < outcome_.unsound.size(); ++i)
                verdict.report += (i ? ", " : " ") + outcome_.unsound[i];
            verdict.report += "\n";
        }
        verdict.proved = outcome_.finished && outcome_.unsound.empty() && failures_ == 0;
        verdict.report += emulator_ + ": " + (verdict.proved ? "proved" : "NOT proved") + "\n";
        return verdict;
    }

private:
    // A file on an image as it was made; null when the image lacks it.
    const std::string* OnDisk(int disk, const std::string& path) const {
        // Disks count from 1 and the vector from 0. Testing for less than 1 first keeps a negative
        // number out of the unsigned comparison.
        if (disk < 1 || static_cast<size_t>(disk) > outcome_.disks.size()) return nullptr;
        auto found = outcome_.disks[disk - 1].find(path);
        return found == outcome_.disks[disk - 1].end() ? nullptr : &found->second;
    }
    // A member of an archive on an image as the installer's reader unpacks it; null when the
    // archive is refused or lacks it. `stop`: the first damaged member before it, where UNPACK stops.
    const UnpackedMember* Member(const Arrival& arrival, const std::string& archive, const UnpackedMember*& stop) {
        auto key = std::make_pair(arrival.disk, archive);
        // An archive is read once and kept, since several arrivals may come from it. The member
        // pointers handed out stay good because entries of a std::map do not move when others are
        // added.
        if (!unpacked_.count(key)) unpacked_[key] = Unpacked(arrival, archive);
        stop = nullptr;
        for (const UnpackedMember& member : unpacked_[key].members) {
            // The name is tested before the damage, so a damaged member that is the wanted one is
            // returned and does not become its own `stop`.
            if (member.name == arrival.member) return &member;
            if (!member.damage.empty() && !stop) stop = &member;
        }
        return nullptr;
    }
    // The archive an arrival was unpacked from, as the installer's reader reads it from the images:
    // one file, or a split archive's parts on their disks.
    ArchiveRead Unpacked(const Arrival& arrival, const std::string& archive) const {
        if (arrival.partDisks.empty()) return ReadZipMembers(*OnDisk(arrival.disk, archive), kMaxMemberName, true);
        std::vector<std::string> parts;
        const size_t count = arrival.partDisks.size();
        for (size_t k = 1; k <= count; ++k) {
            const std::string* part = OnDisk(arrival.partDisks[k - 1], PartPath(archive, k, k == count));
            if (!part) {
                ArchiveRead missing;
                missing.why = "its part " + PartPath(archive, k, k == count) + " is not on " +
                              Disk(arrival.partDisks[k - 1]) + " as it was made";
                return missing;
            }
            parts.push_back(*part);
        }
        return ReadSplitMembers(parts, kMaxMemberName, true);
    }
    // Why the archive an arrival was unpacked from holds no such member, in words.
    std::string Refusal(const Arrival& arrival) const {
        // Member fills this cache, and Arrived calls it only after finding the archive's file, or
        // its first part, on the image; no entry means that file was not there.
        auto read = unpacked_.find(std::make_pair(arrival.disk, arrival.from));
        if (read == unpacked_.end()) return " is not there as it was made";
        return read->second.refused ? " is refused: " + read->second.why : " does not hold it";
    }
    const std::string* OnC(const std::string& path) const {
        auto found = outcome_.destination.find(path);
        return found == outcome_.destination.end() ? nullptr : &found->second;
    }

    void Add(const std::string& name, bool good, const std::string& status, const std::string& rest,
             const std::string& diff = "") {
        if (!good) ++failures_;
        // The name's column is filled in once every name is known.
        judged_.push_back({name, {good, "   " + Padded(status, 8) + " \t  " + rest, diff}});
    }

    // Judges one expected file and adds exactly one row, as each outcome returns. The order of the
    // tests picks the reason: damage in the archive, then absence from C:, then a source that is
    // not on the images, and only then the bytes themselves.
    void Arrived(const Arrival& arrival) {
        const bool declared = changed_.count(arrival.path) != 0, joined = !arrival.parts.empty();
        std::string origin, source;
        bool whole = true;  // every source is on its image
        const UnpackedMember* stop = nullptr;  // a damaged member before this one, where UNPACK stops
        std::string damage;                    // this member's own
        for (const std::string& part : joined ? arrival.parts : std::vector<std::string>{arrival.from}) {
            const bool split = !arrival.partDisks.empty();
            origin += (origin.empty() ? "" : " + ") + Disk(arrival.disk) + " " + part +
                      (split ? " (" + std::to_string(arrival.partDisks.size()) + " parts, " + PartPath(part, 1) +
                                   " first)"
                             : "");
            const std::string* bytes = OnDisk(arrival.disk, split ? PartPath(part, 1) : part);
            if (bytes && !arrival.member.empty()) {
                origin += ": " + arrival.member;
                const UnpackedMember* member = Member(arrival, part, stop);
                bytes = member ? &member->bytes : nullptr;
                if (member) damage = member->damage;
            }
            // The loop goes on after a missing source so that the origin names all of them;
            // `whole` then stays false, and the incomplete `source` is not compared.
            whole &= bytes != nullptr;
            if (bytes) source += *bytes;
        }
        const std::string where = "(line " + std::to_string(arrival.line) + ", from " + origin + ")";
        const std::string* got = OnC(arrival.path);
        const std::string image = Disk(arrival.disk) + ".IMG";
        if (!damage.empty())
            return Add(arrival.path, false, "DAMAGED",
                       (got ? Bytes(got->size()) : std::string(12, ' ')) + "  " + where + ": " + arrival.from +
                           " on " + image + " does not unpack it: " + damage);
        if (!got) {
            // The exact name is compared, so DOSBox-X does not get this explanation.
            bool noXcopy = arrival.xcopy && emulator_ == "DOSBox";
            const WalkStop& end = walk_.stop;
            return Add(arrival.path, false, "MISSING",
                       std::string(12, ' ') + "  " + where + (noXcopy ? ": DOSBox has no XCOPY" : "") +
                           (stop ? ": UNPACK stops before it, at the damaged member " + stop->name : "") +
                           (end.line && arrival.line > end.line
                                ? ": the installation stops at line " + std::to_string(end.line) +
                                      " first, where UNPACK cannot get past the damaged member " + end.member
                                : ""));
        }
        const std::string size = Bytes(got->size()) + "  " + where;
        // A declared file fails here too, because without its whole source a change cannot be told
        // from a plain copy.
        if (!whole)
            return Add(arrival.path, false, "DIFFERS",
                       size + (arrival.member.empty() ? ": its source is not on " + image + " as it was made"
                                                      : ": " + arrival.from + " on " + image + Refusal(arrival)));
        const std::string diff =
            UnifiedDiff(source, *got, joined ? "the files joined, as on " + Disk(arrival.disk) : origin,
                        "C:\\" + arrival.path, "      ");
        // This fails even when the bytes equal the joined sources; only declaring the file lets a
        // join pass.
        if (joined && !declared)
            return Add(arrival.path, false, "JOINED",
                       size + ": several files made one; make the folder first (MD), or, if one file is meant, "
                              "declare it with --changes");
        // A declared join is left out of this test and goes on to "changed" below, even when its
        // bytes equal the joined sources.
        if (*got == source && declared && !joined)
            return Add(arrival.path, false, "UNCHANGED",
                       size + ": declared with --changes, but it arrived as on its disk: the change did not happen");
        if (*got == source && !declared) {
            goodArrivals_.insert(arrival.path);
            return Add(arrival.path, true, "arrived", size);
        }
        if (declared) {
            goodArrivals_.insert(arrival.path);
            return Add(arrival.path, true, "changed", size + ", as declared" + (diff.empty() ? "" : ":"), diff);
        }
        Add(arrival.path, false, "DIFFERS", size + ": not as on its disk", diff);
    }

    // A loss is a failed row in every case. Without a destination path the row is named after the
    // source, and disk 0 means that the disk in the drive is none of the set.
    void Missed(const Lost& lost) {
        std::string name = lost.path.empty() ? "@SRC@" + lost.source : lost.path;
        lostPaths_.insert(lost.path);
        std::string why = lost.disk ? "no file on " + Disk(lost.disk) + " matches @SRC@" + lost.source
                                    : "the disk in the drive is none of the set, so nothing comes from @SRC@" +
                                          lost.source;
        std::string elsewhere;
        // A name with wildcards cannot be looked up as an exact path, so only plain names get the
        // hint. A file lost on disk 2 but present on 1 and 3 adds "; it is on DISK1, DISK3".
        if (!HasWildcards(LastPart(lost.source)))
            for (size_t d = 1; d <= outcome_.disks.size(); ++d)
                if (static_cast<int>(d) != lost.disk && OnDisk(static_cast<int>(d), lost.source))
                    elsewhere += (elsewhere.empty() ? "; it is on " : ", ") + Disk(static_cast<int>(d));
        Add(name, false, "MISSING",
            std::string(12, ' ') + "  (line " + std::to_string(lost.line) + "): " + why + elsewhere);
    }

    // A declared file that no copy brings: made by the commands, or missing.
    void Made(const std::string& path) {
        const std::string* got = OnC(path);
        if (!got) return Add(path, false, "MISSING", std::string(12, ' ') + "  declared with --changes, but not on C:");
        // No source exists to compare with, so being on C: is enough to pass; the diff is taken
        // against empty text.
        Add(path, true, "changed", Bytes(got->size()) + "  (made by the commands), as declared:",
            UnifiedDiff("", *got, "nothing on the disks", "C:\\" + path, "      "));
        ++madeChanges_;
    }

    const DiskWalk& walk_;
    std::set<std::string> changed_;
    const ProofOutcome& outcome_;
    std::string emulator_;
    std::vector<std::pair<std::string, Judged>> judged_;
    std::set<std::string> goodArrivals_, lostPaths_;
    std::map<std::pair<int, std::string>, ArchiveRead> unpacked_;
    size_t failures_ = 0, madeChanges_ = 0;
};

}  // namespace

ProofVerdict JudgeProof(const DiskWalk& walk, const std::vector<std::string>& changed, const ProofOutcome& outcome) {
    return Judge(walk, changed, outcome).Run();
}
