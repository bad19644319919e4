// The host side of the simulated drives kept in memory, for the fuzzers: the operations of
// platform/sim/sim_host.h as the real file system does them, without a system call. A
// host file operation costs more than a whole run of the installer; a fuzzer runs one
// installer after another on the same few files.
#include "memory_host.h"

#include <algorithm>
#include <cstdlib>
#include <map>
#include <memory>
#include <string_view>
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

// A path as the system resolves it: up to its first NUL (a name can hold one), empty and "."
// parts dropped, ".." taking back a part. A path that ends in '/' or "." names only a folder.
struct Key {
    std::string text;
    bool folderOnly = false;
};

Key KeyOf(const fs::path& path) {
    Key key;
    std::string_view rest(path.c_str());
    while (!rest.empty()) {
        size_t slash = rest.find('/');
        std::string_view part = rest.substr(0, slash);
        rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash + 1);
        key.folderOnly = part.empty() || part == "." || part == "..";
        if (part == "..") key.text.erase(key.text.empty() ? 0 : key.text.find_last_of('/'));
        if (!key.folderOnly) key.text.append("/").append(part);
    }
    if (key.text.empty() && !path.empty()) key.text = "/";
    return key;
}

// The node a path names, null when there is none (or a file named as a folder).
Node* Find(const Key& key) {
    auto it = nodes.find(key.text);
    if (it == nodes.end() || (key.folderOnly && it->second->kind != SimHostKind::Directory)) return nullptr;
    return it->second.get();
}
Node* Find(const fs::path& path) { return Find(KeyOf(path)); }

// The folder a key's path is in; "/" is its own.
Key ParentOf(const Key& key) {
    size_t slash = key.text.find_last_of('/');
    return Key{slash == 0 || slash == std::string::npos ? "/" : key.text.substr(0, slash), true};
}

Node* FileAt(const fs::path& path) {
    Node* node = Find(path);
    return node && node->kind == SimHostKind::File ? node : nullptr;
}

void Add(const std::string& text, SimHostKind kind) { nodes.emplace(text, NewNode(kind)); }

// The top folder always exists, as the scratch folder that holds the drives does.
[[maybe_unused]] const bool kTopMade = (Add("/", SimHostKind::Directory), true);

}  // namespace

void MemoryHostClear() {
    handles.clear();
    for (auto& [key, node] : nodes)
        if (node.use_count() == 1) spare.push_back(std::move(node));
    nodes.clear();
    Add("/", SimHostKind::Directory);
}

const std::string* MemoryHostFile(const fs::path& path) {
    Node* file = FileAt(path);
    return file ? &file->bytes : nullptr;
}

SimHostKind SimHostKindOf(const fs::path& path) {
    Node* node = Find(path);
    return node ? node->kind : SimHostKind::None;
}

std::vector<SimEntry> SimSortedEntries(const fs::path& folder) {
    std::vector<SimEntry> entries;
    Key key = KeyOf(folder);
    Node* node = Find(key);
    if (!node || node->kind != SimHostKind::Directory) return entries;
    std::string prefix = key.text == "/" ? key.text : key.text + '/';
    for (auto it = nodes.upper_bound(prefix); it != nodes.end() && it->first.compare(0, prefix.size(), prefix) == 0; ++it) {
        std::string name = it->first.substr(prefix.size());
        if (name.find('/') == std::string::npos) entries.push_back(SimEntry{name, it->second->kind});
    }
    return entries;  // in name order already: a folder's entries follow its path and a '/'
}

void SimHostMakeDirectory(const fs::path& path) {
    Key key = KeyOf(path);
    if (key.text.empty() || nodes.count(key.text)) return;
    Node* parent = Find(ParentOf(key));
    if (parent && parent->kind == SimHostKind::Directory) Add(key.text, SimHostKind::Directory);
}

void SimHostMakeDirectories(const fs::path& path) {
    std::string text = KeyOf(path).text;
    for (size_t slash = text.find('/', 1);; slash = text.find('/', slash + 1)) {
        std::string upTo = text.substr(0, slash);
        auto it = nodes.find(upTo);
        if (it == nodes.end()) {
            Add(upTo, SimHostKind::Directory);
        } else if (it->second->kind != SimHostKind::Directory) {
            std::abort();  // create_directories throws: a file stands in the way
        }
        if (slash == std::string::npos) return;
    }
}

bool SimHostCreateFile(const fs::path& path) {
    Key key = KeyOf(path);
    if (key.folderOnly) return false;  // opening "name/" for output fails, whatever is there
    auto it = nodes.find(key.text);
    if (it != nodes.end()) {
        if (it->second->kind == SimHostKind::Directory) return false;
        it->second->bytes.clear();  // as opening for output cuts the file
        return true;
    }
    Node* parent = Find(ParentOf(key));
    if (!parent || parent->kind != SimHostKind::Directory) return false;
    Add(key.text, SimHostKind::File);
    return true;
}

bool SimHostRemove(const fs::path& path) {
    Key key = KeyOf(path);
    auto it = nodes.find(key.text);
    if (key.folderOnly || it == nodes.end() || it->second->kind != SimHostKind::File) return false;
    nodes.erase(it);  // an open handle keeps its node, as an open descriptor keeps its file
    return true;
}

int SimHostOpen(const fs::path& path) {
    Key key = KeyOf(path);
    if (!Find(key)) return -1;  // a folder opens for reading, as on the real system, and reads nothing
    handles.push_back(nodes.find(key.text)->second);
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
    Node* node = Find(path);
    found = node != nullptr;  // a folder opens and reads as nothing, as on the real system
    return node && node->kind == SimHostKind::File ? node->bytes : std::string();
}
