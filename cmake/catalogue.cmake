# The run-time error catalogue is kept as a readable list of messages and
# turned into compact tables at build time by a small host tool, so the
# tables can never drift from the texts.

cmake_path(GET CMAKE_CURRENT_LIST_DIR PARENT_PATH catalogue_root)
set(catalogue_messages ${catalogue_root}/src/runtime/catalogue_messages.txt)
set(catalogue_tables ${CMAKE_BINARY_DIR}/generated/catalogue_tables.cpp)

add_executable(make_catalogue ${catalogue_root}/tools/make_catalogue.cpp)
target_include_directories(make_catalogue PRIVATE ${catalogue_root}/src)

add_custom_command(
  OUTPUT ${catalogue_tables}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/generated
  COMMAND ${CMAKE_CROSSCOMPILING_EMULATOR} $<TARGET_FILE:make_catalogue> ${catalogue_messages} ${catalogue_tables}
  DEPENDS make_catalogue ${catalogue_messages}
  COMMENT "Generating the run-time error catalogue tables"
  VERBATIM)

target_sources(greeting_core PRIVATE ${catalogue_tables})
