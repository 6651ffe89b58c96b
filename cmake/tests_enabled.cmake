# Whether this build folder gets the tests: they need GoogleTest, the program does not. Without
# GoogleTest the program, its install and its package still build, and `make test` says what to
# install. ZORBU_TESTS_FOUND tells the Makefile which case it is.
if(ZORBU_TESTS AND CMAKE_CROSSCOMPILING)
    # Compiled for the target from the sources Debian's googletest package ships.
    set(ZORBU_GOOGLETEST_SOURCE /usr/src/googletest/googletest CACHE PATH
        "GoogleTest's sources, built for the target when cross-compiling")
    if(NOT EXISTS ${ZORBU_GOOGLETEST_SOURCE}/CMakeLists.txt)
        message(STATUS "No GoogleTest sources at ${ZORBU_GOOGLETEST_SOURCE}: the tests are left "
                       "out (Debian: apt-get install googletest)")
        set(ZORBU_TESTS OFF)
    endif()
elseif(ZORBU_TESTS)
    find_package(GTest QUIET)
    if(NOT GTest_FOUND)
        message(STATUS "GoogleTest not found: the tests are left out "
                       "(Debian: apt-get install libgtest-dev)")
        set(ZORBU_TESTS OFF)
    endif()
endif()
set(ZORBU_TESTS_FOUND ${ZORBU_TESTS} CACHE INTERNAL "Whether this folder builds the tests")
