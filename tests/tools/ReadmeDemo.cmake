# The README shows what scripts/demo prints; this keeps the two the same
# without building anything: the demo's own lines come from the script, the
# example's output from the file the example test holds tarno-max to.
#
# Variables: SOURCE_DIR.
file(READ "${SOURCE_DIR}/README.md" readme)
file(READ "${SOURCE_DIR}/scripts/demo" demo)
file(READ "${SOURCE_DIR}/examples/worked-run.expected" expected)

if(NOT demo MATCHES "log=([^\n]*)\n")
  message(FATAL_ERROR "scripts/demo sets no log")
endif()
set(log "${CMAKE_MATCH_1}")
if(NOT demo MATCHES "echo \"(demo: building [^\n]*)\"\n")
  message(FATAL_ERROR "scripts/demo prints no building line")
endif()
string(REPLACE "$log" "${log}" building "${CMAKE_MATCH_1}")
if(NOT demo MATCHES "echo \"\\\\\\$ (tarno-max [^\n]*)\"\n")
  message(FATAL_ERROR "scripts/demo shows no command")
endif()
set(shown "${building}\n$ ${CMAKE_MATCH_1}\n${expected}")

string(FIND "${readme}" "```\n${shown}```\n" at)
if(at EQUAL -1)
  message(FATAL_ERROR "README.md does not show the demo's output; expected a block of\n${shown}")
endif()
