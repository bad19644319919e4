# DOSBox tests of author mode: the real ZEPHINST.EXE configured in DOSBox through the test kit.
if(TARGET zephinst_exe AND DEFINED TESTKIT_TEST_ENV)
    add_test(NAME dosbox.author_mode COMMAND ${Python3_EXECUTABLE} -m unittest -v author_mode
             WORKING_DIRECTORY ${CMAKE_CURRENT_LIST_DIR})
    set_tests_properties(dosbox.author_mode PROPERTIES ENVIRONMENT "${TESTKIT_TEST_ENV}" TIMEOUT 300)
endif()
