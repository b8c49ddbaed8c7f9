# The release build: `greeting` linked fully statically.
#
# A run of the dialog does almost nothing, so what a user pays for is
# process start-up.  Linked against the shared C++ library, most of that is
# the dynamic loader finding and relocating it; linked statically (the C
# library included) there is no loader at all, fewer pages are touched and
# fewer system calls made, and the binary runs on any Linux of the same
# architecture.  bench/run measures the difference against a plain C
# program doing the same dialog.  Link-time optimisation lets the compiler
# inline across the small layers of the console code.
#
# Static linking needs the static C and C++ libraries (libc6-dev and
# libstdc++-dev on Debian provide them) and cannot be combined with the
# sanitizers, which need their shared run-time libraries.

if(CMAKE_BUILD_TYPE STREQUAL "Release" OR CMAKE_BUILD_TYPE STREQUAL "MinSizeRel")
  set(greeting_release_default ON)
else()
  set(greeting_release_default OFF)
endif()
option(GREETING_STATIC "Link greeting statically and with link-time optimisation"
       ${greeting_release_default})

if(GREETING_STATIC AND GREETING_SANITIZE)
  message(STATUS "GREETING_STATIC is ignored with GREETING_SANITIZE")
elseif(GREETING_STATIC)
  include(CheckIPOSupported)
  check_ipo_supported(RESULT greeting_ipo OUTPUT greeting_ipo_output LANGUAGES CXX)
  if(greeting_ipo)
    set_property(TARGET greeting greeting_core PROPERTY INTERPROCEDURAL_OPTIMIZATION ON)
  endif()
  target_link_options(greeting PRIVATE -static)
endif()
