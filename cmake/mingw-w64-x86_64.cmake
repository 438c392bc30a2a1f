# Cross build for 64-bit Windows with the MinGW-w64 compilers of the build
# machine (threads on the POSIX model, which the C++ standard threads need),
# programs run under Wine.
#
# Used by the `windows` preset; by hand:
#   cmake -B build/windows -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(TARNO_MINGW_TRIPLE x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${TARNO_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${TARNO_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${TARNO_MINGW_TRIPLE}-windres)

# Libraries and headers come from the target's own root, programs from the
# build machine.
set(CMAKE_FIND_ROOT_PATH /usr/${TARNO_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Test programs and test discovery run through Wine (Debian's wine64, whose
# loader is not on the PATH). Its prefix and log level come from the caller:
# the `windows` test preset uses build/windows/wine and silences its log.
set(CMAKE_CROSSCOMPILING_EMULATOR /usr/lib/wine/wine64)
