// zephpack: the host packaging tool for ZephInstall installers.
#include <iostream>

#include "zephpack_cli.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    return RunZephpack(args, std::cout, std::cerr);
}
