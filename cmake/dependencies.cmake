# The libraries that more than one folder uses, found once for the whole build: threads, CLI11
# (Debian: libcli11-dev) for the command lines, SDL2 for the window.
find_package(Threads REQUIRED)
if(EMSCRIPTEN)
  # CLI11 is header-only: the web build takes its headers alone, never the rest of the system's
  # include folder, whose C library would shadow emscripten's.
  find_path(CLI11_HEADERS CLI/CLI.hpp PATHS /usr/include NO_CMAKE_FIND_ROOT_PATH REQUIRED)
  file(COPY ${CLI11_HEADERS}/CLI DESTINATION ${CMAKE_BINARY_DIR}/cli11)
  add_library(CLI11::CLI11 INTERFACE IMPORTED)
  target_include_directories(CLI11::CLI11 INTERFACE ${CMAKE_BINARY_DIR}/cli11)
else()
  find_package(CLI11 CONFIG REQUIRED)
  # On Windows the programs are self-contained files: SDL2 (cross-built by scripts/windows.sh)
  # and the C and C++ runtimes are linked in statically.
  if(WIN32)
    find_package(SDL2 REQUIRED CONFIG)
    add_link_options(-static)
  else()
    find_package(PkgConfig REQUIRED)
    pkg_check_modules(SDL2 REQUIRED IMPORTED_TARGET sdl2)
    # The desktop's file chooser is asked through the session bus (Debian: libdbus-1-dev).
    pkg_check_modules(DBUS REQUIRED IMPORTED_TARGET dbus-1)
    # The SDL host serves the X11 clipboard itself (Debian: libx11-dev).
    pkg_check_modules(X11 REQUIRED IMPORTED_TARGET x11)
  endif()
endif()
