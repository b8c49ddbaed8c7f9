#!/usr/bin/env bash
# A processor exception in a program that started as greeting.exe does:
# the platform hands it to the program's unhandled-exception filter, and
# the process ends at once with the exception's code as its status.  No
# exit handler runs and nothing is written after the fault: standard output
# holds the one record written before it, without even the line end the
# console layer's exit handler would add, and standard error stays empty.
# shellcheck source=common.sh
source "$(dirname "$0")/common.sh" "$@"

# run_fault WHICH: the fault program in cmd.exe, which shows the whole
# 32-bit status (the shell would see its low byte alone); leaves
# $scratch/out, $scratch/err and $status.
run_fault() {
  local batch="$scratch/fault.bat"
  {
    printf '@echo off\r\n'
    printf '"%s" %s > "%s" 2> "%s"\r\n' "$(winpath "$fault_program")" "$1" \
      "$(winpath "$scratch/out")" "$(winpath "$scratch/err")"
    printf 'echo %%errorlevel%%\r\n'
  } > "$batch"
  status=$("$wine" cmd.exe /c "$(winpath "$batch")" < /dev/null | tr -d '\r\n')
}

# The codes as cmd.exe shows them: signed 32-bit.
for fault in "access-violation:0xC0000005" "divide-by-zero:0xC0000094"; do
  which=${fault%%:*} code=${fault#*:}
  run_fault "$which"
  check_status "$which: the exception's code" "$((code - 0x100000000))" "$status"
  check "$which: the record before the fault, nothing after it" "before the fault" "$scratch/out"
  check "$which: nothing on standard error" "" "$scratch/err"
done

finish
