# The real-mode platform checked in DOSBox: a probe program built with the DOS toolchain and the
# DOS platform sources, run headless by a host script that compares what it prints.
if(COMMAND zeph_dos_executable)
    set(ZEPH_PROBE_EXE ${CMAKE_CURRENT_BINARY_DIR}/PROBE.EXE)
    zeph_dos_executable(zeph_dosbox_probe ${ZEPH_PROBE_EXE}
        ${CMAKE_CURRENT_LIST_DIR}/probe/probe_main.cpp
        ${CMAKE_SOURCE_DIR}/src/core/text.cpp
        ${ZEPH_DOS_PLATFORM_SOURCES})
    find_package(Python3 REQUIRED COMPONENTS Interpreter)
    foreach(group files info shell video label)
        add_test(NAME dosbox_platform_${group}
                 COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_LIST_DIR}/probe/check_platform.py
                         --probe ${ZEPH_PROBE_EXE} --group ${group})
    endforeach()
    add_test(NAME dosbox_installer_runs
             COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_LIST_DIR}/probe/check_platform.py
                     --probe ${ZEPH_PROBE_EXE} --installer ${CMAKE_BINARY_DIR}/ZEPHINST.EXE --group installer)
    # The expander's image in DOS memory against the linked one (its test build, IMAGEDUMP.EXE).
    add_test(NAME dosbox_installer_expands
             COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_LIST_DIR}/probe/check_platform.py
                     --probe ${ZEPH_PROBE_EXE} --dump ${CMAKE_BINARY_DIR}/tests/IMAGEDUMP.EXE
                     --linked ${CMAKE_BINARY_DIR}/ZEPHINST.EXE.linked --group expanded)
    # The size budget of the shipped EXE, apart from whether it runs.
    add_test(NAME zephinst_size_budget
             COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_LIST_DIR}/probe/check_platform.py
                     --probe ${ZEPH_PROBE_EXE} --installer ${CMAKE_BINARY_DIR}/ZEPHINST.EXE --group size --size-limit ${ZEPH_EXE_SIZE_LIMIT})
endif()
