# The DOS test kit: TESTDRV.COM (resident key and snapshot driver), KEYWAIT.COM, SCRSHOT.COM, L.COM and TICKS.COM, built with
# g++ -m16 through custom commands, and the DOSBox tests of the kit itself.

include(${CMAKE_SOURCE_DIR}/cmake/real_mode_objects.cmake)
set(TESTKIT_DIR ${CMAKE_CURRENT_LIST_DIR})
set(TESTKIT_LINKER_SCRIPT ${TESTKIT_DIR}/com/com.ld)
find_program(TESTKIT_LD NAMES ld REQUIRED)
find_program(TESTKIT_OBJCOPY NAMES objcopy REQUIRED)
find_program(TESTKIT_OBJDUMP NAMES objdump REQUIRED)
find_package(Python3 REQUIRED COMPONENTS Interpreter)

set(TESTKIT_ASM_FLAGS -m16 -march=i386 -fno-pic)
set(TESTKIT_CXX_FLAGS ${TESTKIT_ASM_FLAGS} -I${TESTKIT_DIR} -std=c++17 -Os -ffreestanding -fno-exceptions
    -fno-rtti -fno-asynchronous-unwind-tables -fno-stack-protector -fno-threadsafe-statics
    -fomit-frame-pointer -mpreferred-stack-boundary=2 -fno-tree-loop-distribute-patterns
    -ffunction-sections -fdata-sections -Wall -Wextra)

# testkit_com(<target> <output .COM> <sources...>): one .COM tool. Objects named resident_* form the
# part that may stay resident; the build fails if that part calls or jumps outside itself.
function(testkit_com target output)
    real_mode_objects(objects ${CMAKE_CURRENT_BINARY_DIR}/${target}.com
                      TESTKIT_ASM_FLAGS TESTKIT_CXX_FLAGS ${ARGN})
    add_custom_command(
        OUTPUT ${output}
        COMMAND ${TESTKIT_LD} -m elf_i386 -T ${TESTKIT_LINKER_SCRIPT} --gc-sections --no-warn-rwx-segments
                -Map ${output}.map -o ${output}.elf ${objects}
        COMMAND ${Python3_EXECUTABLE} ${TESTKIT_DIR}/check_resident.py ${TESTKIT_OBJDUMP} ${output}.elf
        COMMAND ${TESTKIT_OBJCOPY} -O binary ${output}.elf ${output}
        DEPENDS ${objects} ${TESTKIT_LINKER_SCRIPT} ${TESTKIT_DIR}/check_resident.py
        COMMENT "Linking ${output}"
        VERBATIM)
    add_custom_target(${target} ALL DEPENDS ${output})
endfunction()

set(TESTKIT_COMMON ${TESTKIT_DIR}/com/com_entry.S ${TESTKIT_DIR}/com/com_memory.cpp ${TESTKIT_DIR}/com/com_print.cpp)
set(TESTKIT_BIN ${CMAKE_BINARY_DIR}/testkit)
file(MAKE_DIRECTORY ${TESTKIT_BIN})
testkit_com(testkit_testdrv ${TESTKIT_BIN}/TESTDRV.COM ${TESTKIT_COMMON}
    ${TESTKIT_DIR}/testdrv/resident_hooks.S ${TESTKIT_DIR}/testdrv/resident_events.cpp
    ${TESTKIT_DIR}/testdrv/key_script.cpp ${TESTKIT_DIR}/testdrv/testdrv_main.cpp)
testkit_com(testkit_keywait ${TESTKIT_BIN}/KEYWAIT.COM ${TESTKIT_COMMON} ${TESTKIT_DIR}/keywait/keywait.cpp)
# The FreeDOS runs' screen keeper, and a text lister for the README.SIF notice.
testkit_com(testkit_scrshot ${TESTKIT_BIN}/SCRSHOT.COM ${TESTKIT_COMMON} ${TESTKIT_DIR}/screenshot/screenshot.cpp)
testkit_com(testkit_lister ${TESTKIT_BIN}/L.COM ${TESTKIT_COMMON} ${TESTKIT_DIR}/lister/lister.cpp)
# The benchmarks' clock: the BIOS tick count, the emulated PC's own time.
testkit_com(testkit_ticks ${TESTKIT_BIN}/TICKS.COM ${TESTKIT_COMMON} ${TESTKIT_DIR}/ticks/ticks.cpp)

# The environment of the DOSBox tests of the kit and of the installer. A missing dosbox fails them.
set(TESTKIT_TEST_ENV TESTKIT_BIN=${TESTKIT_BIN} PYTHONPATH=${TESTKIT_DIR} PYTHONDONTWRITEBYTECODE=1)
if(TARGET zephinst_exe)
    list(APPEND TESTKIT_TEST_ENV ZEPHINST_EXE=${CMAKE_BINARY_DIR}/ZEPHINST.EXE)
endif()
# The kit's DOSBox tests (tests/dosbox/testkit_*.py) are in the table of tests/e2e/e2e.cmake.
foreach(name render sendkeys)
    add_test(NAME testkit.${name} COMMAND ${Python3_EXECUTABLE} -m unittest -v dostest.test_${name}
             WORKING_DIRECTORY ${TESTKIT_DIR})
    set_tests_properties(testkit.${name} PROPERTIES ENVIRONMENT "${TESTKIT_TEST_ENV}")
endforeach()
