// unsqueeze: expands a squeezed installer's load image, or a bare stream, into a file.
// Usage: unsqueeze EXE OUT | unsqueeze --stream STREAM OUT. The build checks every ZEPHINST.EXE
// it writes with it, against the linked image.
#include "squeezed_image.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>

int main(int argc, char** argv) {
    bool stream = argc == 4 && std::strcmp(argv[1], "--stream") == 0;
    if (argc != 3 && !stream) {
        std::fprintf(stderr, "usage: unsqueeze EXE OUT | unsqueeze --stream STREAM OUT\n");
        return 2;
    }
    const char* from = argv[argc - 2];
    std::ifstream in(from, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "unsqueeze: cannot read %s\n", from);
        return 2;
    }
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::string image, error;
    if (!(stream ? ExpandStream(bytes, image, error) : ExpandInstaller(bytes, image, error))) {
        std::fprintf(stderr, "unsqueeze: %s: %s\n", from, error.c_str());
        return 1;
    }
    std::ofstream out(argv[argc - 1], std::ios::binary);
    out.write(image.data(), static_cast<std::streamsize>(image.size()));
    if (!out.flush()) {
        std::fprintf(stderr, "unsqueeze: cannot write %s\n", argv[argc - 1]);
        return 2;
    }
    return 0;
}
