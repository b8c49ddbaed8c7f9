# Cross-compiling greeting for s390x Linux with Debian's
# g++-s390x-linux-gnu; its tests run under qemu-s390x (see linux-cross.cmake).
#
#   cmake --preset s390x      (CMakePresets.json)
set(CMAKE_SYSTEM_PROCESSOR s390x)
set(greeting_cross_triple s390x-linux-gnu)
set(greeting_cross_qemu qemu-s390x)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
