# GoogleTest built from source with the build's own compiler, for a cross
# build: no prebuilt library of it for the target exists on the build
# machine, but Debian's googletest package holds the sources.

set(GREETING_GOOGLETEST_SOURCE /usr/src/googletest CACHE PATH
    "GoogleTest sources to build with the cross compiler")
set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
# It is compiled the same way in every configuration, without optimisation
# or debugging information, so that the compiler cache builds it once per
# compiler: the default and the release build of a toolchain share it.  The
# folder's own flags are set for its scope alone.
foreach(config IN ITEMS DEBUG RELEASE RELWITHDEBINFO MINSIZEREL)
  set(saved_flags_${config} "${CMAKE_CXX_FLAGS_${config}}")
  set(CMAKE_CXX_FLAGS_${config} "-O0")
endforeach()
# Its own build defines the GTest::gtest and GTest::gtest_main targets.
add_subdirectory(${GREETING_GOOGLETEST_SOURCE} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
foreach(config IN ITEMS DEBUG RELEASE RELWITHDEBINFO MINSIZEREL)
  set(CMAKE_CXX_FLAGS_${config} "${saved_flags_${config}}")
endforeach()
# Its sources are not ours to change, so their warnings stay out of the
# build's output.
target_compile_options(gtest PRIVATE -w)
target_compile_options(gtest_main PRIVATE -w)
