# The checked build in DOSBox: the register probe shows the fill at work, and the groups that
# run the real installer run a second time against ZEPHINST_CHECKED.EXE (in parallel with the rest).
if(TARGET zephinst_checked_exe AND DEFINED TESTKIT_TEST_ENV)
    set(ZEPH_REGISTER_PROBE_SOURCES ${CMAKE_CURRENT_LIST_DIR}/registers/register_probe.cpp
        ${CMAKE_CURRENT_LIST_DIR}/registers/seen_registers.S ${CMAKE_SOURCE_DIR}/src/core/text.cpp
        ${ZEPH_DOS_PLATFORM_SOURCES})
    zeph_dos_executable(zeph_register_probe ${CMAKE_CURRENT_BINARY_DIR}/REGPROBE.EXE ${ZEPH_REGISTER_PROBE_SOURCES})
    set(ZEPH_DOS_DEFINES -DZEPH_CHECKED_REGISTERS)
    zeph_dos_executable(zeph_register_probe_checked ${CMAKE_CURRENT_BINARY_DIR}/REGPROBE_CHECKED.EXE
                        ${ZEPH_REGISTER_PROBE_SOURCES} ${ZEPH_DOS_CHECKED_SOURCES})
    unset(ZEPH_DOS_DEFINES)

    set(checked_env ${TESTKIT_TEST_ENV})
    list(FILTER checked_env EXCLUDE REGEX "^ZEPHINST_EXE=")
    list(APPEND checked_env ZEPHINST_EXE=${CMAKE_BINARY_DIR}/ZEPHINST_CHECKED.EXE ZEPHPACK=$<TARGET_FILE:zephpack>
         REGISTER_PROBE=${CMAKE_CURRENT_BINARY_DIR}/REGPROBE.EXE
         REGISTER_PROBE_CHECKED=${CMAKE_CURRENT_BINARY_DIR}/REGPROBE_CHECKED.EXE)
    # Every group that takes its installer from ZEPHINST_EXE.
    foreach(module checked_registers author_mode dialogue_e2e install_e2e startup_e2e zephpack_pack)
        add_test(NAME dosbox_checked.${module} COMMAND ${Python3_EXECUTABLE} -m unittest -v ${module}
                 WORKING_DIRECTORY ${CMAKE_CURRENT_LIST_DIR})
        set_tests_properties(dosbox_checked.${module} PROPERTIES ENVIRONMENT "${checked_env}" TIMEOUT 300)
    endforeach()
    add_test(NAME dosbox_checked.installer_runs
             COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_LIST_DIR}/probe/check_platform.py
                     --probe ${ZEPH_PROBE_EXE} --installer ${CMAKE_BINARY_DIR}/ZEPHINST_CHECKED.EXE --group installer)
endif()
