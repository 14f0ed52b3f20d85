# korvane.exe: the dialog program, one self-contained 32-bit GUI executable.
enable_language(RC)

# Everything of the window but the process entry, so that the tests can link it too.
add_library(korvane_ui STATIC
  src/ui/about_box.cpp
  src/ui/append_log.cpp
  src/ui/button_icons.cpp
  src/ui/center_on_monitor.cpp
  src/ui/command_line.cpp
  src/ui/dialog_host.cpp
  src/ui/dialog_options.cpp
  src/ui/dropped_path.cpp
  src/ui/folder_browser.cpp
  src/ui/hide_focus.cpp
  src/ui/icon_from_directory.cpp
  src/ui/main_dialog.cpp
  src/ui/ui_state.cpp
  src/ui/window_drag.cpp
)
target_link_libraries(korvane_ui PUBLIC korvane_core korvane_version comctl32 shell32 shlwapi ole32 user32 gdi32)
target_compile_definitions(korvane_ui PUBLIC UNICODE _UNICODE WINVER=0x0601 _WIN32_WINNT=0x0601)

# The resource script finds the control numbers beside the sources, the icon beside itself,
# and the version header and the manifest, both made from the project's version, in the build.
configure_file(${CMAKE_SOURCE_DIR}/res/korvane.manifest.in ${PROJECT_BINARY_DIR}/generated/korvane.manifest @ONLY)
set(korvane_resources ${CMAKE_SOURCE_DIR}/res/korvane.rc)
set_source_files_properties(${korvane_resources} PROPERTIES OBJECT_DEPENDS
  "${CMAKE_SOURCE_DIR}/res/korvane.ico;${PROJECT_BINARY_DIR}/generated/korvane.manifest;${PROJECT_BINARY_DIR}/generated/korvane_version.h;${CMAKE_SOURCE_DIR}/src/ui/control_ids.h")

add_executable(korvane WIN32 ${CMAKE_SOURCE_DIR}/src/ui/entry.cpp ${korvane_resources})
target_include_directories(korvane PRIVATE ${CMAKE_SOURCE_DIR}/src ${CMAKE_SOURCE_DIR}/res)
target_link_libraries(korvane PRIVATE korvane_ui)
target_link_options(korvane PRIVATE -mwindows)
# The program ships without its symbol tables: they are most of its size.
target_link_options(korvane PRIVATE $<$<NOT:$<CONFIG:Debug>>:-s>)
# No link time in the PE header, so that one source gives the same program byte for byte.
target_link_options(korvane PRIVATE -Wl,--no-insert-timestamp)

# korvane-cli.exe: the console program for Windows, one self-contained console executable.
add_executable(korvane-cli ${korvane_console_sources} ${CMAKE_SOURCE_DIR}/src/cli/console_win32.cpp
               ${CMAKE_SOURCE_DIR}/src/cli/command_line_win32.cpp ${CMAKE_SOURCE_DIR}/src/cli/usage_windows.cpp)
target_link_libraries(korvane-cli PRIVATE korvane_core korvane_version shell32)
target_link_options(korvane-cli PRIVATE -mconsole $<$<NOT:$<CONFIG:Debug>>:-s> -Wl,--no-insert-timestamp)

# The texts of the release zip beside the two programs, with the CR LF line ends of Windows:
# the short guide for Windows users and the licence.
configure_file(${CMAKE_SOURCE_DIR}/doc/README-windows.txt ${PROJECT_BINARY_DIR}/README.txt @ONLY NEWLINE_STYLE CRLF)
configure_file(${CMAKE_SOURCE_DIR}/LICENSE ${PROJECT_BINARY_DIR}/LICENSE.txt @ONLY NEWLINE_STYLE CRLF)
