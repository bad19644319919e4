# real_mode_objects(<out var> <object dir> <asm flags var> <c++ flags var> <sources...>):
# compiles each source for real mode with the machine's g++ through a custom command (fixed
# flags, untouched by the host build type) and gives back the object files.
include_guard(GLOBAL)

function(real_mode_objects out object_dir asm_flags cxx_flags)
    set(objects)
    foreach(source ${ARGN})
        file(RELATIVE_PATH relative ${CMAKE_SOURCE_DIR} ${source})
        set(object ${object_dir}/${relative}.o)
        get_filename_component(dir ${object} DIRECTORY)
        file(MAKE_DIRECTORY ${dir})
        if(source MATCHES "\\.S$")
            set(flags ${${asm_flags}})
        else()
            set(flags ${${cxx_flags}})
        endif()
        add_custom_command(
            OUTPUT ${object}
            COMMAND ${CMAKE_CXX_COMPILER} ${flags} -MD -MF ${object}.d -c ${source} -o ${object}
            DEPENDS ${source}
            DEPFILE ${object}.d
            COMMENT "DOS ${relative}"
            VERBATIM)
        list(APPEND objects ${object})
    endforeach()
    set(${out} ${objects} PARENT_SCOPE)
endfunction()
