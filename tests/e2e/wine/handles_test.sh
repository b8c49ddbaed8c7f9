#!/usr/bin/env bash
# greeting.exe and the files it is handed under wine: writes that fail on a
# full device and on a handle open only for reading, the inherited-files
# block a started program receives, and a parent's block taken over at
# start-up.
# shellcheck source=common.sh
source "$(dirname "$0")/common.sh" "$@"

answers=$'Ali\nVeli\n1985\n\n'

# start_with MODE FILE: greeting.exe on the worked example, started by a
# parent that hands it FILE in the way MODE names; sets status.
start_with() {
  printf '%s' "$answers" | "$wine" "$start_with_handles" "$1" "$(winpath "$2")" \
    "$(winpath "$greeting")" > "$scratch/out" 2> "$scratch/err"
  status=${PIPESTATUS[1]}
}

# --- write failures: the very first record cannot be written ---
printf '%s' "$answers" | "$wine" "$greeting" > /dev/full 2> "$scratch/err"
status=${PIPESTATUS[1]}
check "standard output on a full device: report" \
  "${crlf}run-time error F6422: WRITE(CON)${crlf}- no space left on device$crlf" "$scratch/err"
check_status "standard output on a full device" 1 "$status"

: > "$scratch/read-only"
start_with read-only "$scratch/read-only"
check "standard output open only for reading: report" \
  "${crlf}run-time error F6421: WRITE(CON)${crlf}- file read-only or locked against writing$crlf" \
  "$scratch/err"
check_status "standard output open only for reading" 1 "$status"
check "standard output open only for reading: the file stays empty" "" "$scratch/read-only"

# --- the block a started program receives ---
# A handle is 4 bytes in a 32-bit program and 8 in a 64-bit one: the
# machine field of the executable's header tells which this is.
header=$(od -An -tu4 -j60 -N4 "$greeting" | tr -d ' ')
machine=$(od -An -tx2 -j$((header + 4)) -N2 "$greeting" | tr -d ' ')
case $machine in
  014c) block_size=19 ;;
  8664) block_size=31 ;;
  *) echo "FAIL: unknown machine $machine in $greeting"; exit 1 ;;
esac

# Standard input a pipe (open, text, pipe), output and error files (open,
# text); each handle is the one the started program has as its own.
probe=$(winpath "$show_inherited_files")
run_in_cmd "$scratch" "${answers%$'\n'}x"$'\n' "set \"COMSPEC=$probe\""
shown="size: $block_size${crlf}count: 3$crlf"
shown+="slot 0: flags 89, its own standard handle$crlf"
shown+="slot 1: flags 81, its own standard handle$crlf"
shown+="slot 2: flags 81, its own standard handle$crlf"
check "the block a started program receives: $block_size bytes, the three standard handles" \
  "$redirected_up_to_reply$shown$crlf" "$scratch/out"
check_status "the block a started program receives" 0 "$status"

# A parent that starts greeting.exe with standard handles of its own making
# and no standard error (NULL): the block marks slot 2 not open.
batch="$scratch/null-error.bat"
{
  printf '@echo off\r\n'
  printf 'set "COMSPEC=%s"\r\n' "$probe"
  printf '"%s" null-error "%s" "%s"\r\n' "$(winpath "$start_with_handles")" \
    "$(winpath "$scratch/not-handed-over")" "$(winpath "$greeting")"
  printf 'exit /b %%errorlevel%%\r\n'
} > "$batch"
printf '%s' "${answers%$'\n'}x"$'\n' | "$wine" cmd.exe /c "$(winpath "$batch")" > "$scratch/out" 2> "$scratch/err"
status=${PIPESTATUS[1]}
shown="size: $block_size${crlf}count: 3$crlf"
shown+="slot 0: flags 89, its own standard handle$crlf"
shown+="slot 1: flags 81, its own standard handle$crlf"
shown+="slot 2: flags 00, not open$crlf"
check "no standard error from the parent: slot 2 of the block is not open" \
  "$redirected_up_to_reply$shown$crlf" "$scratch/out"
check_status "no standard error from the parent" 0 "$status"

# --- a parent's block, taken over at start-up ---
# Slot 1 of the block is a file while the standard output handle is the
# parent's own: the dialog goes to the file, in a block of three slots as
# in one of 40, past a handle table's first 32.
for taken in "block:a parent's block" "wide-block:a parent's block of 40 slots"; do
  mode=${taken%%:*} what=${taken#*:}
  start_with "$mode" "$scratch/slot1"
  check "$what: the dialog in the file of slot 1" "$redirected_up_to_reply$crlf" "$scratch/slot1"
  check "$what: nothing on the standard output handle" "" "$scratch/out"
  check "$what: nothing on standard error" "" "$scratch/err"
  check_status "$what" 0 "$status"
done

# Slots that are not taken over, so the standard handles serve: the block
# one byte too short for its count, slot 1 marked not open (flags 0, or
# the text mark alone with a handle that would serve), and slot 1 marked
# open with a value that is no handle of the process.
for ignored in "short-block:a block too short for its count" \
    "closed-slot:a slot marked not open" \
    "text-only-slot:a slot with the text mark alone" \
    "no-handle-slot:a slot whose value is no handle"; do
  mode=${ignored%%:*} what=${ignored#*:}
  start_with "$mode" "$scratch/slot1"
  check "$what: the dialog on standard output" "$redirected_up_to_reply$crlf" "$scratch/out"
  check "$what: nothing on standard error" "" "$scratch/err"
  check "$what: the file of slot 1 untouched" "" "$scratch/slot1"
  check_status "$what" 0 "$status"
done

finish
