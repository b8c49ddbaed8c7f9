# shellcheck shell=bash disable=SC2034 # the names are for the scripts that source it
# The fuzz targets of fuzz/targets, for fuzz/run and fuzz/coverage
# (sourced): fuzz_targets, the names in order, and default_runs NAME, the
# budget of one.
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
