# Each shipped module needs only the libraries every Linux machine has: each
# NEEDED entry of its dynamic section (objdump -p) must match one of the
# ALLOWED patterns. The host's own functions are resolved from the host
# process, which the module does not name. Also prints the newest C library
# symbol version each module asks for, the oldest C library it loads with.
#
# Variables: OBJDUMP, MODULES (a list of files), ALLOWED (a list of regular
# expressions).

cmake_policy(VERSION 3.21)

set(failures "")
foreach(module IN LISTS MODULES)
  execute_process(COMMAND "${OBJDUMP}" -p "${module}"
    RESULT_VARIABLE status OUTPUT_VARIABLE dump ERROR_VARIABLE dump)
  get_filename_component(shown "${module}" NAME)
  if(NOT status EQUAL 0)
    string(APPEND failures "objdump -p ${shown} failed: ${dump}\n")
    continue()
  endif()
  string(REGEX MATCHALL "NEEDED +[^ \n]+" entries "${dump}")
  set(needed "")
  foreach(entry IN LISTS entries)
    string(REGEX REPLACE "NEEDED +" "" soname "${entry}")
    list(APPEND needed "${soname}")
    set(allowed OFF)
    foreach(pattern IN LISTS ALLOWED)
      if(soname MATCHES "${pattern}")
        set(allowed ON)
      endif()
    endforeach()
    if(NOT allowed)
      string(APPEND failures "${shown} needs ${soname}\n")
    endif()
  endforeach()
  execute_process(COMMAND "${OBJDUMP}" -T "${module}" OUTPUT_VARIABLE symbols ERROR_QUIET)
  string(REGEX MATCHALL "GLIBC_[0-9.]+" versions "${symbols}")
  list(REMOVE_DUPLICATES versions)
  list(SORT versions COMPARE NATURAL)
  list(POP_BACK versions newest)
  message(STATUS "${shown} needs: ${needed}; C library ${newest} or later")
endforeach()
if(failures)
  list(JOIN ALLOWED " " allowed)
  message(FATAL_ERROR "${failures}A shipped module may need only what matches: ${allowed}")
endif()
