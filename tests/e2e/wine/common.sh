# shellcheck shell=bash disable=SC2034 # its names are for the scripts that source it
# Shared by the end-to-end tests that run greeting.exe under wine.
#
# Each test script is called by CTest as
#   bash SCRIPT GREETING_EXE SHOW_COMMAND_LINE_EXE WINE \
#        SHOW_INHERITED_FILES_EXE START_WITH_HANDLES_EXE FAULT_PROGRAM_EXE
# and exits with status 0 when every check passed.  A check compares bytes
# exactly; on a mismatch both sides are shown as od -c dumps.
set -u

greeting=$1
show_command_line=$2
wine=$3
show_inherited_files=$4
start_with_handles=$5
fault_program=$6
: "${WINEPREFIX:?must name the prefix of the build, as the ENVIRONMENT of each test does}"
# wine's settings and winpath.
# shellcheck source=tools/wine.sh
source "${BASH_SOURCE[0]%/*}/../../../tools/wine.sh"

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
failures=0

# The worked example's texts and transcripts.
# shellcheck source=tests/e2e/transcript.sh
source "${BASH_SOURCE[0]%/*}/../transcript.sh"

# check TITLE EXPECTED_BYTES FILE
check() {
  printf '%s' "$2" > "$scratch/expected"
  if cmp -s "$scratch/expected" "$3"; then
    echo "ok: $1"
  else
    echo "FAIL: $1"
    echo "--- expected"; od -c "$scratch/expected" | tail -n 12
    echo "--- actual"; od -c "$3" | tail -n 12
    failures=$((failures + 1))
  fi
}

# check_status TITLE EXPECTED ACTUAL
check_status() {
  if [ "$2" = "$3" ]; then
    echo "ok: $1"
  else
    echo "FAIL: $1: status $3, expected $2"
    failures=$((failures + 1))
  fi
}

# run_greeting INPUT_KIND OUTPUT_KIND INPUT_BYTES: runs greeting.exe with
# standard input from a pipe or a file and standard output to a pipe or a
# file; leaves $scratch/out, $scratch/err and $status.
run_greeting() {
  printf '%s' "$3" > "$scratch/in"
  local input_command=(cat "$scratch/in")
  if [ "$1" = pipe ]; then
    if [ "$2" = pipe ]; then
      "${input_command[@]}" | "$wine" "$greeting" 2> "$scratch/err" | cat > "$scratch/out"
      status=${PIPESTATUS[1]}
    else
      "${input_command[@]}" | "$wine" "$greeting" > "$scratch/out" 2> "$scratch/err"
      status=${PIPESTATUS[1]}
    fi
  else
    if [ "$2" = pipe ]; then
      "$wine" "$greeting" < "$scratch/in" 2> "$scratch/err" | cat > "$scratch/out"
      status=${PIPESTATUS[0]}
    else
      "$wine" "$greeting" < "$scratch/in" > "$scratch/out" 2> "$scratch/err"
      status=$?
    fi
  fi
}

# run_in_cmd DIRECTORY INPUT_BYTES BATCH_LINES...: wine sets ComSpec and
# PATH from its own registry whatever the Linux environment holds, so the
# environment of a run is made by a batch file that the real cmd.exe runs:
# the given lines, then a change to DIRECTORY, then greeting.exe with the
# piped input.  Leaves $scratch/out, $scratch/err and $status.
run_in_cmd() {
  local directory=$1 input=$2
  shift 2
  local batch="$scratch/run.bat" line
  {
    printf '@echo off\r\n'
    for line in "$@"; do printf '%s\r\n' "$line"; done
    printf 'cd /d %s\r\n' "$(winpath "$directory")"
    printf '"%s"\r\n' "$(winpath "$greeting")"
    printf 'exit /b %%errorlevel%%\r\n'
  } > "$batch"
  printf '%s' "$input" | "$wine" cmd.exe /c "$(winpath "$batch")" > "$scratch/out" 2> "$scratch/err"
  status=${PIPESTATUS[1]}
}

finish() {
  if [ "$failures" -gt 0 ]; then
    echo "$failures check(s) failed"
    exit 1
  fi
  exit 0
}
