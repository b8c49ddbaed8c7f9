#!/usr/bin/env bash
# The dialog of greeting.exe under wine on pipes and files: the worked
# example byte for byte, and the runs that end in a report with status 1.
# shellcheck source=common.sh
source "$(dirname "$0")/common.sh" "$@"

answers=$'Ali\nVeli\n1985\n\n'
for input in pipe file; do
  for output in pipe file; do
    run_greeting "$input" "$output" "$answers"
    check "worked example, input $input, output $output" "$redirected_up_to_reply$crlf" "$scratch/out"
    check "worked example, input $input, output $output: nothing on standard error" "" "$scratch/err"
    check_status "worked example, input $input, output $output" 0 "$status"
  done
done

# Started by its bare name, unquoted, as typed at cmd.exe: the command line
# the program splits is then its name alone, with no quotes to spare a byte.
(cd "$(dirname "$greeting")" &&
  printf '%s' "$answers" | "$wine" cmd.exe /c "$(basename "$greeting")" > "$scratch/out" 2> "$scratch/err")
status=$?
check "started by cmd.exe with its name unquoted" "$redirected_up_to_reply$crlf" "$scratch/out"
check "started by cmd.exe with its name unquoted: nothing on standard error" "" "$scratch/err"
check_status "started by cmd.exe with its name unquoted" 0 "$status"

# Line ends written as CR LF read the same as LF alone.
run_greeting file pipe $'Ali\r\nVeli\r\n1985\r\n\r\n'
check "worked example with CR LF input" "$redirected_up_to_reply$crlf" "$scratch/out"

end_of_file_read="${crlf}run-time error F6501: READ(CON)${crlf}- end of file encountered$crlf"
end_of_file_write="${crlf}run-time error F6501: WRITE(CON)${crlf}- end of file encountered$crlf"
invalid_integer="${crlf}run-time error F6101: READ(CON)${crlf}- invalid INTEGER$crlf"

for input in pipe file; do
  run_greeting "$input" pipe $'Ali\n'
  check "end of input at the surname ($input): report" "$end_of_file_read" "$scratch/err"
  check "end of input at the surname ($input): output, then the exit's line end" \
    "$up_to_first_prompt${crlf}Soyadiniz:$crlf" "$scratch/out"
  check_status "end of input at the surname ($input)" 1 "$status"

  run_greeting "$input" file $'Ali\nVeli\nabc\n'
  check "a year that is not an integer ($input): report" "$invalid_integer" "$scratch/err"
  check "a year that is not an integer ($input): no greeting" \
    "$up_to_first_prompt${crlf}Soyadiniz:${crlf}Dogum yiliniz:$crlf" "$scratch/out"
  check_status "a year that is not an integer ($input)" 1 "$status"

  run_greeting "$input" pipe $'Ali\nVeli\n1985\n'
  check "input exhausted before the pause ($input): reported under WRITE" "$end_of_file_write" "$scratch/err"
  check_status "input exhausted before the pause ($input)" 1 "$status"
done

finish
