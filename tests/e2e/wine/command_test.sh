#!/usr/bin/env bash
# The pause's reply run for real under wine: by the real cmd.exe, and by a
# stand-in interpreter that shows which file was started and the command
# line it received, found through COMSPEC, the current directory and PATH.
# shellcheck source=common.sh
source "$(dirname "$0")/common.sh" "$@"

answers=$'Ali\nVeli\n1985\n'

# --- the real command interpreter (wine's own ComSpec) ---
run_greeting pipe pipe "${answers}echo hi there"$'\n'
check "echo hi there" "${redirected_up_to_reply}hi there$crlf$crlf" "$scratch/out"
check_status "echo hi there" 0 "$status"

run_greeting pipe pipe "${answers}echo one&echo two"$'\n'
check "echo one&echo two" "${redirected_up_to_reply}one${crlf}two$crlf$crlf" "$scratch/out"

run_greeting pipe pipe "${answers}exit 7"$'\n'
check_status "the command's exit status is ignored" 0 "$status"
check "exit 7 prints nothing" "$redirected_up_to_reply$crlf" "$scratch/out"

# From a file greeting.exe gives back what it read ahead of its reply, so
# the command reads standard input on from the next line; after a reply
# that is the file's last line it reads nothing.
run_greeting file pipe "${answers}more"$'\nb\na\n'
check "from a file the command reads the lines after the reply" \
  "${redirected_up_to_reply}b"$'\n'"a"$'\n'"$crlf" "$scratch/out"
check_status "from a file the command reads the lines after the reply" 0 "$status"
run_greeting file pipe "${answers}more"$'\n'
check "a reply that is the file's last line: the command reads nothing" \
  "$redirected_up_to_reply$crlf" "$scratch/out"

# --- the stand-in interpreter ---
mkdir -p "$scratch/work" "$scratch/with_cmd" "$scratch/bin" "$scratch/a;b" "$scratch/tools" "$scratch/bare"
cp "$show_command_line" "$scratch/with_cmd/cmd.exe"
cp "$show_command_line" "$scratch/bin/cmd.exe"
cp "$show_command_line" "$scratch/a;b/cmd.exe"
cp "$show_command_line" "$scratch/tools/show.exe"
cp "$show_command_line" "$scratch/bare/show.exe"
tools_show=$(winpath "$scratch/tools/show.exe")

# check_shown TITLE FILE LINE: the run's whole output is the dialog, the
# stand-in's report of the FILE started and the command LINE it received,
# then the exit's line end.
check_shown() {
  check "$1" "${redirected_up_to_reply}file: $2${crlf}line: $3$crlf$crlf" "$scratch/out"
}

run_in_cmd "$scratch/work" "${answers}  \"a b\" & c  "$'\n' "set \"COMSPEC=$tools_show\""
check_shown "COMSPEC names it: the reply after /c as typed, less trailing blanks" \
  "$tools_show" "$tools_show /c   \"a b\" & c"
check_status "COMSPEC names it" 0 "$status"

run_in_cmd "$scratch/work" "${answers}dir"$'\n' 'set "COMSPEC="' "set \"comspec=$tools_show\""
check_shown "a lower-case comspec is found" "$tools_show" "$tools_show /c dir"

run_in_cmd "$scratch/with_cmd" "${answers}dir"$'\n' 'set "COMSPEC="' "set \"PATH=$(winpath "$scratch/bin")\""
check_shown "COMSPEC unset: cmd.exe from the current directory first" \
  "$(winpath "$scratch/with_cmd/cmd.exe")" "cmd.exe /c dir"

run_in_cmd "$scratch/work" "${answers}dir"$'\n' 'set "COMSPEC="' "set \"PATH=Z:\\none;$(winpath "$scratch/bin")\""
check_shown "COMSPEC unset: cmd.exe along PATH" "$(winpath "$scratch/bin/cmd.exe")" "cmd.exe /c dir"

run_in_cmd "$scratch/with_cmd" "${answers}dir"$'\n' "set \"COMSPEC=$(winpath "$scratch/missing.exe")\""
check_shown "COMSPEC naming a missing file: the fallback" \
  "$(winpath "$scratch/with_cmd/cmd.exe")" "cmd.exe /c dir"

run_in_cmd "$scratch/bare" "${answers}dir"$'\n' 'set "COMSPEC=show"'
check_shown "COMSPEC as a bare name, found with a default extension" \
  "$(winpath "$scratch/bare/show.exe")" "show /c dir"

run_in_cmd "$scratch/work" "${answers}dir"$'\n' 'set "COMSPEC="' \
  "set \"PATH=\"$(winpath "$scratch/a;b")\";Z:\\none\""
check_shown "a quoted PATH entry holding ;" "$(winpath "$scratch/a;b/cmd.exe")" "cmd.exe /c dir"

finish
