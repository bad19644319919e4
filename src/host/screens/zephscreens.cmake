# zephscreens: the package's own screens from a run on the simulated PC (behind zephpack screens),
# and the library of its pieces that the unit tests link. Included from the top CMakeLists.txt.
find_package(ZLIB REQUIRED)
file(GLOB ZEPH_SCREENS_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/host/screens/*.cpp)
list(REMOVE_ITEM ZEPH_SCREENS_SOURCES ${CMAKE_SOURCE_DIR}/src/host/screens/zephscreens_main.cpp)
add_library(zeph_screens STATIC ${ZEPH_SCREENS_SOURCES})
target_link_libraries(zeph_screens PUBLIC zeph_host ZLIB::ZLIB)
target_compile_options(zeph_screens PRIVATE -Wall -Wextra -O1 -g)

add_executable(zephscreens ${CMAKE_SOURCE_DIR}/src/host/screens/zephscreens_main.cpp)
target_link_libraries(zephscreens PRIVATE zeph_screens)
target_compile_options(zephscreens PRIVATE -Wall -Wextra -O1 -g)
