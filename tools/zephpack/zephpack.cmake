# zephpack, the host packaging tool: the installer's pure core plus a file layer of its own.
# Included from the top CMakeLists.txt after the tests directory.

# The installer's core: everything of it that touches no machine (texts, the package layout,
# its reader and writer, author mode's sequence, the command walk, the path rules).
file(GLOB ZEPH_PURE_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/core/*.cpp)
add_library(zeph_pure STATIC ${ZEPH_PURE_SOURCES})
target_include_directories(zeph_pure PUBLIC ${CMAKE_SOURCE_DIR}/src)
target_compile_options(zeph_pure PRIVATE -Wall -Wextra -O2)

# The tool's own code without main(): linked with zeph_pure into zephpack, and with the
# simulated PC's host library (which holds the same core sources) into its tests. Its folders,
# top to bottom, each including only those below it (tests/tools/include_layers.py holds it):
# cli/ the command line and every subcommand, disks/ the package with its disks (the walk, the
# images, the proof's verdict), package/ the package alone as the installer's core reads, checks
# and packs it, host/ the host's files and processes on core alone (prove/ is the prover, in Python).
set(ZEPHPACK_FOLDERS cli package disks host)
set(ZEPHPACK_SOURCES "")
set(ZEPHPACK_INCLUDES "")
foreach(folder IN LISTS ZEPHPACK_FOLDERS)
    file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tools/zephpack/${folder}/*.cpp)
    list(APPEND ZEPHPACK_SOURCES ${sources})
    list(APPEND ZEPHPACK_INCLUDES ${CMAKE_SOURCE_DIR}/tools/zephpack/${folder})
endforeach()
list(REMOVE_ITEM ZEPHPACK_SOURCES ${CMAKE_SOURCE_DIR}/tools/zephpack/cli/main.cpp)
add_library(zephpack_tool STATIC ${ZEPHPACK_SOURCES})
target_include_directories(zephpack_tool PUBLIC ${CMAKE_SOURCE_DIR}/src ${ZEPHPACK_INCLUDES}
                                                 ${CMAKE_BINARY_DIR}/generated)
# The installer's own arena size, read from its link (generated/dos_arena.h).
add_dependencies(zephpack_tool zephinst_exe)
target_compile_options(zephpack_tool PRIVATE -Wall -Wextra -O2)
# libdeflate (its highest level) deflates the members of the ZIP archives that disk folders named
# *.ZIP become, and takes their CRC-32.
find_library(LIBDEFLATE_LIBRARY NAMES deflate REQUIRED)
find_path(LIBDEFLATE_INCLUDE_DIR libdeflate.h REQUIRED)
target_include_directories(zephpack_tool PRIVATE ${LIBDEFLATE_INCLUDE_DIR})
target_link_libraries(zephpack_tool PUBLIC ${LIBDEFLATE_LIBRARY} zeph_squeeze)
# Where zephpack disks --prove finds the prover and the test kit's DOS tools, unless the
# environment says (ZEPHPACK_PROVER, TESTKIT_BIN).
target_compile_definitions(zephpack_tool PRIVATE
    ZEPHPACK_PROVER_DEFAULT="${CMAKE_SOURCE_DIR}/tools/zephpack/prove/prove_disks.py"
    ZEPHPACK_TESTKIT_DEFAULT="${CMAKE_BINARY_DIR}/testkit")

add_executable(zephpack ${CMAKE_SOURCE_DIR}/tools/zephpack/cli/main.cpp)
target_link_libraries(zephpack PRIVATE zephpack_tool zeph_pure)
target_compile_options(zephpack PRIVATE -Wall -Wextra -O2)
# zephpack screens runs the renderer built beside it.
add_dependencies(zephpack zephscreens)

# Tests: the tool against whole runs of the installer on the simulated PC.
find_package(GTest REQUIRED)
include(GoogleTest)
file(GLOB ZEPHPACK_TEST_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/zephpack/*.cpp)
add_executable(zephpack_tests ${ZEPHPACK_TEST_SOURCES} ${CMAKE_SOURCE_DIR}/tests/unit/sim_fixture.cpp)
target_link_libraries(zephpack_tests PRIVATE zephpack_tool zeph_host GTest::gtest GTest::gtest_main)
target_include_directories(zephpack_tests PRIVATE ${CMAKE_SOURCE_DIR}/tests/unit ${CMAKE_SOURCE_DIR}/tests/zephpack)
target_compile_options(zephpack_tests PRIVATE -Wall -Wextra -g)
target_compile_definitions(zephpack_tests PRIVATE
    ZEPH_SOURCE_DIR="${CMAKE_SOURCE_DIR}" ZEPHPACK_BINARY="$<TARGET_FILE:zephpack>"
    ZEPH_BUILT_INSTALLER="${CMAKE_BINARY_DIR}/ZEPHINST.EXE")
add_dependencies(zephpack_tests zephpack)
gtest_discover_tests(zephpack_tests DISCOVERY_TIMEOUT 60)

# zephpack pack compared with the real ZEPHINST /C in DOSBox, through the test kit.
if(TARGET zephinst_exe AND DEFINED TESTKIT_TEST_ENV)
    find_package(Python3 REQUIRED COMPONENTS Interpreter)
    add_test(NAME dosbox.zephpack_pack COMMAND ${Python3_EXECUTABLE} -m unittest -v zephpack_pack
             WORKING_DIRECTORY ${CMAKE_SOURCE_DIR}/tests/dosbox)
    set_tests_properties(dosbox.zephpack_pack PROPERTIES
        ENVIRONMENT "${TESTKIT_TEST_ENV};ZEPHPACK=$<TARGET_FILE:zephpack>" TIMEOUT 300)
endif()

# zephpack disks end to end: the two-disk example's images made and proved in DOSBox.
if(TARGET zephinst_exe AND DEFINED TESTKIT_TEST_ENV)
    add_test(NAME dosbox.disks_e2e COMMAND ${Python3_EXECUTABLE} -m unittest -v disks_e2e
             WORKING_DIRECTORY ${CMAKE_SOURCE_DIR}/tests/dosbox)
    set_tests_properties(dosbox.disks_e2e PROPERTIES
        ENVIRONMENT "${TESTKIT_TEST_ENV};ZEPHPACK=$<TARGET_FILE:zephpack>" TIMEOUT 300)
endif()

# The demo's headless path: disk, /C in DOSBox, dry run, scripted installation, files left.
if(TARGET zephinst_exe AND DEFINED TESTKIT_TEST_ENV)
    add_test(NAME demo.headless
             COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/tools/dev/demo/check_demo.py
                     ${CMAKE_BINARY_DIR} ${CMAKE_BINARY_DIR}/demo-test)
    set_tests_properties(demo.headless PROPERTIES ENVIRONMENT "${TESTKIT_TEST_ENV}" TIMEOUT 900)
endif()
