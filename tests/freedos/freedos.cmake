# End-to-end tests on FreeDOS in QEMU: the real ZEPHINST.EXE on a real DOS kernel, with real floppy
# changes. One ctest test per module, each one QEMU machine (or a few in a row), so that they run
# side by side. Without the FreeDOS image they are reported as skipped (exit code 77).
if(TARGET zephinst_exe AND DEFINED TESTKIT_TEST_ENV)
    # The DOSBox tests' helpers (the example package, its goldens) are shared; zephpack packs.
    set(FREEDOS_TEST_ENV ${TESTKIT_TEST_ENV})
    list(FILTER FREEDOS_TEST_ENV EXCLUDE REGEX "^PYTHONPATH=")
    list(APPEND FREEDOS_TEST_ENV PYTHONPATH=${TESTKIT_DIR}:${CMAKE_CURRENT_LIST_DIR}/../dosbox
         ZEPHPACK=$<TARGET_FILE:zephpack>)
    file(GLOB FREEDOS_MODULES CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/*_fd.py)
    foreach(module ${FREEDOS_MODULES})
        get_filename_component(name ${module} NAME_WE)
        add_test(NAME freedos.${name} COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_LIST_DIR}/run_group.py ${name}
                 WORKING_DIRECTORY ${CMAKE_CURRENT_LIST_DIR})
        set_tests_properties(freedos.${name} PROPERTIES ENVIRONMENT "${FREEDOS_TEST_ENV}" TIMEOUT 300
                             SKIP_RETURN_CODE 77)
    endforeach()
endif()
