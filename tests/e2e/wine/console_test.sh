#!/usr/bin/env bash
# greeting.exe in a console window under wine: a pseudo-terminal on a
# standard handle reports a character device and wine's console host
# serves it, echoing each typed line.  Keys are typed ahead, Enter as CR.
# shellcheck source=common.sh
source "$(dirname "$0")/common.sh" "$@"

driver=$(dirname "$0")/console_window.py
cr=$'\r'

# in_console TYPED [DRIVER_OPTION...]: runs greeting.exe with the given keys
# typed ahead; leaves what the console showed in $scratch/out, standard
# error in $scratch/err and the status in $status.
in_console() {
  printf '%s' "$1" > "$scratch/typed"
  shift
  python3 "$driver" "$@" "$scratch/typed" "$scratch/out" "$scratch/err" "$wine" "$greeting" </dev/null
  status=$?
}

# One shared console unit: each input statement ends its prompt's line,
# the console echoes the answer and its Enter, and the empty record before
# the greeting writes nothing.
shared_up_to_reply="$up_to_first_prompt${crlf}Ali${crlf}Soyadiniz:${crlf}Veli${crlf}"
shared_up_to_reply+="Dogum yiliniz:${crlf}1985$crlf$crlf$greeting_line$crlf$welcome_line$crlf"
shared_up_to_reply+="$closing_prompt$crlf"

in_console "Ali${cr}Veli${cr}1985${cr}${cr}"
check "worked example typed ahead: the shared-console layout" "$shared_up_to_reply$crlf$crlf" "$scratch/out"
check "worked example typed ahead: nothing on standard error" "" "$scratch/err"
check_status "worked example typed ahead" 0 "$status"

in_console "Ali${cr}Veli${cr}1985${cr}echo hi there${cr}"
check "a reply run by cmd.exe: its echo, then the command's output" \
  "${shared_up_to_reply}echo hi there${crlf}hi there$crlf$crlf" "$scratch/out"
check_status "a reply run by cmd.exe" 0 "$status"

# 131 characters and the CR LF the console hands over fill the 132-byte
# record.  (How the console wraps the echo of the long line is its own
# affair; the dialog must not go on past the first prompt.)
long=$(printf 'A%.0s' $(seq 131))
in_console "$long$cr"
check "a typed line of 131 characters: report" \
  "${crlf}run-time error F6407: READ(CON)${crlf}- terminal buffer overflow$crlf" "$scratch/err"
check_status "a typed line of 131 characters" 1 "$status"
head -c ${#up_to_first_prompt} "$scratch/out" > "$scratch/shown"
check "a typed line of 131 characters: the dialog stops at the first prompt" \
  "$up_to_first_prompt" "$scratch/shown"
if grep -q Soyadiniz "$scratch/out"; then
  echo "FAIL: a typed line of 131 characters: the dialog went on"
  failures=$((failures + 1))
fi

# The console on one side only: two console units, the split layout.
in_console "Ali${cr}Veli${cr}1985${cr}${cr}" --stdout "$scratch/file"
check "typed at the console, output to a file: the split layout" \
  "$redirected_up_to_reply$crlf" "$scratch/file"
check_status "typed at the console, output to a file" 0 "$status"

printf 'Ali\nVeli\n1985\n\n' > "$scratch/answers"
in_console "" --stdin "$scratch/answers"
check "input from a file, output to the console: the split layout" \
  "$redirected_up_to_reply$crlf" "$scratch/out"
check_status "input from a file, output to the console" 0 "$status"

finish
