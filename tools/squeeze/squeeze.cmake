# The squeezed load image's host decoder: a library for zephpack and unsqueeze, the tool the DOS
# build checks every squeezed EXE with (src/platform/dos/squeeze/squeeze.py writes them).
add_library(zeph_squeeze STATIC ${CMAKE_CURRENT_LIST_DIR}/squeezed_image.cpp)
target_include_directories(zeph_squeeze PUBLIC ${CMAKE_SOURCE_DIR}/tools)
target_compile_options(zeph_squeeze PRIVATE -Wall -Wextra -Wconversion -O2)
add_executable(unsqueeze ${CMAKE_CURRENT_LIST_DIR}/unsqueeze_main.cpp)
target_link_libraries(unsqueeze PRIVATE zeph_squeeze)
target_compile_options(unsqueeze PRIVATE -Wall -Wextra -O2)
