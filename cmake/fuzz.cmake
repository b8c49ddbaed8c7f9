# The libFuzzer targets in fuzz/ are built only on request, with clang:
#   cmake --preset fuzz && cmake --build --preset fuzz
# fuzz/run does this and runs every target for a fixed number of inputs.
option(GREETING_FUZZ "Build the libFuzzer targets in fuzz/ (needs clang)" OFF)
option(GREETING_FUZZ_COVERAGE "Also instrument the fuzz build for source coverage" OFF)
if(GREETING_FUZZ)
  cmake_path(GET CMAKE_CURRENT_LIST_DIR PARENT_PATH fuzz_root)
  add_subdirectory(${fuzz_root}/fuzz ${CMAKE_BINARY_DIR}/fuzz)
endif()
