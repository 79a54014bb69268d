# SPDX-License-Identifier: GPL-3.0-or-later
# Cross-compiles for 64-bit Windows with Debian's mingw-w64 (its POSIX-threads variant, which
# std::thread needs) and runs what it built under Debian's wine: the windows preset.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# One program that runs on its own, with no runtime libraries beside it.
set(CMAKE_EXE_LINKER_FLAGS_INIT -static)
find_program(VELTRANE_WINE NAMES wine64 wine PATHS /usr/lib/wine)
if(VELTRANE_WINE)
    set(CMAKE_CROSSCOMPILING_EMULATOR ${VELTRANE_WINE})
endif()
