# The fuzzers as part of the test command: built with clang in a project of their own (the main
# build uses g++), each run for a few seconds from its seed corpus. Included only when clang++ exists.
include(ExternalProject)

set(ZEPH_FUZZ_BUILD ${CMAKE_BINARY_DIR}/fuzz)
ExternalProject_Add(zeph_fuzzers
    SOURCE_DIR ${CMAKE_CURRENT_LIST_DIR}
    BINARY_DIR ${ZEPH_FUZZ_BUILD}
    CMAKE_ARGS -DCMAKE_CXX_COMPILER=${ZEPH_CLANGXX}
    BUILD_ALWAYS ON
    INSTALL_COMMAND "")

set(ZEPH_FUZZ_SECONDS 3 CACHE STRING "Seconds each fuzzer runs in the test command")
foreach(target package_reader macro_expansion config_reader archive_reader)
    if(EXISTS ${CMAKE_CURRENT_LIST_DIR}/fuzz_${target}.cpp)
        add_test(NAME fuzz.${target}
                 COMMAND ${CMAKE_CURRENT_LIST_DIR}/run.sh ${target} ${ZEPH_FUZZ_SECONDS} ${ZEPH_FUZZ_BUILD})
    endif()
endforeach()
# The host the fuzzers keep in memory, held to the real file system on the seeds.
set(ZEPH_FUZZ_SEEDS ${CMAKE_CURRENT_LIST_DIR}/corpus)
add_test(NAME fuzz.host_check
         COMMAND ${CMAKE_CURRENT_LIST_DIR}/host_check.sh ${ZEPH_FUZZ_BUILD}
                 ${ZEPH_FUZZ_SEEDS}/package_reader ${ZEPH_FUZZ_SEEDS}/config_reader)
