# DOSBox tests of start-up and the end of the run with the real ZEPHINST.EXE.
if(TARGET zephinst_exe AND DEFINED TESTKIT_TEST_ENV)
    add_test(NAME dosbox.startup COMMAND ${Python3_EXECUTABLE} -m unittest -v startup_e2e
             WORKING_DIRECTORY ${CMAKE_CURRENT_LIST_DIR})
    set_tests_properties(dosbox.startup PROPERTIES ENVIRONMENT "${TESTKIT_TEST_ENV}" TIMEOUT 300)
endif()
