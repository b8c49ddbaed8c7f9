# Puts the terminal's files into the page (cmake -P, from cmake/web.cmake):
# its script without the pointer to a source map the page does not carry,
# its style, and its licence beside the program's.
#
#   cmake -DXTERM=<@xterm/xterm package> -DPAGE=<page folder> -DLICENSE=<our LICENSE> -P terminal_files.cmake
file(READ ${XTERM}/lib/xterm.mjs script)
string(REGEX REPLACE "\n//# sourceMappingURL=[^\n]*\n?$" "\n" script "${script}")
file(WRITE ${PAGE}/xterm.mjs "${script}")
file(COPY_FILE ${XTERM}/css/xterm.css ${PAGE}/xterm.css)
file(COPY_FILE ${XTERM}/LICENSE ${PAGE}/LICENSE-xterm.txt)
file(COPY_FILE ${LICENSE} ${PAGE}/LICENSE.txt)
