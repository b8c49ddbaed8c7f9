# Cross-compiling greeting for aarch64 Linux with Debian's
# g++-aarch64-linux-gnu; its tests run under qemu-aarch64 (see linux-cross.cmake).
#
#   cmake --preset aarch64      (CMakePresets.json)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(greeting_cross_triple aarch64-linux-gnu)
set(greeting_cross_qemu qemu-aarch64)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
