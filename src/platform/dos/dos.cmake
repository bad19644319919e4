# The real-mode DOS build: g++ -m16 objects linked by ld into an MZ executable that the
# linker script lays out itself. Compiled through custom commands with their own flags,
# so nothing of CMAKE_BUILD_TYPE or the host's CXXFLAGS reaches the DOS code. The C++ is
# compiled for link-time optimisation (about a sixth smaller); g++ hands the code to ld,
# which runs with -m elf_i386 and the linker script as before. -Oz, -mrtd (the callee pops
# the arguments that do not fit the three registers: one RET n instead of an ADD after every
# call) and -malign-data=abi (no 32-byte padding of tables) each take a little more off; the
# assembly routines take all their arguments in registers, so -mrtd does not concern them.
# -freg-struct-return gives the small results (View, KeyText, CursorState) back in EDX:EAX
# rather than through a hidden pointer; nothing in assembly returns a structure. The three
# -fno- passes were measured one by one: with every instruction carrying 32-bit prefixes their
# rewrites (flag tricks instead of branches, wider combined operations) come out larger here.
# So do, measured the same way on the whole program, registers saved around calls in place of
# callee-saved ones, loop headers copied before their loops and loop-invariant code hoisted out
# of them (-fno-caller-saves, -fno-tree-ch, -fno-tree-loop-im, -fno-move-loop-invariants: 68
# bytes less together), and so does saving registers after a function's early exits rather
# than once at its entry (-fno-shrink-wrap: 12 bytes less, measured before UNPACK).
# The link runs the assembler through near_calls/ (-B): calls between the program's own
# functions become 16-bit near calls wherever that is sound (near_calls.py says when, and refuses
# what it cannot make sound), and -flto-partition=one gives it the whole program in one file. It
# reads each function's stack use from the CFI directives (-fasynchronous-unwind-tables: the code
# is the same, and the linker script drops the .eh_frame they make). check_calls.py then reads
# the linked program back (it keeps its relocations: --emit-relocs) and fails the build on any
# call that does not match its callee's return, and early_refs.py on any resident byte that points
# into the strings given back with the early code.

