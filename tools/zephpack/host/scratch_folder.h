// A folder of zephpack's own on the host, made beside a given place and removed with all it holds
// when it goes out of scope.
#pragma once
#include <filesystem>

struct ScratchFolder {
    std::filesystem::path path;  // empty when it could not be made
    explicit ScratchFolder(const std::filesystem::path& near);
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
};
