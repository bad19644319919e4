# Every end-to-end module and the backends it runs on, in one table. A module of tests/e2e holds
# one behaviour for every emulator; tests/dosbox, tests/dosboxx and tests/freedos hold what only
# some of them can run. Each backend a row names becomes one ctest test, run by run_e2e.py:
#   dosbox   dosbox.MODULE          the real ZEPHINST.EXE in DOSBox
#   dosboxx  dosboxx.MODULE         the same in DOSBox-X (skipped without Node or its npm package)
#   freedos  freedos.MODULE         the same on FreeDOS in QEMU (skipped without the FreeDOS image)
#   checked  dosbox_checked.MODULE  DOSBox, against ZEPHINST_CHECKED.EXE (the register fill)
#   painted  dosbox.MODULE          DOSBox, against ZEPHINST_PAINTED.EXE (the stack measured)
# (zephpack's own DOSBox tests, zephpack_pack and disks_e2e, are registered with zephpack.)
set(ZEPH_E2E_TABLE
    # folder  module              backends
    "e2e      author_mode         dosbox dosboxx freedos checked"
    "e2e      startup             dosbox dosboxx freedos checked"
    "e2e      dialogue            dosbox dosboxx freedos checked"
    "e2e      install             dosbox dosboxx freedos checked"
    "e2e      destination         dosbox dosboxx freedos"
    "e2e      unpack              dosbox dosboxx freedos"
    "e2e      unpack_names        dosbox dosboxx freedos"
    "e2e      split               dosbox dosboxx freedos"
    "e2e      split_disks         dosbox dosboxx freedos"
    "dosbox   testkit_disks       dosbox dosboxx"
    "dosbox   testkit_keywait     dosbox dosboxx"
    "dosbox   checked_registers   checked"
    "dosbox   zephpack_pack       checked"
    "dosbox   stack_use           painted"
    "dosboxx  disks_dosboxx       dosboxx"
    "dosboxx  testkit_dosboxx     dosboxx"
    "freedos  disks_fd            freedos"
    "freedos  floppy_fd           freedos"
    "freedos  retry_fd            freedos"
    "freedos  testkit_fd          freedos"
    "freedos  testkit_timeout_fd  freedos"
    "freedos  three_disk_fd       freedos"
    "freedos  two_disk_fd         freedos"
    "freedos  unpack_faults_fd    freedos"
)

if(TARGET zephinst_exe AND DEFINED TESTKIT_TEST_ENV)
    # Every module finds the kit, the shared package helpers (tests/e2e) and the modules it borrows from.
    set(e2e_env ${TESTKIT_TEST_ENV})
    list(FILTER e2e_env EXCLUDE REGEX "^PYTHONPATH=")
    list(APPEND e2e_env "PYTHONPATH=${TESTKIT_DIR}:${CMAKE_CURRENT_LIST_DIR}:${CMAKE_CURRENT_LIST_DIR}/../dosbox:${CMAKE_CURRENT_LIST_DIR}/../dosboxx:${CMAKE_CURRENT_LIST_DIR}/../freedos"
         ZEPHPACK=$<TARGET_FILE:zephpack>)
    foreach(build checked painted)
        string(TOUPPER ${build} upper)
        set(${build}_env ${e2e_env})
        list(FILTER ${build}_env EXCLUDE REGEX "^ZEPHINST_EXE=")
        list(APPEND ${build}_env ZEPHINST_EXE=${CMAKE_BINARY_DIR}/ZEPHINST_${upper}.EXE)
    endforeach()
    list(APPEND checked_env REGISTER_PROBE=${ZEPH_REGISTER_PROBE} REGISTER_PROBE_CHECKED=${ZEPH_REGISTER_PROBE_CHECKED})

    foreach(row IN LISTS ZEPH_E2E_TABLE)
        string(REGEX REPLACE " +" ";" row "${row}")
        list(POP_FRONT row folder module)
        foreach(backend IN LISTS row)
            if(backend STREQUAL "checked")
                if(NOT TARGET zephinst_checked_exe)
                    continue()
                endif()
                set(name dosbox_checked.${module})
                set(env ${checked_env})
                set(emulator dosbox)
            elseif(backend STREQUAL "painted")
                if(NOT TARGET zephinst_painted_exe)
                    continue()
                endif()
                set(name dosbox.${module})
                set(env ${painted_env})
                set(emulator dosbox)
            else()
                set(name ${backend}.${module})
                set(env ${e2e_env})
                set(emulator ${backend})
            endif()
            add_test(NAME ${name}
                     COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_LIST_DIR}/run_e2e.py ${emulator} ${module}
                     WORKING_DIRECTORY ${CMAKE_CURRENT_LIST_DIR}/../${folder})
            set_tests_properties(${name} PROPERTIES ENVIRONMENT "${env}" TIMEOUT 300 SKIP_RETURN_CODE 77)
        endforeach()
    endforeach()
endif()
