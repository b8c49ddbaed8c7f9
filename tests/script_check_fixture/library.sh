# shellcheck shell=bash
# A sourced file runs under its caller's options, so it is held to pipefail.
found() { printf '%s\n' "$@" | grep -qx "$1"; }
