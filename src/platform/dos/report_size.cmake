# Prints a real-mode program's size; for the installer also the room left for packages.
file(SIZE ${EXE} size)
get_filename_component(name ${EXE} NAME)
if(NOT INSTALLER)
    message(STATUS "${name}: ${size} bytes")
    return()
endif()
math(EXPR room "32767 - ${size}")
math(EXPR target_left "${LIMIT} - ${size}")
message(STATUS "${name}: ${size} bytes shipped; ${room} bytes left for packages (of 32767); "
               "${target_left} bytes under its ${LIMIT}-byte limit")
