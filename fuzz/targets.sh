# The fuzz targets and the budget of each, in inputs, for fuzz/run and
# fuzz/coverage (sourced; fuzz/CMakeLists.txt builds the same targets).
# The integer conversion and the inherited-files block run a hundred times
# faster than the targets that start the whole layer, the command line and
# the environment block, which copy and compare whole lists, some ten
# times; the statements write tens of kilobytes a run and the heap's model
# fills its whole region, so they get fewer.
fuzz_targets=(parse_integer list_input dialog command_search statements stacked_heap inherited_files
  command_line environment_block)

default_runs() {
  case $1 in
    parse_integer | inherited_files) echo 2000000 ;;
    command_line | environment_block) echo 300000 ;;
    statements | stacked_heap) echo 20000 ;;
    *) echo 60000 ;;
  esac
}