include(${CMAKE_SOURCE_DIR}/cmake/real_mode_objects.cmake)
set(ZEPH_DOS_DIR ${CMAKE_CURRENT_LIST_DIR})
set(ZEPH_DOS_LINKER_SCRIPT ${ZEPH_DOS_DIR}/zephinst.ld)
file(GLOB ZEPH_DOS_PLATFORM_SOURCES CONFIGURE_DEPENDS ${ZEPH_DOS_DIR}/*.cpp ${ZEPH_DOS_DIR}/*.S)

find_program(ZEPH_DOS_OBJCOPY NAMES objcopy REQUIRED)
find_program(ZEPH_DOS_OBJDUMP NAMES objdump REQUIRED)
find_package(Python3 REQUIRED COMPONENTS Interpreter)
execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=include
                OUTPUT_VARIABLE ZEPH_DOS_GCC_INCLUDE OUTPUT_STRIP_TRAILING_WHITESPACE)

set(ZEPH_DOS_COMMON_FLAGS -m16 -march=i386 -mregparm=3 -fno-pic -nostdinc
    -isystem ${ZEPH_DOS_GCC_INCLUDE} -isystem ${ZEPH_DOS_DIR}/include -I${CMAKE_SOURCE_DIR}/src)
set(ZEPH_DOS_CXX_FLAGS ${ZEPH_DOS_COMMON_FLAGS} -std=c++17 -Oz -ffreestanding -fno-exceptions -fno-rtti
    -fasynchronous-unwind-tables -fno-stack-protector -fno-threadsafe-statics -fomit-frame-pointer
    -mpreferred-stack-boundary=2 -mrtd -malign-data=abi -freg-struct-return
    -fno-if-conversion -fno-expensive-optimizations -fno-tree-forwprop
    -fno-caller-saves -fno-tree-ch -fno-tree-loop-im -fno-move-loop-invariants -fno-shrink-wrap -ffunction-sections -fdata-sections
    -flto -Wall -Wextra -Wconversion -Wsign-conversion -Werror=conversion -Werror=sign-conversion)

# zeph_dos_executable(<target> <output file> <sources...>): one real-mode program.
# With ZEPH_DOS_INSTALLER set the size report also gives the room left for packages;
# ZEPH_DOS_DEFINES (-D options) go to every source of the program.
# The installer's link also writes its arena size in author mode for the host tools
# (generated/dos_arena.h), in the same command, so that no second rule builds the EXE.
find_program(ZEPH_DOS_NM NAMES nm REQUIRED)
set(ZEPH_DOS_ARENA_HEADER ${CMAKE_BINARY_DIR}/generated/generated/dos_arena.h)
# The most the shipped ZEPHINST.EXE may weigh: the size report prints the bytes to spare, the size
# test (tests/dosbox) fails above it and the size benchmark reads it from the cache.
set(ZEPH_EXE_SIZE_LIMIT 20480 CACHE INTERNAL "the shipped ZEPHINST.EXE's size limit in bytes")

# With ZEPH_DOS_SQUEEZED set the linked file (<output>.linked) is squeezed into <output>
# (squeeze/squeeze.py: the load image as a stream and the expander that expands it at start-up),
# checked with the host decoder; ZEPH_DOS_DUMP_OUT names the test build that writes the expanded
# image out instead of running it.
set(ZEPH_DOS_SQUEEZE_DIR ${ZEPH_DOS_DIR}/squeeze)
function(zeph_dos_executable target output)
    set(linked ${output})
    set(squeeze_command "")
    set(squeeze_depends "")
    set(dump_out "")
    set(dump_option "")
    if(ZEPH_DOS_SQUEEZED)
        set(linked ${output}.linked)
        if(ZEPH_DOS_DUMP_OUT)
            set(dump_out ${ZEPH_DOS_DUMP_OUT})
            set(dump_option --dump-out ${ZEPH_DOS_DUMP_OUT})
        endif()
        set(squeeze_command COMMAND ${Python3_EXECUTABLE} ${ZEPH_DOS_SQUEEZE_DIR}/squeeze.py --linked ${linked}
                            --elf ${output}.elf --out ${output} ${dump_option} --cc ${CMAKE_CXX_COMPILER}
                            --objcopy ${ZEPH_DOS_OBJCOPY} --nm ${ZEPH_DOS_NM} --unsqueeze $<TARGET_FILE:unsqueeze>)
        set(squeeze_depends ${ZEPH_DOS_SQUEEZE_DIR}/squeeze.py ${ZEPH_DOS_SQUEEZE_DIR}/expand.S unsqueeze)
    endif()
    set(arena_header_command "")
    set(arena_header "")
    if(ZEPH_DOS_INSTALLER)
        set(arena_header ${ZEPH_DOS_ARENA_HEADER})
        set(arena_header_command COMMAND ${CMAKE_COMMAND} -DNM=${ZEPH_DOS_NM} -DELF=${output}.elf
                                 -DHEADER=${arena_header} -P ${ZEPH_DOS_DIR}/arena_capacity.cmake)
    endif()
    set(dos_asm_flags ${ZEPH_DOS_COMMON_FLAGS} ${ZEPH_DOS_DEFINES})
    set(dos_cxx_flags ${ZEPH_DOS_CXX_FLAGS} ${ZEPH_DOS_DEFINES})
    real_mode_objects(objects ${CMAKE_CURRENT_BINARY_DIR}/${target}.dos dos_asm_flags dos_cxx_flags ${ARGN})
    add_custom_command(
        OUTPUT ${output}
        COMMAND ${CMAKE_CXX_COMPILER} ${ZEPH_DOS_CXX_FLAGS} -B${ZEPH_DOS_DIR}/near_calls/
                -flto-partition=one -nostdlib -no-pie -fuse-ld=bfd
                -Wl,-m,elf_i386 -Wl,-T,${ZEPH_DOS_LINKER_SCRIPT} -Wl,--gc-sections -Wl,--build-id=none
                -Wl,--no-warn-rwx-segments -Wl,--emit-relocs -Wl,-Map,${output}.map -o ${output}.elf ${objects}
        COMMAND ${Python3_EXECUTABLE} ${ZEPH_DOS_DIR}/near_calls/check_calls.py ${ZEPH_DOS_OBJDUMP} ${output}.elf
        COMMAND ${Python3_EXECUTABLE} ${ZEPH_DOS_DIR}/early_refs.py ${output}.elf
        COMMAND ${ZEPH_DOS_OBJCOPY} -O binary ${output}.elf ${linked}
        COMMAND ${Python3_EXECUTABLE} ${ZEPH_DOS_DIR}/header_code_sum.py ${ZEPH_DOS_NM} ${output}.elf ${linked}
        ${squeeze_command}
        COMMAND ${CMAKE_COMMAND} -DEXE=${output} -DLINKED=${linked} -DINSTALLER=${ZEPH_DOS_INSTALLER}
                -DLIMIT=${ZEPH_EXE_SIZE_LIMIT} -P ${ZEPH_DOS_DIR}/report_size.cmake
        ${arena_header_command}
        BYPRODUCTS ${arena_header} ${dump_out}
        DEPENDS ${objects} ${ZEPH_DOS_DIR}/arena_capacity.cmake ${ZEPH_DOS_LINKER_SCRIPT} ${ZEPH_DOS_DIR}/report_size.cmake
                ${squeeze_depends}
                ${ZEPH_DOS_DIR}/near_calls/as ${ZEPH_DOS_DIR}/near_calls/near_calls.py
                ${ZEPH_DOS_DIR}/near_calls/check_calls.py ${ZEPH_DOS_DIR}/early_refs.py ${ZEPH_DOS_DIR}/header_code_sum.py
        COMMENT "Linking real-mode ${output}"
        VERBATIM)
    add_custom_target(${target} ALL DEPENDS ${output})
endfunction()

# The installer's three builds are squeezed alike, so every end-to-end test runs the expander;
# the shipped one's test build IMAGEDUMP.EXE writes the image as expanded (tests/dosbox).
set(ZEPH_DOS_SQUEEZED ON)
set(ZEPH_DOS_INSTALLER ON)
set(ZEPH_DOS_DUMP_OUT ${CMAKE_BINARY_DIR}/tests/IMAGEDUMP.EXE)
zeph_dos_executable(zephinst_exe ${CMAKE_BINARY_DIR}/ZEPHINST.EXE ${LOGIC_SOURCES} ${ZEPH_DOS_PLATFORM_SOURCES})
unset(ZEPH_DOS_DUMP_OUT)
unset(ZEPH_DOS_INSTALLER)


# The checked build: the same installer, but every register a call does not name is filled with
# junk before the call (checked/), so a call that relies on what the last one left fails in the
# DOSBox suite, which runs against this build too. The shipped build is not touched by it.
set(ZEPH_DOS_CHECKED_SOURCES ${ZEPH_DOS_DIR}/checked/checked_interrupt.cpp)
set(ZEPH_DOS_DEFINES -DZEPH_CHECKED_REGISTERS)
zeph_dos_executable(zephinst_checked_exe ${CMAKE_BINARY_DIR}/ZEPHINST_CHECKED.EXE
                    ${LOGIC_SOURCES} ${ZEPH_DOS_PLATFORM_SOURCES} ${ZEPH_DOS_CHECKED_SOURCES})

# The painted build: the shipped code, with the stack painted at start and the deepest use
# printed on standard output at the exit call, for the stack test in DOSBox (the painted row of tests/e2e/e2e.cmake).
set(ZEPH_DOS_DEFINES -DZEPH_PAINTED_STACK)
zeph_dos_executable(zephinst_painted_exe ${CMAKE_BINARY_DIR}/ZEPHINST_PAINTED.EXE
                    ${LOGIC_SOURCES} ${ZEPH_DOS_PLATFORM_SOURCES} ${ZEPH_DOS_DIR}/checked/stack_report.cpp)
unset(ZEPH_DOS_DEFINES)
unset(ZEPH_DOS_SQUEEZED)
