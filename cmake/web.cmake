# The web build (cmake/emscripten.cmake): greeting as WebAssembly in a
# static page, and the page around it.
#
#   BUILD/greeting.js, BUILD/greeting.wasm   the program and its loader
#   BUILD/page/                              the page: index.html, its script
#                                            and style, the terminal's files,
#                                            the program, a README and the
#                                            licences
#
# A run-time error is raised as a C++ exception, which emscripten leaves
# out unless asked, and a read that waits for a key sets the program's
# stack aside until the page hands one over (Asyncify), which every
# program linking the library needs, its tests included.  The loader is a
# module the page imports; each start of the program is a new instance of
# it, so that every run begins as a fresh process does.
#
# Settings:
#   GREETING_XTERM_DIR       the terminal's package, as npm ci puts it
#                            under packaging/web (see tools/run-web-tests)
#   GREETING_LINUX_PROGRAM   a Linux build's greeting, whose screen at a
#                            terminal the page's must equal in the tests

cmake_path(GET CMAKE_CURRENT_LIST_DIR PARENT_PATH web_root)
set(web_host_script ${web_root}/src/host/host_web.js)

target_compile_options(greeting_core PUBLIC -fexceptions)
# Each start of emscripten's compiler costs about a second, more than most
# of the library's files take to compile, so the library is compiled as one
# file (the names private to its files are distinct across it).
set_target_properties(greeting_core PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 0)
target_link_options(greeting_core INTERFACE -fexceptions -sASYNCIFY "SHELL:--pre-js ${web_host_script}")
set_property(TARGET greeting APPEND PROPERTY LINK_DEPENDS ${web_host_script})

# The program for the page: a module that makes an instance of it; no
# file system, which it never uses.
target_link_options(greeting PRIVATE
  -sMODULARIZE=1 -sEXPORT_ES6=1 -sEXPORT_NAME=createGreeting -sENVIRONMENT=web
  -sFILESYSTEM=0)

set(GREETING_LINUX_PROGRAM "" CACHE FILEPATH
    "A Linux build's greeting, whose screen at a terminal the page's must equal")
set(GREETING_XTERM_DIR ${web_root}/packaging/web/node_modules/@xterm/xterm CACHE PATH
    "The @xterm/xterm package that the page is built with")
if(NOT EXISTS ${GREETING_XTERM_DIR}/lib/xterm.mjs)
  message(FATAL_ERROR "no terminal for the page in ${GREETING_XTERM_DIR}:"
                      " run npm ci in ${web_root}/packaging/web (tools/run-web-tests does)")
endif()

# The page's folder, laid out anew whenever one of its files changes.
set(web_page ${CMAKE_BINARY_DIR}/page)
configure_file(${web_root}/packaging/web/README.txt ${CMAKE_BINARY_DIR}/web/README.txt @ONLY)
set(web_page_sources
  ${web_root}/packaging/web/index.html
  ${web_root}/packaging/web/page.js
  ${web_root}/packaging/web/page.css
  ${CMAKE_BINARY_DIR}/web/README.txt)
add_custom_command(
  OUTPUT ${web_page}/index.html
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${web_page}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${web_page}
  COMMAND ${CMAKE_COMMAND} -E copy ${web_page_sources} $<TARGET_FILE:greeting>
          $<TARGET_FILE_DIR:greeting>/greeting.wasm ${web_page}
  COMMAND ${CMAKE_COMMAND} -DXTERM=${GREETING_XTERM_DIR} -DPAGE=${web_page}
          -DLICENSE=${web_root}/LICENSE -P ${web_root}/packaging/web/terminal_files.cmake
  DEPENDS greeting ${web_page_sources} ${GREETING_XTERM_DIR}/lib/xterm.mjs
          ${GREETING_XTERM_DIR}/css/xterm.css ${web_root}/packaging/web/terminal_files.cmake
          ${web_root}/LICENSE
  COMMENT "Laying out the web page"
  VERBATIM)
add_custom_target(web_page ALL DEPENDS ${web_page}/index.html)
