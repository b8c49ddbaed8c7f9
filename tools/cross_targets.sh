# shellcheck shell=bash disable=SC2034 # its names are for the scripts that source it
# The Linux cross targets, one entry each: the name (of its presets in
# CMakePresets.json, and of build-<name>), the GNU triple (which names the
# compiler, the toolchain file cmake/<triple>.cmake and the folder of the
# target's C library) and the qemu-user program that runs its binaries.  Sourced by
# tools/run-cross-tests and .ci/release_checks.sh.
cross_targets=(
  'aarch64 aarch64-linux-gnu qemu-aarch64'
  'armhf arm-linux-gnueabihf qemu-arm'
  'i686 i686-linux-gnu qemu-i386'
  's390x s390x-linux-gnu qemu-s390x'
)

# triple NAME: the GNU triple of the target NAME; fails for a name not listed.
triple() {
  local entry name rest
  for entry in "${cross_targets[@]}"; do
    name=${entry%% *}
    rest=${entry#* }
    if [ "$name" = "$1" ]; then
      echo "${rest%% *}"
      return 0
    fi
  done
  return 1
}
