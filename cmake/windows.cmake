# What the Windows build needs beyond the common one, when it is
# cross-compiled (see cmake/mingw-w64.cmake): GoogleTest's replacement
# hook, and the end-to-end tests, which run the real greeting.exe under
# wine on pipes, files and a console window (a pseudo-terminal that wine's
# console host serves), through the real command interpreter, and from
# parents that hand it standard files of their own making.  GoogleTest
# itself is built from source, as for every cross build.

# GoogleTest's replacement hook: see the header in cmake/googletest.
target_include_directories(gtest BEFORE PUBLIC ${CMAKE_CURRENT_LIST_DIR}/googletest)

# The one in-process test that assumes POSIX: it drives the catalogue
# generator through a POSIX shell command line.
set(unit_test_filter TEST_FILTER "-CatalogueGenerator.RefusesTextsTheStoreCannotHold")
# The in-process tests run in the prefix the wine fixture below sets up.
set(unit_test_properties FIXTURES_REQUIRED wine)

# A program as small as the command interpreter's stand-in can be: it shows
# which file was started and the command line it received.
add_executable(show_command_line ${CMAKE_SOURCE_DIR}/tests/e2e/wine/show_command_line.cpp)
# Another stand-in, which shows the inherited-files block it received, and a
# parent that starts greeting.exe with a read-only standard output or with
# an inherited-files block of its own.
add_executable(show_inherited_files ${CMAKE_SOURCE_DIR}/tests/e2e/wine/show_inherited_files.cpp)
add_executable(start_with_handles ${CMAKE_SOURCE_DIR}/tests/e2e/wine/start_with_handles.cpp)
# A program that starts as greeting.exe does and then meets a processor
# exception, for the exception frame.
add_executable(fault_program ${CMAKE_SOURCE_DIR}/tests/console_io/fault_program.cpp)
target_link_libraries(fault_program PRIVATE greeting_core)
# Compiled as the library it links, as the in-process tests are (see
# tests/CMakeLists.txt: the 32-bit MinGW linker cannot match a class's type
# information across intermediate and ordinary objects).
get_target_property(core_link_time_optimised greeting_core INTERPROCEDURAL_OPTIMIZATION)
if(core_link_time_optimised)
  set_property(TARGET fault_program PROPERTY INTERPROCEDURAL_OPTIMIZATION ON)
endif()

# The default builds look the heap over after start-up and at the end (see
# Win32Host::stopIfHeapDamaged), and every test prefix has the platform
# keep guard bytes after every heap block and check freed ones (the global
# flags 0x10 and 0x20), so that a write past a block's end shows under
# wine.  The release builds are what ships, byte for byte (.ci/package
# packs the very program their tests ran), so they carry no such check;
# their in-process tests still look the heap over through heapIntact.
if(NOT GREETING_STATIC)
  target_compile_definitions(greeting_core PRIVATE GREETING_CHECK_HEAP)
endif()

# Every test runs in the build's own prefix, GREETING_WINE_PREFIX (see
# cmake/mingw-w64.cmake), whatever the environment says.  The first run of
# wine creates the prefix (in a folder that must exist) and says so on
# standard error; that happens here, before any test compares what a
# program wrote.  It sets the prefix's heap checking on for every later
# program.
cmake_path(GET GREETING_WINE_PREFIX PARENT_PATH wine_prefix_folder)
file(MAKE_DIRECTORY ${wine_prefix_folder})
add_test(NAME wine_prefix COMMAND ${CMAKE_CROSSCOMPILING_EMULATOR} reg.exe add
         "HKLM\\System\\CurrentControlSet\\Control\\Session Manager" /v GlobalFlag
         /t REG_DWORD /d 0x30 /f)
set_tests_properties(wine_prefix PROPERTIES FIXTURES_SETUP wine TIMEOUT 300)
# wine tells a program the prefix it runs in as WINECONFIGDIR: it must be
# the build's (a start that took the user's own would pass every other
# test).
string(REGEX REPLACE "([][+.*()^$?|\\])" "\\\\\\1" prefix_pattern "Z:${GREETING_WINE_PREFIX}")
string(REPLACE "/" "\\\\" prefix_pattern "${prefix_pattern}")
add_test(NAME wine_prefix_is_the_builds COMMAND ${CMAKE_CROSSCOMPILING_EMULATOR} cmd.exe /c echo %WINECONFIGDIR%)
set_tests_properties(wine_prefix_is_the_builds PROPERTIES FIXTURES_REQUIRED wine TIMEOUT 300
                     PASS_REGULAR_EXPRESSION "\\\\\\?\\?\\\\${prefix_pattern}\r?\n")

set(wine_e2e_scripts
  ${CMAKE_SOURCE_DIR}/tests/e2e/wine/dialog_test.sh
  ${CMAKE_SOURCE_DIR}/tests/e2e/wine/command_test.sh
  ${CMAKE_SOURCE_DIR}/tests/e2e/wine/console_test.sh
  ${CMAKE_SOURCE_DIR}/tests/e2e/wine/handles_test.sh
  ${CMAKE_SOURCE_DIR}/tests/e2e/wine/exception_test.sh)
foreach(script IN LISTS wine_e2e_scripts)
  get_filename_component(name ${script} NAME_WE)
  add_test(NAME wine_e2e.${name}
           COMMAND bash ${script} $<TARGET_FILE:greeting> $<TARGET_FILE:show_command_line>
                   ${GREETING_WINE} $<TARGET_FILE:show_inherited_files>
                   $<TARGET_FILE:start_with_handles> $<TARGET_FILE:fault_program>)
  set_tests_properties(wine_e2e.${name} PROPERTIES FIXTURES_REQUIRED wine TIMEOUT 300
                       ENVIRONMENT WINEPREFIX=${GREETING_WINE_PREFIX})
endforeach()
