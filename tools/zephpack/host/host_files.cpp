// Whole-file reads and writes on the host.
#include "host_files.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <iterator>

#include <sys/stat.h>


// Host files pass through here as one string of raw bytes, with no newline translation for named
// files. Failure is a false return with `error` filled in; on success `error` is left untouched.
// Only reading treats "-" specially: writing to "-" makes a file of that name.
bool ReadHostFile(const std::string& name, std::string& bytes, std::string& error) {
    if (name == "-") {
        bytes.assign(std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>());
        if (std::cin.bad()) {
            error = "cannot read standard input";
            return false;
        }
        return true;
    }
    std::ifstream in(name, std::ios::binary);
    if (!in) {
        error = "cannot open " + name + ": " + std::strerror(errno);
        return false;
    }
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (in.bad()) {
        error = "cannot read " + name;
        return false;
    }
    return true;
}

bool WriteHostFile(const std::string& name, const std::string& bytes, std::string& error) {
    // Appending to the full path keeps both names in one folder, since a rename cannot cross file
    // systems.
    std::string temporary = name + ".zephpack-new";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        // Closing flushes what is still buffered, so a full disk may show only now; the test must
        // follow it.
        out.close();
        if (!out) {
            error = "cannot write " + temporary + ": " + std::strerror(errno);
            std::remove(temporary.c_str());
            return false;
        }
    }
    struct stat old;
    // Set before the rename, so the new contents never appear under `name` with the temporary's
    // default mode.
    if (stat(name.c_str(), &old) == 0) chmod(temporary.c_str(), old.st_mode & 07777);  // the replaced file's mode
    if (std::rename(temporary.c_str(), name.c_str()) != 0) {
        // The reason is taken before the removal, which could change errno.
        error = "cannot replace " + name + ": " + std::strerror(errno);
        std::remove(temporary.c_str());
        return false;
    }
    return true;
}
