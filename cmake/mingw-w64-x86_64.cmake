# Cross-building for 64-bit Windows with Debian's MinGW-w64 (the posix-thread variant,
# which std::thread and std::mutex need). Used by scripts/windows, also for SDL.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(KORVALA_MINGW x86_64-w64-mingw32)

set(CMAKE_C_COMPILER ${KORVALA_MINGW}-gcc-posix)
set(CMAKE_CXX_COMPILER ${KORVALA_MINGW}-g++-posix)
set(CMAKE_RC_COMPILER ${KORVALA_MINGW}-windres)
set(CMAKE_AR ${KORVALA_MINGW}-gcc-ar-posix CACHE FILEPATH "")
set(CMAKE_RANLIB ${KORVALA_MINGW}-gcc-ranlib-posix CACHE FILEPATH "")

# Libraries and headers for Windows come from the MinGW tree and from the roots given
# with -DCMAKE_FIND_ROOT_PATH=... (the SDL prefix), never from the Linux system;
# programs from anywhere.
list(APPEND CMAKE_FIND_ROOT_PATH /usr/${KORVALA_MINGW})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Test programs run under Wine.
find_program(KORVALA_WINE NAMES wine wine64)
if(KORVALA_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${KORVALA_WINE})
endif()
