# The two documents every Debian package carries, made from the project's own files:
#   korvane_debian_copyright   the licence in Debian's machine-readable copyright format, made
#                              from LICENSE (MIT, which Debian names "Expat")
#   korvane_debian_changelog   doc/changelog, which is in Debian's changelog format; the build
#                              compresses it (gzip -n) into changelog.gz, the name a package
#                              whose version has no Debian revision gives it
# The configuration is run again when either source changes.
set(korvane_licence ${CMAKE_CURRENT_SOURCE_DIR}/LICENSE)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${korvane_licence})

file(STRINGS ${korvane_licence} korvane_licence_lines)
set(korvane_copyright_holder "")
set(korvane_licence_text "")
set(korvane_in_text FALSE)
foreach(line IN LISTS korvane_licence_lines)
  if(line MATCHES "^Copyright \\(c\\) (.+)$")
    set(korvane_copyright_holder ${CMAKE_MATCH_1})
    set(korvane_in_text TRUE)
  elseif(korvane_in_text AND (line STREQUAL "") AND (korvane_licence_text STREQUAL ""))
    # the blank line between the copyright line and the permission text
  elseif(korvane_in_text)
    # Each line of the text is indented by one blank; an empty line is written as " .".
    if(line STREQUAL "")
      string(APPEND korvane_licence_text " .\n")
    else()
      string(APPEND korvane_licence_text " ${line}\n")
    endif()
  endif()
endforeach()
if(korvane_copyright_holder STREQUAL "" OR korvane_licence_text STREQUAL "")
  message(FATAL_ERROR "LICENSE has no 'Copyright (c) YEAR HOLDER' line followed by the licence text")
endif()

set(korvane_debian_copyright ${CMAKE_CURRENT_BINARY_DIR}/debian/copyright)
file(CONFIGURE OUTPUT ${korvane_debian_copyright} CONTENT [[
Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/
Upstream-Name: Korvane
Upstream-Contact: @korvane_contact@
Source: @korvane_homepage@

Files: *
Copyright: @korvane_copyright_holder@
License: Expat
@korvane_licence_text@]] @ONLY)

set(korvane_debian_changelog ${CMAKE_CURRENT_BINARY_DIR}/debian/changelog)
configure_file(${CMAKE_CURRENT_SOURCE_DIR}/doc/changelog ${korvane_debian_changelog} COPYONLY)
add_custom_command(OUTPUT ${korvane_debian_changelog}.gz
  COMMAND gzip -9 -n -k -f ${korvane_debian_changelog}
  DEPENDS ${korvane_debian_changelog} VERBATIM)
add_custom_target(korvane_debian_changelog ALL DEPENDS ${korvane_debian_changelog}.gz)
