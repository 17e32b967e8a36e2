# Building the Windows programs on Linux with Debian's mingw-w64 (64-bit, POSIX threads).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(toolchain_prefix x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${toolchain_prefix}-gcc-posix)
set(CMAKE_CXX_COMPILER ${toolchain_prefix}-g++-posix)
set(CMAKE_RC_COMPILER ${toolchain_prefix}-windres)
# Libraries and headers of the target only, from mingw-w64 and from the folder where
# scripts/build-windows installs the libraries it builds (KALEIDOSCOPE_WINDOWS_LIBRARIES);
# programs of the build machine.
set(CMAKE_FIND_ROOT_PATH /usr/${toolchain_prefix} ${KALEIDOSCOPE_WINDOWS_LIBRARIES})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# The tests run under Wine.
set(CMAKE_CROSSCOMPILING_EMULATOR wine)
