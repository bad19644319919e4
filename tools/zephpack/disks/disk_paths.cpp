// DOS paths resolved on a package's disk, DOS's matching rules for the last name.
#include "disk_paths.h"

#include "dos_patterns.h"

// Cuts and joins backslash paths as plain text, with "" for the root, and resolves them against a
// disk's flat list of entries.
std::string Parent(const std::string& path) {
    size_t cut = path.rfind('\\');
    return cut == std::string::npos ? "" : path.substr(0, cut);
}

std::string LastPart(const std::string& path) {
    size_t cut = path.rfind('\\');
    return cut == std::string::npos ? path : path.substr(cut + 1);
}

std::string Joined(const std::string& folder, const std::string& name) {
    return folder.empty() ? name : name.empty() ? folder : folder + "\\" + name;
}

DiskMatch Resolve(const Disk& disk, const std::string& path, bool subfolders) {
    DiskMatch match;
    std::string folder = Parent(path), pattern = LastPart(path);
    auto isFolder = [&](const std::string& p) {
        if (p.empty()) return true;
        for (const DiskEntry& e : disk.entries)
            if (e.folder && e.path == p) return true;
        return false;
    };
    // Done before the folder test below, so that "DATA" is searched as "DATA\*.*". A folder that
    // holds nothing therefore leaves `any` false.
    if (!HasWildcards(pattern) && isFolder(path)) folder = path, pattern = "*.*";  // a folder: all it holds
    if (!isFolder(folder)) return match;
    match.folder = folder;
    std::string prefix = folder.empty() ? "" : folder + "\\";
    for (const DiskEntry& e : disk.entries) {
        if (e.path.compare(0, prefix.size(), prefix) != 0 || e.path.size() == prefix.size()) continue;
        std::string rest = e.path.substr(prefix.size());
        bool inside = rest.find('\\') == std::string::npos;
        if (!inside && !subfolders) continue;
        if (!DosMatches(pattern, LastPart(rest))) continue;
        // With subfolders, "DATA\SUB\A.DAT" is collected for "DATA\*.DAT" by its last name, but
        // only entries directly in the folder set `any`.
        if (inside) match.any = true;
        if (!e.folder) match.files.push_back(&e);
    }
    return match;
}
