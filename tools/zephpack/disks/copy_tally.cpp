// COPY's and XCOPY's targets as DOS reads them: a folder, a new name, a pattern, or one joined file.
#include "copy_tally.h"

#include <utility>
#include <vector>

#include "disk_paths.h"
#include "dos_patterns.h"
#include "file_commands.h"

// Replays the file commands in script order against a small model of the destination drive,
// because whether a target is a folder or a new file name depends on the folders known so far.
// Those start with the destination directory and its parents, and grow with MD, unpacking and
// copies into folders. Files go both into the arrivals of the whole run and into the sizes of the
// current disk, which a change of destination disk empties. Both are keyed by path, so a later
// copy to the same path replaces the earlier size rather than adding to it.
CopyTally::CopyTally(const std::string& directory) : directory_(directory) {
    for (std::string d = directory; !d.empty(); d = Parent(d)) folders_.insert(d);
}

uint64_t CopyTally::Bytes() const {
    uint64_t sum = 0;
    for (const auto& [path, arrival] : arrivals) sum += arrival.size;
    return sum;
}

uint64_t CopyTally::DiskBytes() const {
    uint64_t sum = 0;
    for (const auto& [path, size] : onDisk_) sum += size;
    return sum;
}

void CopyTally::Unpacked(const std::string& folder, const std::vector<std::pair<std::string, uint64_t>>& members,
                         int disk, const std::string& from, size_t line, const std::vector<int>& partDisks) {
    for (std::string d = folder; !d.empty(); d = Parent(d)) folders_.insert(d);
    for (const auto& [name, size] : members) {
        std::string path = name;
        for (char& c : path)
            if (c == '/') c = '\\';
        // A member stored with a separator at its end is a folder. The separator is dropped so
        // that its path has the same form as the other known folders.
        bool isFolder = !path.empty() && path.back() == '\\';
        if (isFolder) path.pop_back();
        path = Joined(folder, DosUpper(path));
        // "DATA/MUSIC.DAT" unpacked into "WIDGET" makes WIDGET\DATA known, so a later COPY to that
        // name is taken as a copy into a folder.
        for (std::string d = isFolder ? path : Parent(path); !d.empty(); d = Parent(d)) folders_.insert(d);
        if (isFolder) continue;
        arrivals[path] = {path, size, disk, from, line, false, {}, name, partDisks};
        onDisk_[path] = size;
    }
}

std::string CopyTally::Take(const std::string& expanded, const Disk* disk, size_t line) {
    FileCommand command = ReadFileCommand(expanded);
    if (command.verb == FileVerb::Other) return "";
    std::string target;
    if (command.verb == FileVerb::MakeDirectory) {
        for (const std::string& word : command.sources)
            if (Locate(word, directory_, target) == Place::Destination) folders_.insert(target);
        return "";
    }
    if (command.sources.empty()) return "";
    const bool xcopy = command.verb == FileVerb::Xcopy;
    const bool toDestination = Locate(command.target, directory_, target) == Place::Destination;
    std::vector<std::pair<std::string, const DiskEntry*>> files;  // name under the target, entry
    std::vector<std::string> missing;                             // sources nothing on the disk matches
    for (const std::string& word : command.sources) {
        std::string path;
        if (Locate(word, directory_, path) != Place::Source) continue;
        DiskMatch match = disk ? Resolve(*disk, path, xcopy && command.subfolders) : DiskMatch{};
        if (match.files.empty()) missing.push_back(path);
        // Only the matched folder is cut off: with XCOPY's subfolders, "DATA\SUB\A.DAT" found from
        // "DATA" keeps "SUB\A.DAT" and lands in a SUB below the target.
        std::string prefix = match.folder.empty() ? "" : match.folder + "\\";
        for (const DiskEntry* e : match.files) files.push_back({e->path.substr(prefix.size()), e});
    }
    if (!toDestination) return "";
    // An empty resolved target is the drive's root. XCOPY's target is always taken as a folder
    // here, so the renaming and joining below concern COPY alone.
    bool folder = command.target.empty() || command.target.back() == '\\' || command.target.back() == ':' ||
                  target.empty() || folders_.count(target) || xcopy;
    for (const std::string& path : missing) {
        // Where a file of that name would have gone; a pattern or a folder names no one file.
        std::string name = LastPart(path), expected;
        if (!HasWildcards(name) && !name.empty())
            expected = folder                              ? Joined(target, name)
                       : HasWildcards(LastPart(target)) ? Joined(Parent(target), DosRename(LastPart(target), name))
                                                         : target;
        lost.push_back({path, disk ? disk->number : 0, expected, line, xcopy});
    }
    if (files.empty()) return "";
    // Each call replaces the whole record, so nothing of an earlier file at that path remains,
    // such as the parts of a join.
    auto arrive = [&](const std::string& path, const DiskEntry* from, uint64_t size) {
        arrivals[path] = {path, size, disk ? disk->number : 0, from ? from->path : "", line, xcopy};
        onDisk_[path] = size;
    };
    if (folder) {
        for (const auto& [name, entry] : files) {
            std::string path = Joined(target, name);
            for (std::string d = Parent(path); !d.empty(); d = Parent(d)) folders_.insert(d);
            arrive(path, entry, entry->size);
        }
    } else if (HasWildcards(LastPart(target))) {
        for (const auto& [name, entry] : files)
            arrive(Joined(Parent(target), DosRename(LastPart(target), LastPart(name))), entry, entry->size);
    } else if (files.size() == 1 && !command.joined) {
        arrive(target, files[0].second, files[0].second->size);
    } else {
        uint64_t sum = 0;
        for (const auto& file : files) sum += file.second->size;
        arrive(target, nullptr, sum);
        // The parts are added after the arrival is stored, since storing it resets them. Files of
        // 100 and 250 bytes give one arrival of 350 with two parts.
        for (const auto& file : files) arrivals[target].parts.push_back(file.second->path);
        if (!command.joined)
            return "COPY takes " + std::to_string(files.size()) + " files here into " + target +
                   ", which no MD before this line makes: DOS joins them into one file of that name; make the "
                   "folder first (MD) or name it with a backslash at the end";
    }
    return "";
}
