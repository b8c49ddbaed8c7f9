# Cross-compiling greeting.exe for 32-bit Windows from Linux with MinGW-w64.
#
#   cmake --preset win32    (CMakePresets.json; win32-rel for the release)
#
# Its tests run under wine's 32-bit loader (Debian's wine32), which Debian
# installs as /usr/lib/wine/wine.
set(greeting_mingw_processor i686)
set(greeting_wine_names wine)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64.cmake)
