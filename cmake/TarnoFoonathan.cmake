# foonathan_memory: the build machine's package, else its sources built as a
# static subproject for the target: always for Windows (Debian ships the
# library for Linux only) and macOS (the module is a universal binary, the
# library must be too), and on Linux for modules that ship to other machines
# (Debian's library is shared, and most Pd users lack it). The sources come
# from TARNO_FOONATHAN_SOURCE_DIR when given, else from the library's public
# repository at the version Debian has.
#
# Sets TARNO_MODULES_SELF_CONTAINED: the library is linked into the modules,
# so they can be shipped (cmake/TarnoTarget.cmake links the C++ runtime into
# them as well).
set(TARNO_FOONATHAN_SOURCE_DIR "" CACHE PATH
  "foonathan_memory source folder (version 0.7.2), built for the target instead of the installed package; empty: the installed package on Linux, a download of 0.7.2 for Windows and macOS")
option(TARNO_FOONATHAN_DOWNLOAD
  "On Linux without TARNO_FOONATHAN_SOURCE_DIR: download foonathan_memory's source and build it, so that the modules can ship" OFF)
set(TARNO_FOONATHAN_REPOSITORY https://github.com/foonathan/memory.git CACHE STRING
  "Where the build downloads foonathan_memory from when no source folder is given")
set(TARNO_FOONATHAN_TAG v0.7-2)

if(NOT TARNO_FOONATHAN_SOURCE_DIR AND NOT WIN32 AND NOT APPLE AND NOT TARNO_FOONATHAN_DOWNLOAD)
  find_package(foonathan_memory REQUIRED)
  set(TARNO_MODULES_SELF_CONTAINED OFF)
  return()
endif()
set(TARNO_MODULES_SELF_CONTAINED ON)

# A static library, whatever the rest of the build is: the modules take it in.
set(_tarno_shared ${BUILD_SHARED_LIBS})
set(BUILD_SHARED_LIBS OFF)
set(FOONATHAN_MEMORY_BUILD_EXAMPLES OFF CACHE BOOL "" FORCE)
set(FOONATHAN_MEMORY_BUILD_TESTS OFF CACHE BOOL "" FORCE)
set(FOONATHAN_MEMORY_BUILD_TOOLS OFF CACHE BOOL "" FORCE)
if(TARNO_FOONATHAN_SOURCE_DIR)
  if(NOT EXISTS "${TARNO_FOONATHAN_SOURCE_DIR}/CMakeLists.txt")
    message(FATAL_ERROR "TARNO_FOONATHAN_SOURCE_DIR=${TARNO_FOONATHAN_SOURCE_DIR} holds no CMakeLists.txt")
  endif()
  add_subdirectory("${TARNO_FOONATHAN_SOURCE_DIR}" "${CMAKE_BINARY_DIR}/foonathan_memory" EXCLUDE_FROM_ALL)
  if(NOT FOONATHAN_MEMORY_VERSION VERSION_EQUAL 0.7.2)
    message(WARNING "foonathan_memory in ${TARNO_FOONATHAN_SOURCE_DIR} is version "
      "${FOONATHAN_MEMORY_VERSION}; the project is built and tested with 0.7.2")
  endif()
else()
  message(STATUS "foonathan_memory: no TARNO_FOONATHAN_SOURCE_DIR, downloading ${TARNO_FOONATHAN_TAG}")
  include(FetchContent)
  FetchContent_Declare(foonathan_memory
    GIT_REPOSITORY ${TARNO_FOONATHAN_REPOSITORY}
    GIT_TAG ${TARNO_FOONATHAN_TAG}
    GIT_SHALLOW TRUE)
  FetchContent_GetProperties(foonathan_memory)
  if(NOT foonathan_memory_POPULATED)
    FetchContent_Populate(foonathan_memory)
    add_subdirectory(${foonathan_memory_SOURCE_DIR} ${foonathan_memory_BINARY_DIR} EXCLUDE_FROM_ALL)
  endif()
endif()

set(BUILD_SHARED_LIBS ${_tarno_shared})
unset(_tarno_shared)

# The library's own -Werror and -pedantic-errors are dropped: its
# Windows-only code trips them under MinGW (unused results, #warning).
get_target_property(_tarno_options foonathan_memory COMPILE_OPTIONS)
if(_tarno_options)
  list(REMOVE_ITEM _tarno_options -Werror -pedantic-errors)
  set_target_properties(foonathan_memory PROPERTIES COMPILE_OPTIONS "${_tarno_options}")
endif()
unset(_tarno_options)

# It ends up inside loadable modules, whatever its own build says.
set_target_properties(foonathan_memory PROPERTIES POSITION_INDEPENDENT_CODE ON)

# Its headers are a dependency's, as they are when installed: our warnings
# stay off them.
get_target_property(_tarno_includes foonathan_memory INTERFACE_INCLUDE_DIRECTORIES)
set_target_properties(foonathan_memory PROPERTIES INTERFACE_SYSTEM_INCLUDE_DIRECTORIES "${_tarno_includes}")
unset(_tarno_includes)
