// The host side of the simulated drives kept in memory, for the fuzzers: the operations of
// platform/sim/sim_host.h as the real file system does them, without a system call. A
// host file operation costs more than a whole run of the installer; a fuzzer runs one
// installer after another on the same few files.
#include "memory_host.h"

#include <algorithm>
#include <map>
#include <memory>
#include <vector>

#include "platform/sim/sim_host.h"

namespace fs = std::filesystem;

namespace {

struct Node {
    SimHostKind kind = SimHostKind::None;
    std::string bytes;  // a file's contents
};

// Every host path that exists, by its text. A map keeps a folder's entries together and in
// name order after the folder's own path and a '/'.
std::map<std::string, std::shared_ptr<Node>, std::less<>> nodes;
// Open handles: like an open file descriptor, a handle keeps reading its file.
std::vector<std::shared_ptr<Node>> handles;
// Nodes of cleared hosts, kept with their storage for the next input's files.
std::vector<std::shared_ptr<Node>> spare;

std::shared_ptr<Node> NewNode(SimHostKind kind) {
    if (spare.empty()) return std::make_shared<Node>(Node{kind, {}});
    std::shared_ptr<Node> node = std::move(spare.back());
    spare.pop_back();
    node->kind = kind;
    node->bytes.clear();
    return node;
}

// The path as the system call would see it: up to its first NUL.
std::string Key(const fs::path& path) { return std::string(path.c_str()); }

Node* Find(const std::string& key) {
    auto it = nodes.find(key);
    return it == nodes.end() ? nullptr : it->second.get();
}

// The folder a path is in ("/" for one at the top); empty for the top itself.
std::string Parent(const std::string& key) {
    size_t slash = key.find_last_of('/');
    if (slash == std::string::npos) return {};
    return slash == 0 ? "/" : key.substr(0, slash);
}

bool ParentIsFolder(const std::string& key) {
    std::string parent = Parent(key);
    if (parent.empty() || parent == "/") return !parent.empty();
    Node* folder = Find(parent);
    return folder && folder->kind == SimHostKind::Directory;
}

Node* FileAt(const fs::path& path) {
    Node* node = Find(Key(path));
    return node && node->kind == SimHostKind::File ? node : nullptr;
}

}  // namespace

void MemoryHostClear() {
    handles.clear();
    for (auto& [key, node] : nodes)
        if (node.use_count() == 1) spare.push_back(std::move(node));
    nodes.clear();
}

const std::string* MemoryHostFile(const fs::path& path) {
    Node* file = FileAt(path);
    return file ? &file->bytes : nullptr;
}

SimHostKind SimHostKindOf(const fs::path& path) {
    Node* node = Find(Key(path));
    return node ? node->kind : SimHostKind::None;
}

std::vector<SimEntry> SimSortedEntries(const fs::path& folder) {
    std::vector<SimEntry> entries;
    std::string key = Key(folder);
    Node* node = Find(key);
    if (!node || node->kind != SimHostKind::Directory) return entries;
    std::string prefix = key == "/" ? key : key + '/';
    for (auto it = nodes.lower_bound(prefix); it != nodes.end() && it->first.compare(0, prefix.size(), prefix) == 0; ++it) {
        std::string name = it->first.substr(prefix.size());
        if (name.find('/') == std::string::npos) entries.push_back(SimEntry{name, it->second->kind});
    }
    std::sort(entries.begin(), entries.end(), [](const SimEntry& a, const SimEntry& b) { return a.name < b.name; });
    return entries;
}

void SimHostMakeDirectory(const fs::path& path) {
    std::string key = Key(path);
    if (key.empty() || Find(key) || !ParentIsFolder(key)) return;
    nodes.emplace(key, NewNode(SimHostKind::Directory));
}

void SimHostMakeDirectories(const fs::path& path) {
    std::string key = Key(path);
    if (key.empty() || key[0] != '/') std::abort();  // the memory host has absolute folders only
    for (size_t slash = key.find('/', 1);; slash = key.find('/', slash + 1)) {
        std::string part = key.substr(0, slash);
        if (!part.empty() && !Find(part)) nodes.emplace(part, NewNode(SimHostKind::Directory));
        if (slash == std::string::npos) break;
    }
}

bool SimHostCreateFile(const fs::path& path) {
    std::string key = Key(path);
    Node* node = Find(key);
    if (node) {
        if (node->kind == SimHostKind::Directory) return false;
        node->bytes.clear();  // as opening for output cuts the file
        return true;
    }
    if (key.empty() || !ParentIsFolder(key)) return false;
    nodes.emplace(key, NewNode(SimHostKind::File));
    return true;
}

int SimHostOpen(const fs::path& path) {
    auto it = nodes.find(Key(path));
    if (it == nodes.end()) return -1;  // a folder opens for reading, as on the real system, and reads nothing
    handles.push_back(it->second);
    return static_cast<int>(handles.size() - 1);
}

void SimHostClose(int handle) {
    if (handle >= 0 && static_cast<size_t>(handle) < handles.size()) handles[handle].reset();
}

size_t SimHostRead(int handle, uint64_t offset, char* buffer, size_t count) {
    if (handle < 0 || static_cast<size_t>(handle) >= handles.size() || !handles[handle]) return 0;
    const Node& node = *handles[handle];
    if (node.kind != SimHostKind::File || offset >= node.bytes.size()) return 0;
    size_t got = std::min<uint64_t>(count, node.bytes.size() - offset);
    std::copy_n(node.bytes.data() + offset, got, buffer);
    return got;
}

uint32_t SimHostSize(const fs::path& path) {
    Node* file = FileAt(path);
    return file ? static_cast<uint32_t>(file->bytes.size()) : 0;
}

bool SimHostResize(const fs::path& path, uint32_t size) {
    Node* file = FileAt(path);
    if (!file) return false;
    file->bytes.resize(size, '\0');
    return true;
}

bool SimHostWrite(const fs::path& path, uint32_t offset, const char* bytes, size_t count) {
    Node* file = FileAt(path);
    if (!file) return false;
    if (file->bytes.size() < offset + count) file->bytes.resize(offset + count, '\0');
    std::copy_n(bytes, count, file->bytes.data() + offset);
    return true;
}

std::string SimHostContents(const fs::path& path, bool& found) {
    Node* node = Find(Key(path));
    found = node != nullptr;  // a folder opens and reads as nothing, as on the real system
    return node && node->kind == SimHostKind::File ? node->bytes : std::string();
}
