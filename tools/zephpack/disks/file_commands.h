// What an expanded install command names: the @SRC@ paths in it, and the files COPY, XCOPY and MD
// work on. The macros are expanded with marker drives, so that a path's drive tells where it is.
#pragma once
#include <string>
#include <vector>

// The drive letters @SRC@ and @DEST@/@DRV@ expand to for this reading: characters no path holds.
constexpr char kSourceMark = '\x01';
constexpr char kDestinationMark = '\x02';

// Every @SRC@ path in the line, in order: what follows the source's "X:\" up to the end of the
// word ("HARD\*.*"; "" for the source's root itself).
std::vector<std::string> SourcePaths(const std::string& expanded);

enum class FileVerb { Other, Copy, Xcopy, MakeDirectory };

struct FileCommand {
    FileVerb verb = FileVerb::Other;
    // COPY: each source, its "+" parts apart ("A+B" is two); XCOPY: one; MD: every folder.
    std::vector<std::string> sources;
    std::string target;       // as written; empty when none is given (the current directory)
    bool subfolders = false;  // XCOPY /S
    bool joined = false;      // COPY A+B: the parts go into one file
};

// The command's verb and arguments; switches (/V, /S ...) and redirections are set apart.
FileCommand ReadFileCommand(const std::string& expanded);

// A word's place: on the source disk ("HARD\X" from its root), on the destination drive (from
// the drive's root, "WIDGET\DATA", with `directory` the destination directory for a relative
// path), or elsewhere.
enum class Place { Source, Destination, Elsewhere };
Place Locate(const std::string& word, const std::string& directory, std::string& path);
