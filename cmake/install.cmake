# What `cmake --install` puts where, and the Debian package that `cpack` makes of it.
# The console program only: korvane.exe ships as one file in the release zip (scripts/release.sh).
if(WIN32)
  return()
endif()

include(GNUInstallDirs)

set(korvane_contact "Korvane maintainers <maintainers@korvane.org>")

# The manual page carries the version of this build; it is installed compressed, as Debian
# wants it (gzip -n: no name or time in the file, so that the same page gives the same bytes).
set(korvane_man_page ${CMAKE_CURRENT_BINARY_DIR}/doc/korvane.1)
configure_file(${CMAKE_CURRENT_SOURCE_DIR}/doc/korvane.1.in ${korvane_man_page} @ONLY)
add_custom_command(OUTPUT ${korvane_man_page}.gz
  COMMAND gzip -9 -n -k -f ${korvane_man_page}
  DEPENDS ${korvane_man_page} VERBATIM)
add_custom_target(korvane_man_page ALL DEPENDS ${korvane_man_page}.gz)

# Folders an install makes are rwxr-xr-x whatever the umask. (cpack's DEB generator takes the
# modes of the folders it stages itself from the umask: scripts/release-files.sh sets one.)
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

# Every install gives the program without its symbol tables, as the package does: the
# documented install is the program as released.
install(CODE "set(CMAKE_INSTALL_DO_STRIP TRUE)")
install(TARGETS korvane RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${korvane_man_page}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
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
set(korvane_doc_dir ${CMAKE_INSTALL_DATAROOTDIR}/doc/korvane)
install(FILES ${CMAKE_CURRENT_SOURCE_DIR}/README.md DESTINATION ${korvane_doc_dir})
# The licence as it stands for a plain install; the package carries it as its copyright file
# instead (a second copy there is what lintian calls an extra licence file).
install(FILES ${CMAKE_CURRENT_SOURCE_DIR}/LICENSE DESTINATION ${korvane_doc_dir} COMPONENT licence)
include(${CMAKE_CURRENT_LIST_DIR}/debian-files.cmake)
install(FILES ${korvane_debian_copyright} ${korvane_debian_changelog}.gz
        DESTINATION ${korvane_doc_dir} COMPONENT debian EXCLUDE_FROM_ALL)

# The Debian package: `cpack -G DEB` in the build folder, version from project(); one package
# of the program's files and the Debian documents, without the plain install's LICENSE.
# lintian finds no error and no warning in it; its one informational note is
# binary-has-unneeded-section .comment: the compiler's name, which strip leaves in.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME korvane)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Veltrask / Tessit")
set(CPACK_PACKAGE_CONTACT ${korvane_contact})
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${korvane_contact})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "put the music files of a folder into a random order")
set(CPACK_PACKAGE_DESCRIPTION [[For car stereos and other players that play files in name or date order,
korvane gives the music files of one folder random four-digit name prefixes
(or names from their own tags) or random dates, takes the prefixes away again,
and can write the folder's .m3u playlist in Windows-1251.]])
set(CPACK_DEBIAN_PACKAGE_SECTION sound)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${korvane_homepage})
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# Depends from the libraries the program is linked against (dpkg-shlibdeps, from dpkg-dev).
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_GROUPING ALL_COMPONENTS_IN_ONE)
set(CPACK_COMPONENTS_ALL Unspecified debian)
include(CPack)

if(BUILD_TESTING)
  add_subdirectory(tests/install)
endif()
