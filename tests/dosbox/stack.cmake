# The real-mode stack measured in DOSBox: the painted build run through the deepest paths.
if(TARGET zephinst_painted_exe AND DEFINED TESTKIT_TEST_ENV)
    set(painted_env ${TESTKIT_TEST_ENV})
    list(FILTER painted_env EXCLUDE REGEX "^ZEPHINST_EXE=")
    list(APPEND painted_env ZEPHINST_EXE=${CMAKE_BINARY_DIR}/ZEPHINST_PAINTED.EXE)
    add_test(NAME dosbox.stack_use COMMAND ${Python3_EXECUTABLE} -m unittest -v stack_use
             WORKING_DIRECTORY ${CMAKE_CURRENT_LIST_DIR})
    set_tests_properties(dosbox.stack_use PROPERTIES ENVIRONMENT "${painted_env}" TIMEOUT 300)
endif()
