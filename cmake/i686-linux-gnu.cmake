# Cross-compiling greeting for i686 Linux with Debian's
# g++-i686-linux-gnu; its tests run under qemu-i386 (see linux-cross.cmake).
#
#   cmake --preset i686      (CMakePresets.json)
set(CMAKE_SYSTEM_PROCESSOR i686)
set(greeting_cross_triple i686-linux-gnu)
set(greeting_cross_qemu qemu-i386)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
