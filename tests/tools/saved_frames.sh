#!/usr/bin/env bash
# The programs draw the frames they always drew: for each line of
# saved_frames.txt, stereo-snapshot (run through $EMULATOR, if set) saves a PGM
# with the SHA-256 written there; words after the keys are options of that run. Every korvelan surface in both modes, with
# and without the discs, and both velumira views, over several seeds.
# Usage: saved_frames.sh STEREO_SNAPSHOT [OPTION...]: the options go to every run.
set -euo pipefail
program=$1
shift
list=$(dirname "$0")/saved_frames.txt
failed=0 checked=0
while read -r sum name seed keys options; do
  case $sum in '#'*|'') continue ;; esac
  args=("$name" --seed "$seed")
  [ "$keys" = - ] || args+=(--keys "$keys")
  read -r -a extra <<< "$options"
  args+=("${extra[@]}")
  got=$(${EMULATOR:+"$EMULATOR"} "$program" "${args[@]}" "$@" --pgm - | sha256sum | cut -d' ' -f1)
  if [ "$got" != "$sum" ]; then
    echo "FAIL: $name --seed $seed --keys $keys $options: not the saved frame" >&2
    failed=$((failed + 1))
  fi
  checked=$((checked + 1))
done < "$list"
[ "$failed" -eq 0 ] || { echo "$failed of $checked frames differ" >&2; exit 1; }
echo "saved_frames.sh: all $checked frames are the saved ones"
