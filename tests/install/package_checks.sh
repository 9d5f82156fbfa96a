# Checks that the native and the cross-built Debian packages share, sourced
# by package.sh and foreign_package.sh (which define fail).

# Packs the build folder $1 into the folder $2 with cpack; prints the
# package's path.
make_package() {
  local output deb
  output=$(cd "$2" && cpack --config "$1/CPackConfig.cmake" -G DEB -B "$2" 2>&1) || fail "cpack: $output"
  deb=$(echo "$2"/stereograms_*.deb)
  [ -f "$deb" ] || fail "cpack made no package: $(ls "$2")"
  echo "$deb"
}

# The package $1 depends on the libraries its programs link.
check_depends() {
  local depends packages library
  depends=$(dpkg-deb -f "$1" Depends)
  echo "Depends: $depends"
  packages=$(sed 's/ ([^)]*)//g; s/, /\n/g' <<<"$depends")
  for library in libc6 libstdc++6 libsdl2-2.0-0 zlib1g; do
    grep -q -x -F "$library" <<<"$packages" || fail "Depends lacks $library"
  done
}

# lintian finds no error and no warning in the package $1 (informational
# tags are allowed).
check_lintian() {
  local lint
  lint=$(lintian --fail-on error,warning "$1" 2>&1) || fail "lintian: $lint"
  [ -z "$(grep -E '^[EW]: ' <<<"$lint")" ] || fail "lintian: $lint"
}
