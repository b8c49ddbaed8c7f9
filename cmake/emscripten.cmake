# Building greeting for a web page with Debian's emscripten (package
# emscripten, with node-acorn for its optimiser):
#
#   cmake -S . -B build-web -DCMAKE_TOOLCHAIN_FILE=cmake/emscripten.cmake -DCMAKE_BUILD_TYPE=Release
#
# The program and its tests are WebAssembly with a JavaScript loader; what
# the page around the program needs is cmake/web.cmake.  The tests run
# under node, which CMake puts in front of every test command.  Node from
# version 18 on has a fetch() of its own, with which the loader of this
# emscripten release would try to fetch its .wasm as a URL; without it the
# loader reads the file.
include(/usr/share/emscripten/cmake/Modules/Platform/Emscripten.cmake)

# At the link, emscripten's optimiser of the loader is a node script that
# needs Debian's acorn, which node finds on NODE_PATH: every link starts
# with it set, whatever the calling environment.
set(CMAKE_CXX_LINKER_LAUNCHER ${CMAKE_COMMAND};-E;env;NODE_PATH=/usr/share/nodejs)

find_program(GREETING_NODE NAMES node nodejs)
if(GREETING_NODE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${GREETING_NODE};--no-experimental-fetch)
endif()
