# GoogleTest for a cross build, compiled from ZORBU_GOOGLETEST_SOURCE (cmake/tests_enabled.cmake)
# with the compiler's defaults rather than the project's warnings-as-errors.
get_directory_property(zorbu_saved_options COMPILE_OPTIONS)
set_directory_properties(PROPERTIES COMPILE_OPTIONS "")
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
add_subdirectory(${ZORBU_GOOGLETEST_SOURCE} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
set_directory_properties(PROPERTIES COMPILE_OPTIONS "${zorbu_saved_options}")
