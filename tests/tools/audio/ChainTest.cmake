# Runs scripts/listen on the project's own signal with the built tools and
# checks what it leaves: a non-empty resynthesis and a PNG of the size asked,
# with analysis settings of its own (a hop the analyser clamps to the window).
set(width 640)
set(height 480)
file(REMOVE_RECURSE ${OUT})
execute_process(
  COMMAND ${LISTEN} --tools ${TOOLS} --out ${OUT} --picture ${width}x${height}
    --size 1024 --hop 2000 --window hann --max-freq 5000 --log-freq
  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "listen failed (${status}):\n${out}\n${err}")
endif()
foreach(line "resynthesis ${OUT}/demo.resynth.wav" "picture     ${OUT}/demo.png")
  string(FIND "${out}" "${line}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "listen did not print \"${line}\":\n${out}")
  endif()
endforeach()

file(SIZE ${OUT}/demo.resynth.wav wavBytes)
if(wavBytes LESS 100000)
  message(FATAL_ERROR "the resynthesis has only ${wavBytes} bytes")
endif()
# Both are 24-bit mono: the voices, at the hop the analyser settled on, last
# as long as the input, to within a few hops (a hop of 2000 would double it).
file(SIZE ${OUT}/demo.wav inputBytes)
math(EXPR apart "${wavBytes} - ${inputBytes}")
if(apart GREATER 9216 OR apart LESS -9216)
  message(FATAL_ERROR "the resynthesis has ${wavBytes} bytes, the input ${inputBytes}")
endif()

# PNG: the 8-byte signature, then the IHDR chunk with width and height as
# 4-byte big-endian numbers.
file(READ ${OUT}/demo.png head LIMIT 24 HEX)
string(SUBSTRING "${head}" 0 16 signature)
string(SUBSTRING "${head}" 24 8 chunk)
string(SUBSTRING "${head}" 32 8 pngWidth)
string(SUBSTRING "${head}" 40 8 pngHeight)
if(NOT signature STREQUAL "89504e470d0a1a0a" OR NOT chunk STREQUAL "49484452")
  message(FATAL_ERROR "demo.png is not a PNG: ${head}")
endif()
math(EXPR pngWidth "0x${pngWidth}")
math(EXPR pngHeight "0x${pngHeight}")
if(NOT pngWidth EQUAL width OR NOT pngHeight EQUAL height)
  message(FATAL_ERROR "demo.png is ${pngWidth}x${pngHeight}, not ${width}x${height}")
endif()

# tarno-plot refuses what it cannot read, with status 1 and a message.
file(WRITE ${OUT}/bad.json "{oops\n")
foreach(case "${OUT}/demo.voices.json;${OUT}/demo.voices.json;is not a WAV file"
             "${OUT}/demo.wav;${OUT}/bad.json;line 1: not a JSON line")
  list(GET case 0 wav)
  list(GET case 1 json)
  list(GET case 2 expected)
  execute_process(COMMAND ${TOOLS}/tarno-plot ${wav} ${json} ${OUT}/bad.png
    RESULT_VARIABLE status ERROR_VARIABLE err)
  string(FIND "${err}" "${expected}" at)
  if(NOT status EQUAL 1 OR at EQUAL -1)
    message(FATAL_ERROR "tarno-plot ${wav} ${json}: status ${status}, ${err}")
  endif()
endforeach()
