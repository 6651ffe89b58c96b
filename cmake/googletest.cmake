# GoogleTest for a cross build, compiled from the sources Debian's googletest package ships,
# with the compiler's defaults rather than the project's warnings-as-errors.
set(ZORBU_GOOGLETEST_SOURCE /usr/src/googletest/googletest CACHE PATH
    "GoogleTest's sources, built for the target when cross-compiling")
if(NOT EXISTS ${ZORBU_GOOGLETEST_SOURCE}/CMakeLists.txt)
    message(FATAL_ERROR "No GoogleTest sources at ${ZORBU_GOOGLETEST_SOURCE} (Debian: googletest)")
endif()

get_directory_property(zorbu_saved_options COMPILE_OPTIONS)
set_directory_properties(PROPERTIES COMPILE_OPTIONS "")
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
add_subdirectory(${ZORBU_GOOGLETEST_SOURCE} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
set_directory_properties(PROPERTIES COMPILE_OPTIONS "${zorbu_saved_options}")
