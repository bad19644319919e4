# Prints a real-mode program's size (and, squeezed, the size it was linked at); for the installer
# also the room left for packages.
file(SIZE ${EXE} size)
get_filename_component(name ${EXE} NAME)
set(linked_text "")
if(NOT LINKED STREQUAL EXE)
    file(SIZE ${LINKED} linked_size)
    set(linked_text " (${linked_size} linked, squeezed)")
endif()
if(NOT INSTALLER)
    message(STATUS "${name}: ${size} bytes${linked_text}")
    return()
endif()
math(EXPR room "32767 - ${size}")
math(EXPR target_left "${LIMIT} - ${size}")
message(STATUS "${name}: ${size} bytes shipped${linked_text}; ${room} bytes left for packages (of 32767); "
               "${target_left} bytes under its ${LIMIT}-byte limit")
