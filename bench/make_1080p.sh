#!/usr/bin/env bash
# Times `stereogram make` of a 1920 x 1080 depth map as whole processes, from
# start to the file written, by each method and eye mode, and `stereogram
# reveal` of the result: five runs each, every run's wall, user and system
# seconds (bash's own timing). Shared machines drift: quote the median, and
# compare the processor time (user + system) where the machine is busy.
# Usage: bench/make_1080p.sh STEREOGRAM
set -euo pipefail
program=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# The map: a dome right of the middle and a square standing nearest, on a far plane.
{
  printf 'P5\n1920 1080\n255\n'
  awk 'BEGIN {
    for (y = 0; y < 1080; y++) {
      for (x = 0; x < 1920; x++) {
        dx = (x - 1152) / 480; dy = (y - 540) / 432; d = 1 - dx * dx - dy * dy
        t = d > 0 ? int(d * 230) : 0
        if (x > 300 && x < 700 && y > 300 && y < 700) t = 255
        printf "%c", t
      }
    }
  }' LC_ALL=C
} >"$work/depth.pgm"
TIMEFORMAT='%R s wall, %U s user, %S s system'
for options in "" "--cross-eyed" "--method ray" "--method ray --cross-eyed"; do
  echo "make ${options:-(strip, wall-eyed)}:"
  read -r -a words <<<"$options"
  for run in 1 2 3 4 5; do
    time "$program" make "$work/depth.pgm" -o "$work/out.png" --seed "$run" "${words[@]}"
  done
done
echo "reveal:"
for run in 1 2 3 4 5; do time "$program" reveal "$work/out.png" -o "$work/revealed.png"; done
