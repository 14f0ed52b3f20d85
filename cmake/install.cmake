# What `cmake --install` puts where, and the Debian package that `cpack` makes of it.
# The console program only: korvane.exe ships as one file in the release zip (scripts/release.sh).
if(WIN32)
  return()
endif()

include(GNUInstallDirs)

# The manual page carries the version of this build.
set(korvane_man_page ${CMAKE_CURRENT_BINARY_DIR}/doc/korvane.1)
configure_file(${CMAKE_CURRENT_SOURCE_DIR}/doc/korvane.1.in ${korvane_man_page} @ONLY)

install(TARGETS korvane RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${korvane_man_page} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${CMAKE_CURRENT_SOURCE_DIR}/completions/korvane.bash
        DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/bash-completion/completions RENAME korvane)
# zsh reads site-functions under /usr/local; Debian's zsh reads vendor-completions under /usr.
install(CODE [[
  if(CMAKE_INSTALL_PREFIX STREQUAL "/usr")
    set(korvane_zsh_functions vendor-completions)
  else()
    set(korvane_zsh_functions site-functions)
  endif()
]])
install(FILES ${CMAKE_CURRENT_SOURCE_DIR}/completions/_korvane
        DESTINATION "${CMAKE_INSTALL_DATAROOTDIR}/zsh/\${korvane_zsh_functions}")
# The documents under the package's own name, whatever CMAKE_INSTALL_DOCDIR says.
file(GLOB korvane_licence_files ${CMAKE_CURRENT_SOURCE_DIR}/LICENSE* ${CMAKE_CURRENT_SOURCE_DIR}/COPYING*)
install(FILES ${CMAKE_CURRENT_SOURCE_DIR}/README.md ${korvane_licence_files}
        DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/korvane)

# The Debian package: `cpack -G DEB` in the build folder, version from project().
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME korvane)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Veltrask / Tessit")
set(CPACK_PACKAGE_CONTACT "Veltrask / Tessit")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "put the music files of a folder into a random order")
set(CPACK_PACKAGE_DESCRIPTION [[For car stereos and other players that play files in name or date order,
korvane gives the music files of one folder random four-digit name prefixes
(or names from their own tags) or random dates, takes the prefixes away again,
and can write the folder's .m3u playlist in Windows-1251.]])
set(CPACK_DEBIAN_PACKAGE_SECTION sound)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://korvane.example.org/")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# Depends from the libraries the program is linked against (dpkg-shlibdeps, from dpkg-dev).
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
include(CPack)

if(BUILD_TESTING)
  add_subdirectory(tests/install)
endif()
