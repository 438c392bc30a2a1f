# A commit shows in the next build's version without a new configure, and a
# build at the same commit rebuilds nothing. Run on a scratch repository made
# from the sources as they are (committed or not), built as scripts/demo
# builds (the module and tarno-max only), asking tarno-max --version.
#
# Variables: SOURCE_DIR, WORK_DIR, GIT_EXECUTABLE, VERSION, JOBS.

file(REMOVE_RECURSE "${WORK_DIR}")
set(src "${WORK_DIR}/src")
set(build "${WORK_DIR}/build")

include(${CMAKE_CURRENT_LIST_DIR}/RunChecked.cmake)

# The working tree's files, untracked ones included, the ignored ones (the
# build folders) left out.
run("${GIT_EXECUTABLE}" -C "${SOURCE_DIR}" ls-files --cached --others --exclude-standard)
string(REPLACE "\n" ";" files "${output}")
foreach(file IN LISTS files)
  if(file AND EXISTS "${SOURCE_DIR}/${file}" AND NOT IS_DIRECTORY "${SOURCE_DIR}/${file}")
    get_filename_component(dir "${src}/${file}" DIRECTORY)
    file(MAKE_DIRECTORY "${dir}")
    file(COPY_FILE "${SOURCE_DIR}/${file}" "${src}/${file}")
  endif()
endforeach()

set(git "${GIT_EXECUTABLE}" -C "${src}" -c user.name=test -c user.email=test@invalid)
run(${git} init -q)
run(${git} add -A)
run(${git} commit -q -m "First")

run("${CMAKE_COMMAND}" -S "${src}" -B "${build}" -G "Unix Makefiles" -DCMAKE_BUILD_TYPE=Debug
    -DTARNO_BUILD_TESTS=OFF -DTARNO_BUILD_BENCHMARKS=OFF -DTARNO_BUILD_AUDIO_TOOLS=OFF)

# Builds tarno-max and checks that it reports the repository's commit.
function(build_and_expect_head)
  run("${CMAKE_COMMAND}" --build "${build}" --target tarno-max -j "${JOBS}")
  set(built "${output}" PARENT_SCOPE)
  run(${git} rev-parse --short=7 HEAD)
  string(STRIP "${output}" head)
  run("${build}/tools/tarno-max" --version)
  set(expected "version ${VERSION}+sha.${head}.core.sha.${head}")
  string(FIND "${output}" "${expected}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "tarno-max --version at ${head} says:\n${output}\nexpected: ${expected}")
  endif()
  set(head "${head}" PARENT_SCOPE)
endfunction()

build_and_expect_head()
set(first "${head}")
run(${git} commit -q --allow-empty -m "Second")
build_and_expect_head()
if(head STREQUAL first)
  message(FATAL_ERROR "the second commit has the first one's short hash ${head}")
endif()

build_and_expect_head()
if(built MATCHES "(Building|Linking) [^\n]*")
  message(FATAL_ERROR "a build at an unchanged commit rebuilt: ${CMAKE_MATCH_0}")
endif()

file(REMOVE_RECURSE "${WORK_DIR}")
