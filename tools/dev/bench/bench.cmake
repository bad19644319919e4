# The benchmarks' host programs (tools/dev/bench): built with the rest, run only by the scripts.
# inflate_vs_zlib: the reader and inflate as zephpack builds them (zeph_pure, -O2) against zlib.
add_executable(inflate_vs_zlib ${CMAKE_SOURCE_DIR}/tools/dev/bench/inflate_vs_zlib.cpp)
target_link_libraries(inflate_vs_zlib PRIVATE zeph_pure ZLIB::ZLIB)
target_compile_options(inflate_vs_zlib PRIVATE -Wall -Wextra -O2)
