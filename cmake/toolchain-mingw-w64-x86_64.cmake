# Cross-builds for Windows on x86-64 with Debian's mingw-w64 (posix threads,
# which std::thread and std::this_thread need).
#
#   ORBELIX_WINDOWS_PREFIX  folder with Windows builds of the libraries the
#                           bench links (libpng, GoogleTest), searched besides
#                           the compiler's own sysroot.
#
# Test programs run under Wine when it is installed, so ctest works on Linux.

set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(_mingw x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${_mingw}-gcc-posix)
set(CMAKE_CXX_COMPILER ${_mingw}-g++-posix)
set(CMAKE_RC_COMPILER ${_mingw}-windres)
set(CMAKE_AR ${_mingw}-ar CACHE FILEPATH "Archiver")
set(CMAKE_RANLIB ${_mingw}-ranlib CACHE FILEPATH "Ranlib")

set(ORBELIX_WINDOWS_PREFIX "" CACHE PATH "Windows builds of libpng and GoogleTest")
set(CMAKE_FIND_ROOT_PATH /usr/${_mingw} ${ORBELIX_WINDOWS_PREFIX})
# Host programs, target headers and libraries: never a Linux library by mistake.
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES ORBELIX_WINDOWS_PREFIX)

if(NOT CMAKE_CROSSCOMPILING_EMULATOR)
  find_program(ORBELIX_WINE NAMES wine wine64)
  if(ORBELIX_WINE)
    set(CMAKE_CROSSCOMPILING_EMULATOR ${ORBELIX_WINE})
  endif()
endif()
