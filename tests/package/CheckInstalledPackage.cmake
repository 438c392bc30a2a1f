# Installs the package's component into a scratch prefix and checks the
# folder a user would drop into Max: every object's module, help patch and
# reference page in its place, the package's own files (and, from a Linux
# build, the note in externals/ that Max cannot load its modules), the
# package description configured (valid JSON, the build's version, nothing
# left unsubstituted).
#
# Variables: BUILD_DIR, PREFIX, COMPONENT, PACKAGE, OBJECTS and MODULE_FILES
# (lists, in the same order), VERSION, CONFIG, EXTRA_FILES (a list, may be
# empty).

file(REMOVE_RECURSE "${PREFIX}")
execute_process(
  COMMAND "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${PREFIX}"
          --component "${COMPONENT}" --config "${CONFIG}"
  RESULT_VARIABLE status
  OUTPUT_VARIABLE output
  ERROR_VARIABLE output)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "cmake --install failed (${status}):\n${output}")
endif()

set(root "${PREFIX}/${PACKAGE}")
set(expected "package-info.json" "icon.png" "README.md" "LICENSE" ${EXTRA_FILES})
foreach(object IN LISTS OBJECTS)
  list(APPEND expected "help/${object}.maxhelp" "docs/refpages/${object}.maxref.xml")
endforeach()
foreach(module IN LISTS MODULE_FILES)
  list(APPEND expected "externals/${module}")
endforeach()
set(failures "")
foreach(path IN LISTS expected)
  if(NOT EXISTS "${root}/${path}")
    string(APPEND failures "missing ${PACKAGE}/${path}\n")
  endif()
endforeach()

# Nothing but the package folder lands in the prefix.
file(GLOB top RELATIVE "${PREFIX}" "${PREFIX}/*")
if(NOT top STREQUAL "${PACKAGE}")
  string(APPEND failures "the prefix holds '${top}', not just ${PACKAGE}\n")
endif()

if(EXISTS "${root}/package-info.json")
  file(READ "${root}/package-info.json" info)
  if(info MATCHES "@[A-Za-z_]+@")
    string(APPEND failures "package-info.json keeps ${CMAKE_MATCH_0}\n")
  endif()
  string(JSON name ERROR_VARIABLE jsonError GET "${info}" name)
  string(JSON version ERROR_VARIABLE jsonError GET "${info}" version)
  if(jsonError)
    string(APPEND failures "package-info.json: ${jsonError}\n")
  elseif(NOT name STREQUAL "${PACKAGE}" OR NOT version STREQUAL "${VERSION}")
    string(APPEND failures "package-info.json names '${name}' '${version}', expected '${PACKAGE}' '${VERSION}'\n")
  endif()
endif()

if(failures)
  message(FATAL_ERROR "${failures}")
endif()
file(REMOVE_RECURSE "${PREFIX}")
