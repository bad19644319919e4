// Reads a package folder's disk folders from the host, with the checks DOS names need.
#include "disk_set.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <system_error>

#include <sys/stat.h>

#include "problem.h"
#include "dos_patterns.h"
#include "host_files.h"
#include "zip_archive.h"

namespace fs = std::filesystem;

namespace {

// DOS keeps a current directory of at most 63 characters after the drive's backslash.
constexpr size_t kLongestDosFolder = 63;

// The number of a disk folder's name ("DISK12" is 12), 0 for any other name, -1 for a name
// that looks like one but is not written as zephpack reads them (DISK01, DISK1A). "DISK" alone
// is kSingleDisk: the one disk of a package that has no other.
constexpr int kSingleDisk = -2;
int DiskNumber(const std::string& name) {
    std::string upper = DosUpper(name);
    if (upper.rfind("DISK", 0) != 0) return 0;
    std::string digits = upper.substr(4);
    if (digits.empty()) return kSingleDisk;
    // At most four digits are let through, so stoi cannot overflow; the empty case returned above,
    // which makes digits[0] valid.
    if (digits.size() > 4 || digits[0] == '0' ||
        digits.find_first_not_of("0123456789") != std::string::npos)
        return -1;
    return std::stoi(digits);
}

// Reads a host folder tree into disk entries and collects problems instead of stopping at the
// first. Walk and Archive call each other: Walk hands a folder named like a ZIP file to Archive,
// which walks it as a root of its own and packs the result into one entry. A ZIP folder inside
// another is therefore already packed when the outer one is built.
struct Reader {
    std::vector<Problem>& problems;

    // The folder `host` as the ZIP archive `path` of the disk, its members named as the disk's files.
    void Archive(const fs::path& host, const std::string& path, Disk& disk) {
        size_t before = problems.size();
        Disk inside;
        // The empty prefix makes member paths start at the archive's root, so the DOS folder limit
        // is counted from there and not from the disk's root.
        Walk(host, "", inside);
        std::vector<ZipMember> members;
        for (const DiskEntry& e : inside.entries) {
            ZipMember member;
            member.name = e.path;
            // ZIP names separate folders with forward slashes, and a closing slash marks a member
            // as a folder.
            std::replace(member.name.begin(), member.name.end(), '\\', '/');
            if (e.folder) member.name += "/";
            struct stat status {};
            if (stat(e.host.c_str(), &status) == 0) DosTimeOf(status.st_mtime, member.time, member.date);
            std::string error;
            // The host of a nested archive is a folder and cannot be read as a file, so its bytes
            // come from the content packed a level below.
            if (e.archive)
                member.bytes = e.content;
            else if (!e.folder && !ReadHostFile(e.host, member.bytes, error))
                Add(e.host, "cannot be read: " + error);
            members.push_back(std::move(member));
        }
        if (problems.size() != before) return;  // a member at fault: named already
        DiskEntry entry{path, host.string(), 0, false, true, ""};
        std::string why;
        auto packed = std::make_shared<std::vector<PackedMember>>();
        if (!PackZipMembers(members, *packed, why) || !LayOutZip(*packed, entry.content, why)) {
            Add(host.string(), "cannot be made into a ZIP archive: " + why);
            return;
        }
        // The size is known once the archive is laid out; until then the entry holds 0. From here
        // the archive counts as a file of this size.
        entry.size = entry.content.size();
        entry.packed = std::move(packed);
        disk.entries.push_back(std::move(entry));
    }

    void Add(const std::string& file, const std::string& text) { problems.push_back({0, 0, true, text, file}); }

    void Walk(const fs::path& host, const std::string& prefix, Disk& disk) {
        std::error_code error;
        std::vector<fs::directory_entry> children;
        // The children are gathered before any is handled, since the order a directory iterator
        // gives is unspecified. If reading fails midway, the loop ends and nothing of this folder
        // is added.
        for (fs::directory_iterator it(host, error), end; !error && it != end; it.increment(error))
            children.push_back(*it);
        if (error) {
            Add(host.string(), "cannot be read: " + error.message());
            return;
        }
        // Sorting by the DOS name gives the entries the same order whatever the host's file system
        // returns.
        std::sort(children.begin(), children.end(), [](const fs::directory_entry& a, const fs::directory_entry& b) {
            return DosUpper(a.path().filename().string()) < DosUpper(b.path().filename().string());
        });
        std::map<std::string, std::string> seen;  // DOS name -> host name
        std::vector<std::pair<fs::path, std::string>> folders;
        for (const fs::directory_entry& child : children) {
            std::string name = child.path().filename().string(), why;
            std::string shown = child.path().string();
            if (!ValidDosName(name, why)) {
                Add(shown, "not a DOS file name: " + why);
                continue;
            }
            std::string dos = DosUpper(name);
            // A host that tells case apart can hold both widget.dat and WIDGET.DAT, which share
            // the key WIDGET.DAT; the second one met is reported and left out.
            if (seen.count(dos)) {
                Add(shown, "DOS reads it and " + seen[dos] + " as the one name " + dos);
                continue;
            }
            seen[dos] = name;
            std::string path = prefix + dos;
            // The length test comes first because size() - 4 would wrap round for a shorter name.
            if (child.is_directory(error) && dos.size() > 4 && dos.compare(dos.size() - 4, 4, ".ZIP") == 0) {
                Archive(child.path(), path, disk);
                continue;
            }
            if (child.is_directory(error)) {
                // The path has neither drive nor leading backslash, which is how the limit is
                // counted. A folder that is too deep is skipped together with its contents.
                if (path.size() > kLongestDosFolder) {
                    Add(shown, "the folder " + path + " is deeper than DOS reaches (" + std::to_string(path.size()) +
                                   " characters; at most 63)");
                    continue;
                }
                disk.entries.push_back({path, child.path().string(), 0, true});
                folders.push_back({child.path(), path + "\\"});
            } else if (child.is_regular_file(error)) {
                disk.entries.push_back({path, child.path().string(), child.file_size(error), false});
            } else {
                Add(shown, "neither a file nor a folder");
            }
        }
        // Each folder's contents right after the folder's own entry.
        for (auto& [host, inner] : folders) {
            Disk sub;
            Walk(host, inner, sub);
            // The folder is looked up anew each time because earlier insertions move the
            // positions. It is always found, as its entry and its place in `folders` were added
            // together.
            auto at = std::find_if(disk.entries.begin(), disk.entries.end(),
                                   [&](const DiskEntry& e) { return e.folder && e.path + "\\" == inner; });
            disk.entries.insert(at + 1, sub.entries.begin(), sub.entries.end());
        }
    }
};

}  // namespace

