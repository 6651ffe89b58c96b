# What `make install` puts under the prefix and `make package` puts in the .deb: the stripped
# program, its manual page, the README, the copyright file and the examples, each where Debian
# keeps them.
include(GNUInstallDirs)

# Installing and packaging build the program alone, never the tests.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)

install(TARGETS zorbu RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

# The manual page, compressed as Debian keeps manual pages; built with the program, so that a
# build of the program alone can be installed.
find_program(ZORBU_GZIP gzip)
if(ZORBU_GZIP)
    add_custom_command(OUTPUT ${PROJECT_BINARY_DIR}/zorbu.1.gz
        COMMAND ${ZORBU_GZIP} -9 -n -c ${PROJECT_SOURCE_DIR}/doc/zorbu.1 > zorbu.1.gz
        DEPENDS ${PROJECT_SOURCE_DIR}/doc/zorbu.1
        WORKING_DIRECTORY ${PROJECT_BINARY_DIR}
        VERBATIM)
    add_custom_target(zorbu_manual DEPENDS ${PROJECT_BINARY_DIR}/zorbu.1.gz)
    add_dependencies(zorbu zorbu_manual)
    install(FILES ${PROJECT_BINARY_DIR}/zorbu.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
else()
    install(FILES doc/zorbu.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endif()

# Examples only: no service, timer or cron job is ever enabled by installing.
install(FILES README.md doc/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(FILES examples/zorbu.service examples/zorbu.timer examples/zorbu.path
              examples/zorbu-changed.timer examples/zorbu.crontab
        DESTINATION ${CMAKE_INSTALL_DOCDIR}/examples)
install(DIRECTORY examples/board DESTINATION ${CMAKE_INSTALL_DOCDIR}/examples)

if(NOT ZORBU_HOST STREQUAL "posix")
    return()
endif()

set(ZORBU_PACKAGE_MAINTAINER "ZORBU maintainers <zorbu@example.org>" CACHE STRING
    "The Maintainer field of the .deb")
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME zorbu)
set(CPACK_PACKAGE_VENDOR "ZORBU")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "build FREEDL.TXT, the QARN host's list of free downloads")
set(CPACK_PACKAGE_DESCRIPTION
    "zorbu writes FREEDL.TXT, the list of files callers of a QARN bulletin-board host may
download free, from the host's hand-kept list and its file databases. It reads the host's
DOS paths as they are, mapping drive letters to host folders, draws its progress on the
terminal and stops with a clear line and status on any failed file operation.
Examples for cron and for a systemd service and timer are in
/usr/share/doc/zorbu/examples; none is enabled.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${ZORBU_PACKAGE_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The dependencies are those of the built program, as dpkg-shlibdeps finds them.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
include(CPack)

# `make uninstall` learns what an install puts from the install rules themselves.
configure_file(${PROJECT_SOURCE_DIR}/cmake/uninstall.sh.in ${PROJECT_BINARY_DIR}/uninstall.sh
               @ONLY FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ
                                      GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
