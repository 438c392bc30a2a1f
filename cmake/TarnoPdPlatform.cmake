# The names Pd gives this build's platform, for single-precision Pd:
#   TARNO_PD_SUFFIX          the externals' file suffix, for example .l_amd64
#   TARNO_PD_DEKEN_PLATFORM  the platform in a package archive's name, for
#                            example Linux-amd64-32
# The suffix names the processor, so that one library folder can later hold
# the externals of several platforms side by side; Pd 0.53 (Debian's) and
# later releases both load it. A platform without such a name keeps the
# plain .pd_linux and has no package archive (TARNO_PD_DEKEN_PLATFORM empty).
set(TARNO_PD_SUFFIX ".pd_linux")
set(TARNO_PD_DEKEN_PLATFORM "")
if(CMAKE_SYSTEM_NAME STREQUAL "Linux")
  string(TOLOWER "${CMAKE_SYSTEM_PROCESSOR}" _tarno_processor)
  if(_tarno_processor MATCHES "^(x86_64|amd64)$")
    set(_tarno_arch amd64)
  elseif(_tarno_processor MATCHES "^(aarch64|arm64)$")
    set(_tarno_arch arm64)
  elseif(_tarno_processor MATCHES "^i[3-6]86$")
    set(_tarno_arch i386)
  else()
    set(_tarno_arch "")
  endif()
  if(_tarno_arch)
    set(TARNO_PD_SUFFIX ".l_${_tarno_arch}")
    set(TARNO_PD_DEKEN_PLATFORM "Linux-${_tarno_arch}-32")
  endif()
  unset(_tarno_arch)
  unset(_tarno_processor)
endif()
