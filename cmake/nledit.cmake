# The build's helpers: a library per folder of src/, test binaries named after their folders,
# Windows resources, and the include check over every library and program.

# Where the build writes the default font, which the assets build, the tests read and the
# install copies. Windows drops a trailing dot, as DOS did, so there the file is FONT.
if(WIN32)
  set(NLEDIT_DEFAULT_FONT ${CMAKE_BINARY_DIR}/FONT)
else()
  set(NLEDIT_DEFAULT_FONT ${CMAKE_BINARY_DIR}/FONT.)
endif()

# nledit_library(NAME FILES...): the library of the folder it is called in, which includes
# from src/; its files join the include check.
function(nledit_library name)
  add_library(${name} STATIC ${ARGN})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  add_dependencies(${name} layer_check)
  set_property(GLOBAL APPEND PROPERTY NLEDIT_LAYER_TARGETS ${name})
  set_property(GLOBAL APPEND PROPERTY NLEDIT_LIBRARIES ${name})
endfunction()

# nledit_program(NAME): puts the program NAME (an executable already made) under the include check.
function(nledit_program name)
  add_dependencies(${name} layer_check)
  set_property(GLOBAL APPEND PROPERTY NLEDIT_LAYER_TARGETS ${name})
endfunction()

# nledit_resources(NAME DESCRIPTION): the icon and version information of NAME.exe, as a source
# of the program NAME (Windows only).
function(nledit_resources name description)
  set(RC_NAME ${name})
  set(RC_DESCRIPTION ${description})
  configure_file(${PROJECT_SOURCE_DIR}/assets/windows/nledit.rc.in ${CMAKE_BINARY_DIR}/${name}.rc @ONLY)
  set_source_files_properties(${CMAKE_BINARY_DIR}/${name}.rc PROPERTIES
    OBJECT_DEPENDS ${PROJECT_SOURCE_DIR}/assets/windows/nledit.ico)
  target_sources(${name} PRIVATE ${CMAKE_BINARY_DIR}/${name}.rc)
endfunction()

# nledit_test(SOURCES FILES... LINK LIBRARIES...): the test binary of the tests/ folder it is
# called in, named after it (tests/editing makes editing_tests), linked with LIBRARIES alone;
# its tests run in the build folder.
function(nledit_test)
  cmake_parse_arguments(PARSE_ARGV 0 TEST "" "" "SOURCES;LINK")
  get_filename_component(folder ${CMAKE_CURRENT_SOURCE_DIR} NAME)
  set(name ${folder}_tests)
  add_executable(${name} ${TEST_SOURCES})
  target_link_libraries(${name} PRIVATE ${TEST_LINK} GTest::gtest GTest::gtest_main)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  target_compile_definitions(${name} PRIVATE
    NLEDIT_SOURCE_DIR="${PROJECT_SOURCE_DIR}" NLEDIT_BINARY_DIR="${CMAKE_BINARY_DIR}")
  if(CMAKE_CROSSCOMPILING)
    # Cross-built tests run through the emulator (Wine for Windows) and carry its label.
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 NO_PRETTY_VALUES
      WORKING_DIRECTORY ${CMAKE_BINARY_DIR} PROPERTIES LABELS windows)
  else()
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 NO_PRETTY_VALUES
      WORKING_DIRECTORY ${CMAKE_BINARY_DIR})
  endif()
endfunction()

# nledit_layer_check(): the include check. Every file of the libraries and programs above, and
# every header they reach, includes only its own folder and the folders below it
# (cmake/layers.cmake); anything else fails the build before any of them compiles.
function(nledit_layer_check)
  get_property(targets GLOBAL PROPERTY NLEDIT_LAYER_TARGETS)
  set(layer_files "")
  foreach(target ${targets})
    get_target_property(sources ${target} SOURCES)
    get_target_property(folder ${target} SOURCE_DIR)
    foreach(source ${sources})
      get_filename_component(path ${source} ABSOLUTE BASE_DIR ${folder})
      file(RELATIVE_PATH path ${PROJECT_SOURCE_DIR} ${path})
      list(APPEND layer_files ${path})
    endforeach()
  endforeach()
  list(JOIN layer_files "\n" layer_list)
  file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/layer_files.txt CONTENT "${layer_list}\n")
  list(TRANSFORM layer_files PREPEND ${PROJECT_SOURCE_DIR}/)
  add_custom_command(
    OUTPUT ${CMAKE_BINARY_DIR}/layer_check.stamp
    COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${PROJECT_SOURCE_DIR}
            -DFILE_LIST=${CMAKE_BINARY_DIR}/layer_files.txt -P ${PROJECT_SOURCE_DIR}/cmake/check_layers.cmake
    COMMAND ${CMAKE_COMMAND} -E touch ${CMAKE_BINARY_DIR}/layer_check.stamp
    DEPENDS ${layer_files} ${CMAKE_BINARY_DIR}/layer_files.txt
            ${PROJECT_SOURCE_DIR}/cmake/check_layers.cmake ${PROJECT_SOURCE_DIR}/cmake/layers.cmake
    COMMENT "Checking the includes against the layers")
  add_custom_target(layer_check DEPENDS ${CMAKE_BINARY_DIR}/layer_check.stamp)
endfunction()
