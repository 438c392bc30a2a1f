# Follows a section of the README literally: runs its ```sh blocks, in
# order, as one bash script (stopping at the first failing command) with
# HOME set to a scratch folder and the working directory there. The section
# runs from the heading "## SECTION" to the next heading of any level. Bare
# ``` blocks are text (a folder listing); any other kind of block is
# refused, so that no command is left out unnoticed.
#
# Variables: README, SECTION, HOME.

file(STRINGS "${README}" lines)
set(inSection OFF)
set(inBlock OFF)
set(found OFF)
set(script "")
foreach(line IN LISTS lines)
  if(inBlock)
    if(line MATCHES "^```")
      set(inBlock OFF)
    elseif(inSection AND commands)
      string(APPEND script "${line}\n")
    endif()
  elseif(line MATCHES "^```")
    set(inBlock ON)
    set(commands OFF)
    if(line STREQUAL "```sh")
      set(commands ON)
    endif()
    if(inSection AND NOT line MATCHES "^```(sh)?$")
      message(FATAL_ERROR "README.md, ${SECTION}: a code block that is not ```sh: ${line}")
    endif()
  elseif(line MATCHES "^#+ ")
    set(inSection OFF)
    if(line STREQUAL "## ${SECTION}")
      set(inSection ON)
      set(found ON)
    endif()
  endif()
endforeach()
if(NOT found)
  message(FATAL_ERROR "README.md has no section \"## ${SECTION}\"")
endif()
if(script STREQUAL "")
  message(FATAL_ERROR "README.md, ${SECTION}: no commands to follow")
endif()

file(MAKE_DIRECTORY "${HOME}")
string(MAKE_C_IDENTIFIER "${SECTION}" name)
set(scriptFile "${HOME}/../${name}.sh")
file(WRITE "${scriptFile}" "set -euo pipefail\n${script}")
execute_process(
  COMMAND "${CMAKE_COMMAND}" -E env "HOME=${HOME}" bash "${scriptFile}"
  WORKING_DIRECTORY "${HOME}"
  RESULT_VARIABLE status
  OUTPUT_VARIABLE output
  ERROR_VARIABLE output)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "README.md, ${SECTION}: the commands failed (${status}):\n${script}\n${output}")
endif()
