# Cross-compiling greeting.exe for 64-bit Windows from Linux with MinGW-w64.
#
#   cmake --preset win      (CMakePresets.json; win-rel for the release)
#
# cmake/mingw-w64-i686.cmake includes this file for the 32-bit build, after
# naming its processor and its wine loader.
#
# Everything is linked statically, so the program needs no DLL beside the
# system's own.  The same build's tests run under wine, which CMake puts in
# front of every test command of a built Windows program.
if(NOT DEFINED greeting_mingw_processor)
  set(greeting_mingw_processor x86_64)
  set(greeting_wine_names wine64 wine)  # Debian's 64-bit loader, or one on PATH
endif()
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR ${greeting_mingw_processor})

set(mingw_prefix ${greeting_mingw_processor}-w64-mingw32)
set(CMAKE_C_COMPILER ${mingw_prefix}-gcc)
set(CMAKE_CXX_COMPILER ${mingw_prefix}-g++)
set(CMAKE_RC_COMPILER ${mingw_prefix}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${mingw_prefix})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")

# Debian installs wine's loaders outside PATH; a `wine` on PATH serves as
# well (the scripts pass the one they found as GREETING_WINE).  Tests start
# through run-under-wine, which silences wine's own diagnostics and tries
# once more a start that wine itself failed, in the build's own prefix,
# GREETING_WINE_PREFIX: never the user's, whatever WINEPREFIX says.  The
# build runs nothing under wine, so without it the program and its tests
# still compile; only the tests cannot run.
find_program(GREETING_WINE NAMES ${greeting_wine_names} PATHS /usr/lib/wine NO_CMAKE_FIND_ROOT_PATH)
set(GREETING_WINE_PREFIX ${CMAKE_BINARY_DIR}/wine-prefix CACHE PATH "The wine prefix the tests run in")
if(GREETING_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR
      ${CMAKE_COMMAND};-E;env;WINEPREFIX=${GREETING_WINE_PREFIX};${CMAKE_CURRENT_LIST_DIR}/run-under-wine;${GREETING_WINE})
endif()
