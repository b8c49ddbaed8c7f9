# shellcheck shell=bash disable=SC2034 # its names are for the scripts that source it
# How the scripts that build this tree build, sourced by each of them from
# the top of the tree.  Each build is a preset of CMakePresets.json, which
# the scripts configure, build and test through (cmake --preset NAME,
# cmake --build --preset NAME, ctest --preset NAME).
#
#   jobs     the compilers and tests one step runs at once: the cores this
#            process may use (nproc honours taskset), exported as the
#            build's and CTest's parallel level.  This is per step, not a
#            ceiling: steps that mostly wait on wine or qemu run beside
#            others (beside, below), each at this many, so that one
#            compiles while another waits on its emulator.  .ci/run has up
#            to four steps going at once: the two emulated suites beside
#            the clang checks, then the three package steps beside the fuzz
#            targets.
#
# Every compiler a CMake build starts, the cross compilers included, runs
# through ccache when it is installed: a second build of the same sources
# with the same compiler and flags, in the same folder or another one under
# this tree, takes its objects from the cache.  CCACHE_DIR chooses the
# cache (ccache's own default otherwise); GREETING_NO_CCACHE=1 builds
# without it.  A build folder keeps the launcher it was configured with.
# The -package presets name no launcher whatever the environment says: the
# reproducibility checks build their second copies through them, so that
# both sets of bytes come from the compiler itself, and a release built by
# hand needs no ccache.

jobs=$(nproc)
export CMAKE_BUILD_PARALLEL_LEVEL=$jobs CTEST_PARALLEL_LEVEL=$jobs
if [ "${GREETING_NO_CCACHE:-0}" != 1 ] && command -v ccache >/dev/null; then
  export CMAKE_C_COMPILER_LAUNCHER=ccache CMAKE_CXX_COMPILER_LAUNCHER=ccache
  # Paths under the tree are hashed relative to it, so that another build
  # folder or clone finds the same objects.  The test programs' precompiled
  # GoogleTest header is cached too, which takes these sloppinesses.
  export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$PWD}
  export CCACHE_SLOPPINESS=${CCACHE_SLOPPINESS:-pch_defines,time_macros,include_file_mtime,include_file_ctime}
fi

# cache_value PRESET VARIABLE: the value the build of PRESET (configured
# in build-PRESET) keeps for VARIABLE.
cache_value() {
  sed -n "s/^$2:[A-Z]*=//p" "build-$1/CMakeCache.txt"
}

# timed NAME COMMAND...: runs COMMAND and then says how long it took, so
# that a run's log shows where its time went.
timed() {
  local name=$1 start=$SECONDS status=0
  shift
  "$@" || status=$?
  echo "--- $name: $((SECONDS - start)) s (status $status)"
  return "$status"
}

# beside NAME COMMAND...: starts COMMAND in the background, its output into
# build-logs/NAME.log.  settle: waits for each command started so, shows
# its log whole once it has ended, in the order they were started, and
# fails when any of them failed.  For steps that spend much of their time
# waiting on emulators, so that one runs while another waits.
beside_names=()
beside_pids=()
beside() {
  local name=$1
  shift
  mkdir -p build-logs
  "$@" >"build-logs/$name.log" 2>&1 &
  beside_names+=("$name")
  beside_pids+=("$!")
}
settle() {
  local i result status=0
  for i in "${!beside_pids[@]}"; do
    result=0
    wait "${beside_pids[$i]}" || result=$?
    echo "=== ${beside_names[$i]} (build-logs/${beside_names[$i]}.log)"
    cat "build-logs/${beside_names[$i]}.log"
    if [ "$result" -ne 0 ]; then
      echo "=== ${beside_names[$i]} FAILED (status $result)"
      status=1
    fi
  done
  beside_names=()
  beside_pids=()
  return "$status"
}
