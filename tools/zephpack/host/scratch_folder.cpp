// zephpack's scratch folders: mkdtemp beside the place asked, removed whole at the end.
#include "scratch_folder.h"

#include <stdlib.h>

#include <string>
#include <system_error>

ScratchFolder::ScratchFolder(const std::filesystem::path& near) {
    std::string pattern = (near / ".zephpack-XXXXXX").string();
    if (mkdtemp(pattern.data())) path = pattern;
}

ScratchFolder::~ScratchFolder() {
    std::error_code ignored;
    if (!path.empty()) std::filesystem::remove_all(path, ignored);
}
