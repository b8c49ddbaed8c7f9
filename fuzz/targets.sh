# shellcheck shell=bash disable=SC2034 # the names are for the scripts that source it
# The fuzz targets of fuzz/targets, for fuzz/run and fuzz/coverage
# (sourced): fuzz_targets, the names in order; default_runs NAME, the
# budget of one; and fuzz_options, how every run is made.  -seed fixes the
# mutation sequence, so that a run is repeatable.
fuzz_targets=()
declare -A fuzz_budgets=()
while read -r name runs; do
  case $name in '' | '#'*) continue ;; esac
  fuzz_targets+=("$name")
  fuzz_budgets[$name]=$runs
done <"$(dirname "${BASH_SOURCE[0]}")/targets"

default_runs() {
  echo "${fuzz_budgets[$1]}"
}

fuzz_options=(-seed=1 -max_len=2048 -timeout=10)
