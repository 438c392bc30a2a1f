# Writes the toolkit's version text into a small header, run at every build
# (cmake -P) so that the text follows the checkout's commit without a new
# configure. The header is rewritten only when the text changes: an
# unchanged revision recompiles nothing.
#
#   cmake -DSOURCE_DIR=... -DVERSION=0.1.0 -DOUTPUT=.../TarnoVersionText.hpp
#         [-DGIT_EXECUTABLE=git] -P TarnoVersionText.cmake
#
# The text is "VERSION+sha.REV.core.sha.REV": the plug-in's revision, then
# the core library's, which live in one repository and so are one hash.
# Without git, or when SOURCE_DIR is not the top level of its own checkout
# (a source tree unpacked inside some other repository must not borrow that
# repository's revision), the revision is the placeholder 0000000.

foreach(required SOURCE_DIR VERSION OUTPUT)
  if(NOT DEFINED ${required})
    message(FATAL_ERROR "TarnoVersionText.cmake needs -D${required}=...")
  endif()
endforeach()

set(revision "0000000")
if(GIT_EXECUTABLE)
  execute_process(
    COMMAND "${GIT_EXECUTABLE}" rev-parse --show-toplevel
    WORKING_DIRECTORY "${SOURCE_DIR}"
    RESULT_VARIABLE topLevelStatus
    OUTPUT_VARIABLE topLevel
    OUTPUT_STRIP_TRAILING_WHITESPACE
    ERROR_QUIET)
  file(REAL_PATH "${SOURCE_DIR}" sourceDir)
  if(topLevelStatus EQUAL 0)
    file(REAL_PATH "${topLevel}" topLevel)
  endif()
  if(topLevelStatus EQUAL 0 AND topLevel STREQUAL sourceDir)
    execute_process(
      COMMAND "${GIT_EXECUTABLE}" rev-parse --short=7 HEAD
      WORKING_DIRECTORY "${SOURCE_DIR}"
      RESULT_VARIABLE revisionStatus
      OUTPUT_VARIABLE revisionText
      OUTPUT_STRIP_TRAILING_WHITESPACE
      ERROR_QUIET)
    if(revisionStatus EQUAL 0 AND revisionText MATCHES "^[0-9a-f]+$")
      set(revision "${revisionText}")
    endif()
  endif()
endif()

set(text "${VERSION}+sha.${revision}.core.sha.${revision}")
set(content "// Generated at build time by cmake/TarnoVersionText.cmake.\n"
            "#define TARNO_VERSION_TEXT \"${text}\"\n")
string(JOIN "" content ${content})
set(old "")
if(EXISTS "${OUTPUT}")
  file(READ "${OUTPUT}" old)
endif()
if(NOT old STREQUAL content)
  file(WRITE "${OUTPUT}" "${content}")
endif()
