# The checked build in DOSBox: the register probe that shows the fill at work (checked_registers.py,
# registered in tests/e2e/e2e.cmake with the groups that run a second time against ZEPHINST_CHECKED.EXE).
if(TARGET zephinst_checked_exe AND DEFINED TESTKIT_TEST_ENV)
    set(ZEPH_REGISTER_PROBE_SOURCES ${CMAKE_CURRENT_LIST_DIR}/registers/register_probe.cpp
        ${CMAKE_CURRENT_LIST_DIR}/registers/seen_registers.S ${CMAKE_SOURCE_DIR}/src/core/text.cpp
        ${ZEPH_DOS_PLATFORM_SOURCES})
    set(ZEPH_REGISTER_PROBE ${CMAKE_CURRENT_BINARY_DIR}/REGPROBE.EXE)
    set(ZEPH_REGISTER_PROBE_CHECKED ${CMAKE_CURRENT_BINARY_DIR}/REGPROBE_CHECKED.EXE)
    zeph_dos_executable(zeph_register_probe ${ZEPH_REGISTER_PROBE} ${ZEPH_REGISTER_PROBE_SOURCES})
    set(ZEPH_DOS_DEFINES -DZEPH_CHECKED_REGISTERS)
    zeph_dos_executable(zeph_register_probe_checked ${ZEPH_REGISTER_PROBE_CHECKED}
                        ${ZEPH_REGISTER_PROBE_SOURCES} ${ZEPH_DOS_CHECKED_SOURCES})
    unset(ZEPH_DOS_DEFINES)

    add_test(NAME dosbox_checked.installer_runs
             COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_LIST_DIR}/probe/check_platform.py
                     --probe ${ZEPH_PROBE_EXE} --installer ${CMAKE_BINARY_DIR}/ZEPHINST_CHECKED.EXE --group installer)
endif()
