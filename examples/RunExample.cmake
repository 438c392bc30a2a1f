# Runs one example script through tarno-max and compares its output with the
# expected file; prints both on a mismatch. EMULATOR, when given, runs the
# tool (a cross build's programs).
if(NOT FORMAT)
  set(FORMAT text)
endif()
execute_process(COMMAND ${EMULATOR} ${TOOL} --format ${FORMAT} ${SCRIPT}
  OUTPUT_VARIABLE actual ERROR_VARIABLE errors RESULT_VARIABLE status)
file(READ ${EXPECTED} expected)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "tarno-max exited with ${status}:\n${errors}")
endif()
if(NOT actual STREQUAL expected)
  message(FATAL_ERROR "output differs from ${EXPECTED}\n--- expected\n${expected}\n--- actual\n${actual}")
endif()
