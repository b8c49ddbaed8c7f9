# GoogleTest built from source with the build's own compiler, for a cross
# build: no prebuilt library of it for the target exists on the build
# machine, but Debian's googletest package holds the sources.

set(GREETING_GOOGLETEST_SOURCE /usr/src/googletest CACHE PATH
    "GoogleTest sources to build with the cross compiler")
set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
# Its own build defines the GTest::gtest and GTest::gtest_main targets.
add_subdirectory(${GREETING_GOOGLETEST_SOURCE} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
# Its sources are not ours to change, so their warnings stay out of the
# build's output.
target_compile_options(gtest PRIVATE -w)
target_compile_options(gtest_main PRIVATE -w)
