# shellcheck shell=bash
# Packages of the same program at another version, for the checks that
# upgrade from a lower version or to a higher one (sourced, from the top of
# the tree, by .ci/package and tools/check-guides):
#
#   project_version                   the version of CMakeLists.txt
#   next_patch_version VERSION        X.Y.Z+1
#   packages_at_version PRESET VERSION FOLDER
#                                     the packages of PRESET's build at
#                                     VERSION, made into FOLDER
#
# The version names the packages but is compiled into nothing, so the
# build is configured for it, packed and configured back, and its program
# is not built again.  A package is made only of a version with release
# notes, so VERSION brings its own: one entry, dated as the newest release,
# above the tree's releases when it is higher than all of them, alone when
# not.

project_version() {
  sed -n 's/^project(greeting VERSION \([0-9.]*\) .*/\1/p' CMakeLists.txt
}

next_patch_version() {  # version
  echo "${1%.*}.$((${1##*.} + 1))"
}

packages_at_version() {  # preset version folder
  local preset=$1 version=$2 folder=$3 notes newest
  notes=$(realpath -m "$folder.notes.md")
  rm -rf "$folder"
  newest=$(sed -n '/^## /{s/^## \([^ ]*\) (\(.*\))$/\1 \2/p;q}' CHANGELOG.md)
  {
    printf '## %s (%s)\n\n- The same program, packed at %s for the upgrade checks.\n\n' \
      "$version" "${newest#* }" "$version"
    if [ "$(printf '%s\n' "$version" "${newest%% *}" | sort -V | tail -n 1)" = "$version" ]; then
      sed -n '/^## /,$p' CHANGELOG.md
    fi
  } >"$notes"
  cmake --preset "$preset" -DGREETING_VERSION="$version" -DGREETING_RELEASE_NOTES="$notes" >/dev/null
  cpack --preset "$preset" -B "$(realpath -m "$folder")" >/dev/null
  cmake --preset "$preset" -UGREETING_VERSION -UGREETING_RELEASE_NOTES >/dev/null
}
