# The benchmarks' host programs (tools/dev/bench): built with the rest, run only by the scripts.
# inflate_vs_zlib: the reader and inflate as zephpack builds them (zeph_pure, -O2) against zlib.
find_package(ZLIB REQUIRED)
add_executable(inflate_vs_zlib ${CMAKE_SOURCE_DIR}/tools/dev/bench/inflate_vs_zlib.cpp)
target_link_libraries(inflate_vs_zlib PRIVATE zeph_pure ZLIB::ZLIB)
target_compile_options(inflate_vs_zlib PRIVATE -Wall -Wextra -O2)
# member_sizes: each file as zephpack's own archive writer packs it (disks_needed.py).
add_executable(member_sizes ${CMAKE_SOURCE_DIR}/tools/dev/bench/member_sizes.cpp)
target_link_libraries(member_sizes PRIVATE zephpack_tool zeph_pure)
target_compile_options(member_sizes PRIVATE -Wall -Wextra -O2)
# Not a timing: that the benchmark's program still reads an archive and agrees with zlib.
add_test(NAME bench.inflate_vs_zlib_runs
         COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/tools/dev/bench/inflate_vs_zlib_check.py
                 $<TARGET_FILE:inflate_vs_zlib>)
