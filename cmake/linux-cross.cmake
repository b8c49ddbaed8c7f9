# What the Linux cross builds share; each toolchain file names its target
# triple and the qemu-user program that runs its binaries, then includes
# this file:
#
#   cmake --preset s390x      (CMakePresets.json)
#
# The compilers are Debian's g++-<triple>, whose C library and headers live
# in /usr/<triple>.  The tests run under qemu-user, which CMake puts in
# front of every test command; -L points it at the same directory for the
# target's dynamic loader and shared libraries.  The build itself never
# runs a program built for the target, so it needs no emulator: without
# qemu-user it still compiles, and only the tests cannot run.
set(CMAKE_SYSTEM_NAME Linux)

set(CMAKE_C_COMPILER ${greeting_cross_triple}-gcc)
set(CMAKE_CXX_COMPILER ${greeting_cross_triple}-g++)

set(CMAKE_FIND_ROOT_PATH /usr/${greeting_cross_triple})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

find_program(GREETING_QEMU NAMES ${greeting_cross_qemu})
if(GREETING_QEMU)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${GREETING_QEMU};-L;/usr/${greeting_cross_triple})
endif()
