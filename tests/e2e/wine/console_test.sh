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

answers=$'Ali\nVeli\n1985\n\n'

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

# --- every pairing of the console, a file and a pipe ---
# Only both on the console share one console unit; only the console on
# standard input limits a line to the record.  A first name line of 140
# characters shows which way each was decided: typed at the console it is
# a buffer overflow, from a file or a pipe the name is its first 10
# characters.
long_name=$(printf 'A%.0s' $(seq 140))
cut_name="AAAAAAAAAA Veli"
while [ ${#cut_name} -lt 20 ]; do cut_name+=" "; done
cut_line="Merhaba $cut_name${greeting_line:28}"
cut_up_to_reply=${redirected_up_to_reply/"$greeting_line"/"$cut_line"}
overflow="${crlf}run-time error F6407: READ(CON)${crlf}- terminal buffer overflow$crlf"

# in_pairing INPUT OUTPUT LINES: greeting.exe with standard input and output
# each the console, a file or a pipe, given LINES (LF ends a line; typed at
# the console, Enter is CR); leaves what standard output received in
# $scratch/result, standard error in $scratch/err and the status in $status.
in_pairing() {
  local options=() typed=""
  printf '%s' "$3" > "$scratch/lines"
  case $1 in
    console) typed=${3//$'\n'/$cr} ;;
    file) options+=(--stdin "$scratch/lines") ;;
    pipe) options+=(--stdin-pipe "$scratch/lines") ;;
  esac
  case $2 in
    file) options+=(--stdout "$scratch/result") ;;
    pipe) options+=(--stdout-pipe "$scratch/result") ;;
  esac
  in_console "$typed" "${options[@]}"
  [ "$2" = console ] && cp "$scratch/out" "$scratch/result"
}

for input in console file pipe; do
  for output in console file pipe; do
    pairing="input $input, output $output"
    in_pairing "$input" "$output" "$answers"
    if [ "$input$output" = consoleconsole ]; then
      check "$pairing: the shared-console layout" "$shared_up_to_reply$crlf$crlf" "$scratch/result"
    else
      check "$pairing: the split layout" "$redirected_up_to_reply$crlf" "$scratch/result"
    fi
    check "$pairing: nothing on standard error" "" "$scratch/err"
    check_status "$pairing" 0 "$status"

    in_pairing "$input" "$output" "$long_name"$'\nVeli\n1985\n\n'
    if [ "$input" = console ]; then
      check "$pairing, a 140-character line: report" "$overflow" "$scratch/err"
      check_status "$pairing, a 140-character line" 1 "$status"
      if [ "$output" = console ]; then
        # How the console wraps the echo of the long line is its own affair.
        head -c ${#up_to_first_prompt} "$scratch/result" > "$scratch/shown"
        check "$pairing, a 140-character line: the dialog stops at the first prompt" \
          "$up_to_first_prompt" "$scratch/shown"
      else
        check "$pairing, a 140-character line: the first prompt and the exit's line end" \
          "$up_to_first_prompt$crlf" "$scratch/result"
      fi
    else
      check "$pairing, a 140-character line: the name cut to 10 characters" \
        "$cut_up_to_reply$crlf" "$scratch/result"
      check "$pairing, a 140-character line: nothing on standard error" "" "$scratch/err"
      check_status "$pairing, a 140-character line" 0 "$status"
    fi
  done
done

finish
