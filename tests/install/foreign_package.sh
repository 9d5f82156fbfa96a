#!/usr/bin/env bash
# The Debian package of a cross build (arm64): made by cpack, for the build's
# processor, its Depends found among that processor's libraries, its programs
# built for it, and lintian-clean. It cannot be installed on this machine.
# Usage: foreign_package.sh BUILD_DIR ARCHITECTURE ELF_MACHINE
set -euo pipefail
build=$(realpath "$1") architecture=$2 machine=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
source "$(dirname "$0")/package_checks.sh"

deb=$(make_package "$build" "$work")
[ "$(dpkg-deb -f "$deb" Architecture)" = "$architecture" ] || fail "Architecture: $(dpkg-deb -f "$deb" Architecture)"
check_depends "$deb"
dpkg-deb -x "$deb" "$work/tree"
for program in velumira korvelan stereo-snapshot stereogram; do
  file -b "$work/tree/usr/bin/$program" | grep -q "$machine" || fail "$program: $(file -b "$work/tree/usr/bin/$program")"
done
check_lintian "$deb"
echo "foreign_package.sh: $(basename "$deb"): $architecture programs, Depends found, lintian-clean"
