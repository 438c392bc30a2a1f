# scripts/listen with the built tools: every error of the object, of
# tarno-max or of a tool is shown with its text and fails the run; the
# keeper runs by its class name alone.
#
# Variables: LISTEN (the script), TOOLS (the tools' folder), OUT (scratch).
file(REMOVE_RECURSE ${OUT})
file(MAKE_DIRECTORY ${OUT})
file(WRITE ${OUT}/noise.wav "not a sound file\n")
set(cases
  # arguments|status|pattern on standard error
  "--attrs @trackprb\\ 0.7|1|no attribute named \"trackprb\""
  "--class tarno.nosuch|1|no class named \"tarno.nosuch\""
  "--class tarno.voicekeepr|1|did you mean \"tarno.voicekeeper\""
  "--class tarno.voicekeeper|0|^$"
  "${OUT}/noise.wav|1|listen: tarno-max played the file into tarno.voiceallocator and failed.*cannot read .*noise.wav"
  "--size 640x480|2|the picture's size is --picture WxH"
  "--window kaiser|2|--window must be blackman-harris or hann"
  "--threshold loud|2|--threshold must be a number")

set(failures "")
foreach(case IN LISTS cases)
  string(REPLACE "|" ";" fields "${case}")
  list(GET fields 0 arguments)
  list(GET fields 1 status)
  list(GET fields 2 pattern)
  separate_arguments(arguments UNIX_COMMAND "${arguments}")
  execute_process(COMMAND ${LISTEN} --tools ${TOOLS} --out ${OUT}/run ${arguments}
    RESULT_VARIABLE got OUTPUT_VARIABLE out ERROR_VARIABLE err)
  list(JOIN arguments " " shown)
  if(NOT got STREQUAL status)
    string(APPEND failures "listen ${shown}: exit status ${got}, expected ${status}\n${err}\n")
  elseif(NOT err MATCHES "${pattern}")
    string(APPEND failures "listen ${shown}: standard error does not match '${pattern}':\n${err}\n")
  endif()
endforeach()
if(failures)
  message(FATAL_ERROR "${failures}")
endif()
