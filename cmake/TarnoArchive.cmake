# Zips an install component for downloading: installs it, stripped, into a
# scratch prefix that must then hold the one folder FOLDER, and zips that
# folder (the archive's only top-level entry) into ARCHIVE. Used by the
# max-archive and pd-dek targets and by the tests of their archives.
#
#   cmake -DBUILD_DIR=... -DCONFIG=... -DCOMPONENT=... -DFOLDER=...
#         -DSTAGING=<scratch folder> -DARCHIVE=<path of the .zip or .dek>
#         [-DDESCRIPTION=<file>] [-DCHECKSUM=ON] -P TarnoArchive.cmake
#
# DESCRIPTION is copied beside the archive as ARCHIVE.txt, and CHECKSUM
# writes ARCHIVE.sha256 in sha256sum's form ("HASH  NAME"), as Pd's
# package manager expects them beside a .dek.

foreach(required BUILD_DIR CONFIG COMPONENT FOLDER STAGING ARCHIVE)
  if(NOT DEFINED ${required} OR "${${required}}" STREQUAL "")
    message(FATAL_ERROR "TarnoArchive.cmake needs -D${required}=...")
  endif()
endforeach()

file(REMOVE_RECURSE "${STAGING}")
execute_process(
  COMMAND "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --config "${CONFIG}"
          --component "${COMPONENT}" --prefix "${STAGING}" --strip
  RESULT_VARIABLE status
  OUTPUT_VARIABLE output
  ERROR_VARIABLE output)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "installing ${COMPONENT} failed (${status}):\n${output}")
endif()
file(GLOB top RELATIVE "${STAGING}" "${STAGING}/*")
if(NOT top STREQUAL "${FOLDER}")
  message(FATAL_ERROR "${COMPONENT} installs '${top}', not just the folder ${FOLDER}")
endif()

get_filename_component(archiveDir "${ARCHIVE}" DIRECTORY)
get_filename_component(archiveName "${ARCHIVE}" NAME)
file(MAKE_DIRECTORY "${archiveDir}")
file(REMOVE "${ARCHIVE}" "${ARCHIVE}.txt" "${ARCHIVE}.sha256")
execute_process(
  COMMAND "${CMAKE_COMMAND}" -E tar cf "${ARCHIVE}" --format=zip "${FOLDER}"
  WORKING_DIRECTORY "${STAGING}"
  RESULT_VARIABLE status
  OUTPUT_VARIABLE output
  ERROR_VARIABLE output)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "zipping ${FOLDER} into ${ARCHIVE} failed (${status}):\n${output}")
endif()

if(DESCRIPTION)
  file(COPY_FILE "${DESCRIPTION}" "${ARCHIVE}.txt")
endif()
if(CHECKSUM)
  file(SHA256 "${ARCHIVE}" hash)
  file(WRITE "${ARCHIVE}.sha256" "${hash}  ${archiveName}\n")
endif()
file(REMOVE_RECURSE "${STAGING}")
message(STATUS "Made ${ARCHIVE}")
