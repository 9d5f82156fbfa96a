#!/usr/bin/env bash
# A frame's time in whole runs of the programs, as people run them: each
# build's stereo-snapshot draws 31 frames and 1 frame of velumira (the "a"
# key, which redraws) and of korvelan (Enter, the next surface); the
# difference over 30 is one frame, start-up left out. Builds are taken in
# turn, forwards and backwards, ROUNDS times (8 by default), and the medians
# printed, with each build's ratio to the first: shared machines drift, so
# compare within a run.
# Usage: bench/frame_times.sh BUILD_DIR [BUILD_DIR...] (ROUNDS=N to change)
set -euo pipefail
[ $# -ge 1 ] || { sed -n '2,8s/^# \{0,1\}//p' "$0" >&2; exit 2; }
rounds=${ROUNDS:-8}
seconds() { local start end; start=$(date +%s%N); "$@" >/dev/null; end=$(date +%s%N); echo $((end - start)); }
keys() { local key=$1 n=$2 list=$1; for ((i = 1; i < n; ++i)); do list+=",$key"; done; echo "$list"; }
declare -A times
builds=("$@")
for ((round = 0; round < rounds; ++round)); do
  # Every other round takes the builds the other way round: the one run
  # second in a round tends to come out slower.
  order=("${builds[@]}")
  if ((round % 2)); then order=(); for ((b = ${#builds[@]} - 1; b >= 0; --b)); do order+=("${builds[b]}"); done; fi
  for build in "${order[@]}"; do
    for program in velumira:97 korvelan:13; do
      name=${program%%:*} key=${program##*:}
      many=$(seconds "$build/stereo-snapshot" "$name" --seed 1 --keys "$(keys "$key" 31)" --pgm /dev/null)
      one=$(seconds "$build/stereo-snapshot" "$name" --seed 1 --keys "$key" --pgm /dev/null)
      times[$build/$name]+="$(((many - one) / 30)) "
    done
  done
done
median() { tr ' ' '\n' | grep . | sort -n | awk '{v[NR] = $1} END {printf "%.2f", v[int((NR + 1) / 2)] / 1e6}'; }
for name in velumira korvelan; do
  first=""
  for build in "$@"; do
    ms=$(median <<<"${times[$build/$name]}")
    first=${first:-$ms}
    echo "$name, $build: $ms ms a frame ($(awk -v a="$ms" -v b="$first" 'BEGIN {printf "%.2f", a / b}') x the first)"
  done
done
