# Cross-compiling greeting for 32-bit ARM Linux with hardware floating point
# (Debian's armhf, as on a Raspberry Pi) with Debian's
# g++-arm-linux-gnueabihf; its tests run under qemu-arm (see
# linux-cross.cmake).  Its char is unsigned and its alignment rules are
# stricter than x86's.
#
#   cmake --preset armhf      (CMakePresets.json)
set(CMAKE_SYSTEM_PROCESSOR arm)
set(greeting_cross_triple arm-linux-gnueabihf)
set(greeting_cross_qemu qemu-arm)
# GCC notes at every std::vector iterator passed by value that its passing
# changed in GCC 7.1; everything here is built by one compiler and linked
# statically, so the note concerns nothing of ours.
set(CMAKE_CXX_FLAGS_INIT "-Wno-psabi")
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
