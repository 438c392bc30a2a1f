# The macOS form of a module: a .mxo bundle (Contents/MacOS/<name>,
# Contents/Info.plist, Contents/PkgInfo), one universal binary for x86_64 and
# arm64, signed ad hoc after the link so that it loads on Apple silicon.
#
# UNTESTED: no macOS machine builds this project yet. It follows the form
# the host's SDK gives its own examples.
#
# The host's operations are not linked: each name the module takes from the
# host (maxapi/MaxAPI.names) is allowed to stay undefined at link time and
# is bound when the host loads the module, which is how the host's own
# library is reached. The audio operations come from the SDK's
# MaxAudioAPI.framework when TARNO_MAX_SDK_DIR is set, else they are left
# for the loader the same way. A name missing from the lists fails the link.
# The substitute host exports the same names, so one bundle loads into both.
set(TARNO_CODESIGN_IDENTITY "-" CACHE STRING
  "Identity the macOS bundles are signed with after the link (- : ad hoc)")

if(NOT CMAKE_OSX_ARCHITECTURES)
  message(WARNING "CMAKE_OSX_ARCHITECTURES is not set: the module is built for this machine "
    "only. The macos preset builds the universal binary (arm64;x86_64).")
endif()

include(${CMAKE_CURRENT_LIST_DIR}/TarnoNames.cmake)
tarno_read_names(_tarno_mac_api_names ${PROJECT_SOURCE_DIR}/maxapi/MaxAPI.names)
tarno_read_names(_tarno_mac_audio_names ${PROJECT_SOURCE_DIR}/maxapi/MaxAudio.names)

function(tarno_mac_bundle target)
  set(names ${_tarno_mac_api_names})
  if(TARNO_MAX_SDK_DIR)
    target_link_libraries(${target} PRIVATE
      "${TARNO_MAX_SDK_DIR}/msp-includes/MaxAudioAPI.framework")
  else()
    list(APPEND names ${_tarno_mac_audio_names})
  endif()
  foreach(name IN LISTS names)
    target_link_options(${target} PRIVATE "LINKER:-U,_${name}")
  endforeach()

  # The binary has the object's name; an identifier takes only letters,
  # digits, hyphens and dots.
  tarno_target_object(TARNO_BUNDLE_EXECUTABLE ${target})
  string(REGEX REPLACE "[^A-Za-z0-9.-]" "-" identifier "${target}")
  set(TARNO_BUNDLE_IDENTIFIER "org.tarnokit.${identifier}")
  set(TARNO_BUNDLE_VERSION ${PROJECT_VERSION})
  set(plist ${CMAKE_CURRENT_BINARY_DIR}/${target}.Info.plist)
  configure_file(${PROJECT_SOURCE_DIR}/cmake/MacBundleInfo.plist.in ${plist} @ONLY)
  set_target_properties(${target} PROPERTIES
    BUNDLE TRUE
    BUNDLE_EXTENSION mxo
    MACOSX_BUNDLE_INFO_PLIST ${plist}
    XCODE_ATTRIBUTE_WRAPPER_EXTENSION mxo
    XCODE_ATTRIBUTE_PRODUCT_BUNDLE_IDENTIFIER ${TARNO_BUNDLE_IDENTIFIER})

  # The bundle's type and creator, which the host reads to know a module.
  set(pkginfo ${CMAKE_CURRENT_BINARY_DIR}/${target}.PkgInfo)
  file(WRITE ${pkginfo} "iLaX????")
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${CMAKE_COMMAND} -E copy ${pkginfo} "$<TARGET_BUNDLE_CONTENT_DIR:${target}>/PkgInfo"
    COMMAND codesign --sign "${TARNO_CODESIGN_IDENTITY}" --force --deep
            "$<TARGET_BUNDLE_CONTENT_DIR:${target}>/.."
    COMMENT "Signing the ${target}.mxo bundle"
    VERBATIM)
endfunction()
