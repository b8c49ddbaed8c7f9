# The run-time error catalogue is kept as a readable list of messages and
# turned into compact tables at build time by a small tool, so the tables
# can never drift from the texts.
#
# The tool runs during the build, so it is built for the build machine.  In
# a native build that is the build itself.  A cross build builds tools/ as a
# project of its own with the build machine's compiler
# (the toolchain file is not passed on), and runs that generator: the build
# then needs no emulator.  The same generator built for the target is a
# test program (see tests/CMakeLists.txt): it must write the very same
# tables there.
#
# Either way `catalogue_generator` names the generator the build runs.

cmake_path(GET CMAKE_CURRENT_LIST_DIR PARENT_PATH catalogue_root)
set(catalogue_messages ${catalogue_root}/src/runtime/catalogue_messages.txt)
set(catalogue_tables ${CMAKE_BINARY_DIR}/generated/catalogue_tables.cpp)

if(CMAKE_CROSSCOMPILING)
  include(ExternalProject)
  set(build_machine_tools ${CMAKE_BINARY_DIR}/build-machine-tools)
  if(CMAKE_HOST_WIN32)
    set(build_machine_generator ${build_machine_tools}/make_catalogue.exe)
  else()
    set(build_machine_generator ${build_machine_tools}/make_catalogue)
  endif()
  # Always asks the sub-build whether the generator is up to date, so that
  # an edit of the tool rebuilds it; when nothing changed that costs a
  # moment.
  ExternalProject_Add(build_machine_tools
    SOURCE_DIR ${catalogue_root}/tools
    BINARY_DIR ${build_machine_tools}
    CMAKE_ARGS -DCMAKE_BUILD_TYPE=Release
    INSTALL_COMMAND ""
    BUILD_ALWAYS ON
    BUILD_BYPRODUCTS ${build_machine_generator})
  add_executable(catalogue_generator IMPORTED)
  set_target_properties(catalogue_generator PROPERTIES IMPORTED_LOCATION ${build_machine_generator})
  add_dependencies(catalogue_generator build_machine_tools)
else()
  add_subdirectory(${catalogue_root}/tools ${CMAKE_BINARY_DIR}/tools)
  add_executable(catalogue_generator ALIAS make_catalogue)
endif()

add_custom_command(
  OUTPUT ${catalogue_tables}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/generated
  COMMAND $<TARGET_FILE:catalogue_generator> ${catalogue_messages} ${catalogue_tables}
  DEPENDS catalogue_generator $<TARGET_FILE:catalogue_generator> ${catalogue_messages}
  COMMENT "Generating the run-time error catalogue tables"
  VERBATIM)

target_sources(greeting_core PRIVATE ${catalogue_tables})