const DiskEntry* DiskSet::Find(int number, const std::string& path) const {
    // Number n is taken from index n - 1, which relies on ReadDiskSet storing the disks in order
    // and without gaps.
    if (number < 1 || number > static_cast<int>(disks.size())) return nullptr;
    // The comparison is exact, so `path` must be in upper case with backslashes, as Walk writes
    // it. The pointer returned is good until the disk's entries change.
    for (const DiskEntry& e : disks[number - 1].entries)
        if (e.path == path) return &e;
    return nullptr;
}

bool ReadDiskSet(const std::string& folder, DiskSet& set, std::vector<Problem>& problems) {
    Reader reader{problems};
    // Problems the caller already had in the list do not count against this folder.
    size_t before = problems.size();
    set.folder = folder;
    set.disks.clear();
    std::error_code error;
    if (!fs::is_directory(folder, error)) {
        reader.Add(folder, "no such folder");
        return false;
    }
    // The map sorts by number, so DISK10 comes after DISK2 whatever order the host lists them in;
    // the check for gaps below depends on it.
    std::map<int, fs::path> found;
    std::vector<fs::path> single;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        // Plain files beside the disk folders are passed over without a word, as are folders whose
        // names do not begin with DISK.
        if (!it->is_directory(error)) continue;
        std::string name = it->path().filename().string();
        int number = DiskNumber(name);
        if (number == kSingleDisk)
            single.push_back(it->path());
        else if (number < 0)
            reader.Add(it->path().string(), "name the disk folders DISK1, DISK2, ... (no leading zero)");
        else if (number > 0 && found.count(number))
            reader.Add(it->path().string(), "disk " + std::to_string(number) + " is also " + found[number].string());
        else if (number > 0)
            found[number] = it->path();
    }
    if (error) reader.Add(folder, "cannot be read: " + error.message());
    // DISK is the one disk of a package on one floppy; beside DISK1, DISK2, ... it is none of them.
    if (single.size() == 1 && found.empty())
        found[1] = single[0];
    else
        for (const fs::path& path : single)
            reader.Add(path.string(), single.size() > 1 ? "DOS reads these folders as the one name DISK"
                                                         : "DISK names the folder of a package on one disk; beside "
                                                           "DISK1, DISK2, ... name it as one of them");
    // Said when nothing else was reported, so that a misnamed folder such as DISK01 brings one
    // message and not two.
    if (found.empty() && problems.size() == before)
        reader.Add(folder, "no disk folder: put the first disk's files into " + (fs::path(folder) / "DISK1").string());
    int expected = 1;
    for (auto& [number, path] : found) {
        // With DISK1 and DISK3, `expected` is 2 when 3 comes up: the gap is reported and the loop
        // ends, leaving DISK1 alone in the set. Later disks are not read, since their places in
        // the vector would no longer match their numbers.
        if (number != expected) {
            reader.Add(path.string(),
                       "disk " + std::to_string(number) + " without DISK" + std::to_string(expected) + " before it");
            break;
        }
        ++expected;
        Disk disk;
        disk.number = number;
        disk.folder = path.string();
        reader.Walk(path, "", disk);
        set.disks.push_back(std::move(disk));
    }
    // On false the set may still hold the disks read so far, without the entries at fault.
    return problems.size() == before;
}

void AddInstaller(DiskSet& set, uint64_t size) {
    if (set.disks.empty()) return;
    std::vector<DiskEntry>& entries = set.disks[0].entries;
    // The empty host marks the packed installer for ShownEntry. Going in first, it is also weighed
    // before the disk's other entries. The insertion moves the rest, so pointers from Find must be
    // fetched again, and a second call would add a second entry.
    entries.insert(entries.begin(), DiskEntry{kInstallerName, "", size, false});
}
