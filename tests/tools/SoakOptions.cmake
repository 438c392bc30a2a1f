# tarno-soak's command line: each case runs the tool and checks its exit
# status and the stream that must say what happened.
#
# Variables: SOAK (the tool).
set(cases
  # arguments|status|stream|pattern
  "--help|0|out|usage: tarno-soak .*--module PATH"
  "-h|0|out|usage: tarno-soak"
  "--frames|2|err|--frames needs a value\nusage: tarno-soak"
  "--frames 0|2|err|bad value for --frames: 0"
  "--partials 32768|2|err|bad value for --partials: 32768"
  "--bogus 1|2|err|unknown option --bogus"
  "--frames 10 --from 20|2|err|--from lies beyond --frames"
  "--frames 300 --from 100 --every 300 --partials 8 --voices 4|0|out|lists sent: 900 \\(0 not 4 atoms long\\)\nresident growth from frame 100 to frame 300: "
  # The table's cells, "|" written as "." (the field separator above).
  "--frames 300 --from 100 --every 100 --partials 8 --voices 4 --markdown|0|out|. resident at frame 100 . at the end .*\n. 8 . 0 % . 4 . 300 . [0-9.]+ s . [0-9]+ . [0-9.]+ MiB . [0-9.]+ MiB . -?[0-9]+ KiB . [a-z ]+ frame [0-9]+ .\n$")

set(failures "")
foreach(case IN LISTS cases)
  string(REPLACE "|" ";" fields "${case}")
  list(GET fields 0 arguments)
  list(GET fields 1 status)
  list(GET fields 2 stream)
  list(GET fields 3 pattern)
  separate_arguments(arguments UNIX_COMMAND "${arguments}")
  execute_process(COMMAND "${SOAK}" ${arguments}
    RESULT_VARIABLE got OUTPUT_VARIABLE out ERROR_VARIABLE err)
  list(JOIN arguments " " shown)
  if(NOT got STREQUAL status)
    string(APPEND failures "tarno-soak ${shown}: exit status ${got}, expected ${status}\n")
  elseif(NOT "${${stream}}" MATCHES "${pattern}")
    string(APPEND failures "tarno-soak ${shown}: std${stream} does not match '${pattern}':\n${${stream}}\n")
  endif()
endforeach()
if(failures)
  message(FATAL_ERROR "${failures}")
endif()
