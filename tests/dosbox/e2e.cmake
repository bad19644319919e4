# End-to-end tests of install mode: the real ZEPHINST.EXE, configured with examples/widget, driven
# through the dialogue and real installations in DOSBox by the test kit.
if(TARGET zephinst_exe AND DEFINED TESTKIT_TEST_ENV)
    foreach(name dialogue_e2e install_e2e destination_e2e)
        add_test(NAME dosbox.${name} COMMAND ${Python3_EXECUTABLE} -m unittest -v ${name}
                 WORKING_DIRECTORY ${CMAKE_CURRENT_LIST_DIR})
        set_tests_properties(dosbox.${name} PROPERTIES ENVIRONMENT "${TESTKIT_TEST_ENV}" TIMEOUT 300)
    endforeach()
endif()
