# Settings shared by every target of ours (never applied to dependencies).
#
# -ffp-contract=off: fused multiply-adds change rounding, and the tracker's
# acceptance test decides near its limit on the last bits of the cost, so
# every build must round the same way.
function(tarno_configure_target target)
  if(CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
    target_compile_options(${target} PRIVATE
      -Wall -Wextra -Wpedantic -Wconversion -Wsign-conversion -Wshadow
      $<$<COMPILE_LANGUAGE:CXX>:-Wnon-virtual-dtor -Wold-style-cast -Woverloaded-virtual>
      -ffp-contract=off)
  elseif(MSVC)
    target_compile_options(${target} PRIVATE /W4 /permissive- /fp:precise)
  endif()
endfunction()

# Same, for C sources and for test code, where -Wold-style-cast and the
# conversion warnings of macro-heavy frameworks only add noise.
function(tarno_configure_test_target target)
  if(CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
    target_compile_options(${target} PRIVATE -Wall -Wextra -ffp-contract=off)
  endif()
endfunction()

# The target that builds an object, and back: a CMake target name cannot
# hold "~", so a signal object NAME~ is built by the target NAME_tilde (its
# file keeps the object's name).
function(tarno_object_target var object)
  string(REGEX REPLACE "~$" "_tilde" target "${object}")
  set(${var} "${target}" PARENT_SCOPE)
endfunction()
function(tarno_target_object var target)
  string(REGEX REPLACE "_tilde$" "~" object "${target}")
  set(${var} "${object}" PARENT_SCOPE)
endfunction()

# A module that ships to other machines on Linux takes the C++ runtime in
# with foonathan_memory (cmake/TarnoFoonathan.cmake), so that it needs
# nothing beyond the C library, libm and its host. The module's version
# script keeps the runtime's symbols to itself. Dropping the runtime's
# unused sections also drops their calls into the newest C library
# (std::random_device's), so that the module loads with an older one.
# Without a static foonathan_memory the module cannot ship anyway, and the
# development build keeps the shared runtime (which the sanitizers need).
function(tarno_link_self_contained target)
  if(TARNO_MODULES_SELF_CONTAINED AND CMAKE_SYSTEM_NAME STREQUAL "Linux"
     AND CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
    target_link_options(${target} PRIVATE -static-libstdc++ -static-libgcc LINKER:--gc-sections)
  endif()
endfunction()

# tarno_add_archive_target(NAME COMPONENT component FOLDER folder ARCHIVE path
#   [DESCRIPTION file] [CHECKSUM] [DEPENDS target...] [SKIPPED reason])
# adds the target NAME that zips what the install component lays out, the
# one folder FOLDER, into ARCHIVE (cmake/TarnoArchive.cmake). With SKIPPED,
# the target only says that it is skipped, and why.
function(tarno_add_archive_target name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "CHECKSUM" "COMPONENT;FOLDER;ARCHIVE;DESCRIPTION;SKIPPED"
    "DEPENDS")
  if(arg_SKIPPED)
    message(STATUS "${name} skipped: ${arg_SKIPPED}")
    add_custom_target(${name}
      COMMAND ${CMAKE_COMMAND} -E echo "${name}: skipped: ${arg_SKIPPED}"
      VERBATIM)
    return()
  endif()
  set(options "")
  if(arg_DESCRIPTION)
    list(APPEND options -DDESCRIPTION=${arg_DESCRIPTION})
  endif()
  if(arg_CHECKSUM)
    list(APPEND options -DCHECKSUM=ON)
  endif()
  add_custom_target(${name}
    COMMAND ${CMAKE_COMMAND}
      -DBUILD_DIR=${PROJECT_BINARY_DIR} -DCONFIG=$<CONFIG>
      -DCOMPONENT=${arg_COMPONENT} -DFOLDER=${arg_FOLDER}
      -DSTAGING=${CMAKE_CURRENT_BINARY_DIR}/${name}-staging
      -DARCHIVE=${arg_ARCHIVE} ${options}
      -P ${PROJECT_SOURCE_DIR}/cmake/TarnoArchive.cmake
    DEPENDS ${arg_DEPENDS}
    VERBATIM)
endfunction()
