# Cross-compiling greeting for aarch64 Linux with Debian's
# g++-aarch64-linux-gnu; its tests run under qemu-aarch64 (see linux-cross.cmake).
#
#   cmake -S . -B build-aarch64 -DCMAKE_TOOLCHAIN_FILE=cmake/aarch64-linux-gnu.cmake
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(greeting_cross_triple aarch64-linux-gnu)
set(greeting_cross_qemu qemu-aarch64)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
