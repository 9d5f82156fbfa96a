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

output=$(cd "$work" && cpack --config "$build/CPackConfig.cmake" -G DEB -B "$work" 2>&1) || fail "cpack: $output"
deb=$(echo "$work"/stereograms_*_"$architecture".deb)
[ -f "$deb" ] || fail "cpack made no $architecture package: $(ls "$work")"
[ "$(dpkg-deb -f "$deb" Architecture)" = "$architecture" ] || fail "Architecture: $(dpkg-deb -f "$deb" Architecture)"
depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
packages=$(sed 's/ ([^)]*)//g; s/, /\n/g' <<<"$depends")
for library in libc6 libstdc++6 libsdl2-2.0-0 zlib1g; do
  grep -q -x -F "$library" <<<"$packages" || fail "Depends lacks $library"
done
dpkg-deb -x "$deb" "$work/tree"
for program in velumira korvelan stereo-snapshot stereogram; do
  file -b "$work/tree/usr/bin/$program" | grep -q "$machine" || fail "$program: $(file -b "$work/tree/usr/bin/$program")"
done
lint=$(lintian --fail-on error,warning "$deb" 2>&1) || fail "lintian: $lint"
[ -z "$(grep -E '^[EW]: ' <<<"$lint")" ] || fail "lintian: $lint"
echo "foreign_package.sh: $(basename "$deb"): $architecture programs, Depends found, lintian-clean"
