# The release build: `greeting` linked fully statically and hardened.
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
# On Linux the binary is a static PIE, so it is still loaded at a random
# address, with the stack protector, checked C library calls, control-flow
# protection where the target has it, and read-only relocations.  A target
# whose C library has no static-PIE start file (s390x on Debian) gets a plain
# static binary with the same compiler hardening.  Each flag is used only when
# the compiler or linker accepts it, so the same rules serve every cross
# target.  On Windows the .exe is marked for address-space randomisation
# (high-entropy on 64-bit) and data-execution prevention.
#
# The binary is reproducible: no path of the source or build folder is
# compiled in, and the Windows linker writes no time stamp.
#
# The chosen flags are also written to BUILD/release-flags.rsp, a compiler
# response file, so that bench/run can build its C floor the same way.
#
# Static linking needs the static C and C++ libraries (libc6-dev and
# libstdc++-dev on Debian provide them) and cannot be combined with the
# sanitizers, which need their shared run-time libraries.

include(CheckCXXCompilerFlag)
include(CheckLinkerFlag)

# A web page links nothing statically and is hardened by the browser; its
# release build is cmake/web.cmake's.
if((CMAKE_BUILD_TYPE STREQUAL "Release" OR CMAKE_BUILD_TYPE STREQUAL "MinSizeRel") AND NOT EMSCRIPTEN)
  set(greeting_release_default ON)
else()
  set(greeting_release_default OFF)
endif()
option(GREETING_STATIC "Link greeting statically, hardened and with link-time optimisation"
       ${greeting_release_default})

# Adds to the list named by `out` each flag that the compiler (`kind` cxx)
# or the linker (`kind` link) accepts.
function(greeting_accepted_flags out kind)
  set(accepted ${${out}})
  foreach(flag IN LISTS ARGN)
    string(MAKE_C_IDENTIFIER "greeting_${kind}${flag}" result)
    if(kind STREQUAL "link")
      check_linker_flag(CXX "${flag}" ${result})
    else()
      check_cxx_compiler_flag("${flag}" ${result})
    endif()
    if(${result})
      list(APPEND accepted "${flag}")
    endif()
  endforeach()
  set(${out} ${accepted} PARENT_SCOPE)
endfunction()

if(GREETING_STATIC AND GREETING_SANITIZE)
  message(STATUS "GREETING_STATIC is ignored with GREETING_SANITIZE")
elseif(GREETING_STATIC)
  set(compile_flags
    "-ffile-prefix-map=${CMAKE_SOURCE_DIR}=." "-ffile-prefix-map=${CMAKE_BINARY_DIR}=.")
  set(link_flags)
  if(WIN32)
    # The stack protector's check lives in the compiler's own static library
    # on MinGW; the checked C calls would need one more, so they stay off.
    greeting_accepted_flags(compile_flags cxx -fstack-protector-strong)
    greeting_accepted_flags(link_flags link
      -static -Wl,--dynamicbase -Wl,--high-entropy-va -Wl,--nxcompat -Wl,--no-insert-timestamp)
  else()
    greeting_accepted_flags(compile_flags cxx
      -fstack-protector-strong -fstack-clash-protection -fcf-protection)
    # Checked C library calls need optimisation, which a release build has.
    list(APPEND compile_flags -U_FORTIFY_SOURCE -D_FORTIFY_SOURCE=2)
    check_linker_flag(CXX "-static-pie" greeting_static_pie)
    if(greeting_static_pie)
      list(PREPEND compile_flags -fPIE)
      list(APPEND link_flags -static-pie)
    else()
      list(APPEND link_flags -static)
    endif()
    greeting_accepted_flags(link_flags link -Wl,-z,relro -Wl,-z,now)
    # Packed relative relocations shorten the self-relocation every run of a
    # static PIE starts with.  A linker that does not have them for the
    # target only warns, so its warnings count as refusal here; and the C
    # library must apply them itself, as glibc does from 2.36 on.
    include(CheckCXXSourceCompiles)
    check_cxx_source_compiles([[
      #include <cstdio>
      #if !defined(__GLIBC__) || __GLIBC__ * 1000 + __GLIBC_MINOR__ < 2036
      #error "the C library does not apply packed relative relocations"
      #endif
      int main() {}]] greeting_libc_applies_relr)
    if(greeting_libc_applies_relr)
      check_linker_flag(CXX "-Wl,--fatal-warnings,-z,pack-relative-relocs"
                        greeting_pack_relative_relocs)
      if(greeting_pack_relative_relocs)
        list(APPEND link_flags -Wl,-z,pack-relative-relocs)
      endif()
    endif()
  endif()

  target_compile_options(greeting_core PRIVATE ${compile_flags})
  target_compile_options(greeting PRIVATE ${compile_flags})
  # The C++ run-time is linked into the program, which then keeps its
  # exceptions in storage of its own (src/host/terminate_handler.cpp).
  target_compile_definitions(greeting PRIVATE GREETING_CXX_RUNTIME_LINKED_IN)
  # With link-time optimisation the code is generated at the link, which
  # must therefore see the code-generation flags too: that of greeting, and
  # that of every other program linking the library, such as the tests (on
  # MinGW the stack protector's check comes from a library that only such
  # a link pulls in).
  target_link_options(greeting PRIVATE ${compile_flags} ${link_flags})
  target_link_options(greeting_core INTERFACE ${compile_flags})

  include(CheckIPOSupported)
  check_ipo_supported(RESULT greeting_ipo OUTPUT greeting_ipo_output LANGUAGES CXX)
  set(lto_flags)
  if(greeting_ipo)
    set_property(TARGET greeting greeting_core PROPERTY INTERPROCEDURAL_OPTIMIZATION ON)
    set(lto_flags -flto=auto)
  endif()

  string(TOUPPER "${CMAKE_BUILD_TYPE}" build_type)
  separate_arguments(optimise_flags UNIX_COMMAND "${CMAKE_CXX_FLAGS_${build_type}}")
  list(JOIN compile_flags "\n" compile_lines)
  list(JOIN link_flags "\n" link_lines)
  list(JOIN optimise_flags "\n" optimise_lines)
  list(JOIN lto_flags "\n" lto_lines)
  file(WRITE ${CMAKE_BINARY_DIR}/release-flags.rsp
       "${optimise_lines}\n${compile_lines}\n${lto_lines}\n${link_lines}\n")
endif()
