# The Max archive as a user gets it: made by the script the max-archive
# target runs, it holds the one folder the package installs, every file of
# it and nothing else; and the README's install commands, followed as
# written in a scratch home, put the package where Max looks for packages.
#
# Variables: BUILD_DIR, CONFIG, COMPONENT, FOLDER, ARCHIVE_NAME, VERSION,
# MODULE_FILES (a list), WORK_DIR, ARCHIVE_SCRIPT, README, README_SCRIPT.

cmake_policy(VERSION 3.21)
file(REMOVE_RECURSE "${WORK_DIR}")
set(home "${WORK_DIR}/home")
set(archive "${home}/Downloads/${ARCHIVE_NAME}")
set(failures "")

if(NOT ARCHIVE_NAME MATCHES "^${FOLDER}-${VERSION}-(windows|macos)\\.zip$")
  string(APPEND failures "the archive is named ${ARCHIVE_NAME}\n")
endif()

include(${CMAKE_CURRENT_LIST_DIR}/RunChecked.cmake)

run("${CMAKE_COMMAND}" -DBUILD_DIR=${BUILD_DIR} -DCONFIG=${CONFIG} -DCOMPONENT=${COMPONENT}
    -DFOLDER=${FOLDER} -DSTAGING=${WORK_DIR}/staging -DARCHIVE=${archive}
    -P "${ARCHIVE_SCRIPT}")

# What the archive holds, against what the component installs.
file(MAKE_DIRECTORY "${WORK_DIR}/unpacked")
run("${CMAKE_COMMAND}" -E chdir "${WORK_DIR}/unpacked" "${CMAKE_COMMAND}" -E tar xf "${archive}")
file(GLOB_RECURSE zipped RELATIVE "${WORK_DIR}/unpacked" "${WORK_DIR}/unpacked/*")
run("${CMAKE_COMMAND}" --install "${BUILD_DIR}" --config "${CONFIG}" --component "${COMPONENT}"
    --prefix "${WORK_DIR}/installed")
file(GLOB_RECURSE installed RELATIVE "${WORK_DIR}/installed" "${WORK_DIR}/installed/*")
list(SORT zipped)
list(SORT installed)
foreach(file IN LISTS zipped)
  if(NOT file MATCHES "^${FOLDER}/")
    string(APPEND failures "the archive holds ${file}, outside ${FOLDER}/\n")
  elseif(NOT file IN_LIST installed)
    string(APPEND failures "the archive holds ${file}, which the package does not install\n")
  endif()
endforeach()
foreach(file IN LISTS installed)
  if(NOT file IN_LIST zipped)
    string(APPEND failures "the archive lacks ${file}\n")
  endif()
endforeach()

# The README, literally.
run("${CMAKE_COMMAND}" -DREADME=${README} "-DSECTION=Installing into Max" -DHOME=${home}
    -P "${README_SCRIPT}")
set(packages "${home}/Documents/Max 9/Packages")
foreach(file IN LISTS MODULE_FILES)
  if(NOT EXISTS "${packages}/${FOLDER}/externals/${file}")
    string(APPEND failures "after the README's commands, Max 9/Packages/${FOLDER}/externals/${file} is missing\n")
  endif()
endforeach()
if(NOT EXISTS "${packages}/${FOLDER}/package-info.json")
  string(APPEND failures "after the README's commands, Max 9/Packages/${FOLDER}/package-info.json is missing\n")
endif()

if(failures)
  message(FATAL_ERROR "${failures}")
endif()
file(REMOVE_RECURSE "${WORK_DIR}")
