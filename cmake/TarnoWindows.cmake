# Settings of the Windows build (MinGW-w64), included by the top-level list
# before any target is made.
#
# Everything is linked with -static: a user's machine has no libstdc++,
# libgcc or winpthread DLL, so the module must not import one, and the test
# programs and the substitute host's DLLs then run under Wine without a DLL
# search path of their own.
foreach(kind EXE SHARED MODULE)
  string(APPEND CMAKE_${kind}_LINKER_FLAGS " -static")
endforeach()

# Discovering the GoogleTest cases means running the programs, under Wine:
# leave that to ctest, whose preset sets Wine's environment, rather than the
# build.
set(CMAKE_GTEST_DISCOVER_TESTS_DISCOVERY_MODE PRE_TEST)

# Header-only libraries of the build machine, used by the tools: their own
# package files name /usr/include, which must not come before the target's
# C library headers. A folder holding only their headers stands in for it.
function(tarno_host_header_package package version_file)
  set(root "${CMAKE_BINARY_DIR}/host-headers")
  set(config "${root}/cmake/${package}")
  foreach(header_dir IN LISTS ARGN)
    find_path(_tarno_found NAMES "${header_dir}" PATHS /usr/include
      NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
    if(NOT _tarno_found)
      message(FATAL_ERROR "${package}: /usr/include/${header_dir} not found; "
        "install the build machine's package (scripts/bootstrap)")
    endif()
    unset(_tarno_found CACHE)
    file(MAKE_DIRECTORY "${root}/include")
    file(CREATE_LINK "/usr/include/${header_dir}" "${root}/include/${header_dir}" SYMBOLIC)
  endforeach()
  file(WRITE "${config}/${package}Config.cmake"
    "if(NOT TARGET ${package}::${package})\n"
    "  add_library(${package}::${package} INTERFACE IMPORTED)\n"
    "  set_target_properties(${package}::${package} PROPERTIES\n"
    "    INTERFACE_INCLUDE_DIRECTORIES \"${root}/include\")\n"
    "endif()\n")
  file(WRITE "${config}/${package}ConfigVersion.cmake"
    "include(\"${version_file}\")\n")
  set(${package}_DIR "${config}" CACHE PATH "${package} headers of the build machine" FORCE)
endfunction()

tarno_host_header_package(nlohmann_json
  /usr/share/cmake/nlohmann_json/nlohmann_jsonConfigVersion.cmake nlohmann)
tarno_host_header_package(CLI11 /usr/share/cmake/CLI11/CLI11ConfigVersion.cmake CLI)

# GoogleTest built for the target from the sources Debian's googletest
# package installs.
set(TARNO_GTEST_SOURCE_DIR /usr/src/googletest CACHE PATH
  "GoogleTest sources, built for the target by the Windows build")
macro(tarno_add_target_gtest)
  if(NOT EXISTS "${TARNO_GTEST_SOURCE_DIR}/CMakeLists.txt")
    message(FATAL_ERROR "No GoogleTest sources in ${TARNO_GTEST_SOURCE_DIR}: "
      "install googletest (scripts/bootstrap windows) or set TARNO_GTEST_SOURCE_DIR")
  endif()
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  set(BUILD_GMOCK ON CACHE BOOL "" FORCE)
  add_subdirectory("${TARNO_GTEST_SOURCE_DIR}" "${CMAKE_BINARY_DIR}/googletest" EXCLUDE_FROM_ALL)
  foreach(lib gtest gtest_main gmock gmock_main)
    if(NOT TARGET GTest::${lib})
      add_library(GTest::${lib} ALIAS ${lib})
    endif()
  endforeach()
endmacro()

include(${CMAKE_CURRENT_LIST_DIR}/TarnoNames.cmake)

# An import library for a DLL of the host, made at build time by dlltool from
# the list of the names the module takes from it. Sets <var> to the
# library's path and defines the target <var>_target that makes it.
function(tarno_import_library var dll names_file)
  if(NOT CMAKE_DLLTOOL)
    message(FATAL_ERROR "No dlltool found for the target (CMAKE_DLLTOOL): it makes the import "
      "libraries of the host's DLLs")
  endif()
  tarno_read_names(names "${names_file}")
  list(JOIN names "\n  " exports)
  get_filename_component(stem "${dll}" NAME_WE)
  set(dir "${CMAKE_BINARY_DIR}/import")
  file(CONFIGURE OUTPUT "${dir}/${stem}.def" CONTENT "LIBRARY ${dll}\nEXPORTS\n  ${exports}\n")
  add_custom_command(OUTPUT "${dir}/lib${stem}.a"
    COMMAND "${CMAKE_DLLTOOL}" --input-def "${dir}/${stem}.def" --dllname "${dll}"
            --output-lib "${dir}/lib${stem}.a"
    DEPENDS "${dir}/${stem}.def"
    COMMENT "Making the import library of ${dll}"
    VERBATIM)
  add_custom_target(${var}_target DEPENDS "${dir}/lib${stem}.a")
  set(${var} "${dir}/lib${stem}.a" PARENT_SCOPE)
endfunction()

# Programs and DLLs share one folder, as installed Windows programs do, so
# that every program finds the substitute host's MaxAPI.dll and MaxAudio.dll.
set(CMAKE_RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin)
