#!/usr/bin/env bash
# The stereogram tool's command line: pictures made and revealed, from files
# and standard input to files and standard output; every bad input or option
# one line on standard error, exit code 2, and nothing written.
# Usage: command_line.sh STEREOGRAM (run through $EMULATOR, if set)
set -euo pipefail
program=$1
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
run() { ${EMULATOR:+"$EMULATOR"} "$program" "$@"; }
cd "$work"

# A binary PGM of W x H pixels, all of grey G.
pgm() { printf 'P5\n%d %d\n255\n' "$1" "$2"; head -c $(($1 * $2)) /dev/zero | tr '\0' "\\$(printf '%03o' "$3")"; }
pgm 200 60 128 >map.pgm
pgm 40 10 0 >narrow.pgm
pgm 1 1 9 >dot.pgm
printf 'P5\n100000 100000\n255\n' >huge.pgm
printf 'P5\n0 0\n255\n' >empty.pgm
head -c 50 map.pgm >truncated.pgm
printf '\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR\0\0\0\x10\0\0\0\x10\x08\0\0\0\0garbage' >corrupt.png
mkdir folder
inputs=$(ls)

is_png() { [ "$(head -c 8 "$1" | od -An -tx1 | tr -d ' \n')" = 89504e470d0a1a0a ] || fail "$1 is not a PNG"; }

# Good runs: exit 0, nothing on standard error, a PNG where asked.
for args in "make map.pgm -o out.png --seed 1" \
            "reveal out.png -o out.png" \
            "make map.pgm -o out.png --seed 1" \
            "reveal out.png -o out.png --far 25 --near 20" \
            "make map.pgm -o out.png --method ray --cross-eyed --far 40 --near 30" \
            "make map.pgm -o out.png --texture map.pgm --guides --invert --size 300x90"; do
  read -r -a words <<<"$args"
  run "${words[@]}" 2>err || fail "$args: exit code $?: $(cat err)"
  [ ! -s err ] || fail "$args: wrote to standard error: $(cat err)"
  is_png out.png
done
run make - -o - --seed 2 <map.pgm >piped.png || fail "make from standard input to standard output"
is_png piped.png
cmp -s piped.png <(run make map.pgm -o - --seed 2) || fail "standard input and a file give different pictures"
rm out.png piped.png
run --help | grep -q "make" || fail "--help does not name make"
run make --help | grep -q -- "--cross-eyed" || fail "make --help does not list --cross-eyed"
run make --help | grep -q -- "-o,--output OUT REQUIRED" || fail "make --help does not mark -o as required"
run reveal --help | grep -q -- "--cross-eyed" || fail "reveal --help does not list --cross-eyed"

# Bad runs: arguments | words the one line must hold.
while IFS='|' read -r args cause; do
  read -r -a words <<<"$args"
  status=0
  run "${words[@]}" >out 2>err || status=$?
  [ "$status" = 2 ] || fail "$args: exit code $status, expected 2"
  [ ! -s out ] || fail "$args: wrote to standard output"
  [ "$(wc -l <err)" = 1 ] || fail "$args: not one line on standard error: $(cat err)"
  grep -q -- "$cause" err || fail "$args: \"$(cat err)\" does not say \"$cause\""
  rm out err
  [ "$(ls)" = "$inputs" ] || fail "$args: left files behind: $(ls)"
done <<'CASES'
make missing.png -o x.png|missing.png: No such file
make folder -o x.png|folder: is a folder
make truncated.pgm -o x.png|truncated.pgm: truncated PGM
make corrupt.png -o x.png|corrupt.png: truncated PNG
make huge.pgm -o x.png|huge.pgm: the picture is 100000 x 100000 pixels
make empty.pgm -o x.png|empty.pgm: the picture has no pixels
make narrow.pgm -o x.png --far 50|narrow.pgm: the depth map is 40 pixels wide
make map.pgm -o x.png --texture dot.pgm|dot.pgm: the texture is 1 x 1 pixel; at least 2 x 2
make map.pgm -o x.png --method cone|--method
reveal map.pgm -o x.png --method cone|--method: "cone" is not strip or ray
make map.pgm -o x.png --far 0|--far
make map.pgm -o x.png --far 40 --near 40|--near 40
make map.pgm -o x.png --size 10|--size
make map.pgm -o x.png --size 20000x20000|--size
make map.pgm -o x.png --seed -1|--seed
make map.pgm -o no/such/folder/x.png|no/such/folder/x.png
make - -o x.png --texture -|standard input
make map.pgm narrow.pgm -o x.png|narrow.pgm: a frame of 40 x 10 pixels, not 200 x 60
make map.pgm map.pgm -o x.jpg|x.jpg: cannot hold an animation
make map.pgm -o x.jpg|x.jpg: the tool writes PNG
make map.pgm map.pgm -o x.png --fps 0|--fps
make map.pgm map.pgm -o x.png --loop -1|--loop
make map.pgm -o x.png --texture|--texture
reveal map.pgm -o x.png --near 20|--near needs --far
reveal map.pgm -o x.png --far 20 --near 20|--near 20 must be from 1 to --far 20 less one
make map.pgm|--output
reveal missing.png -o x.png|missing.png: No such file
reveal corrupt.png -o x.png|corrupt.png: truncated PNG
frobnicate|"frobnicate" is not a subcommand: make or reveal
map.pgm -o x.png|"map.pgm" is not a subcommand: make or reveal
make map.pgm -o x.png --far 1|--far 1 leaves no room for a nearer distance
make map.pgm -o x.png --size 1x1|--size 1x1: the picture would be 1 pixel wide, not wider than the pattern (the default far distance, 3 pixels)
make dot.pgm -o x.png|dot.pgm: the depth map is 1 pixel wide, not wider than the pattern (the default far distance, 3 pixels)
CASES
# Memory: a file of half a megabyte whose data inflates to 512 MiB is
# refused within 256 MiB of address space, by name, not by running out (not
# under a sanitizer, whose shadow memory needs more than that).
bomb=$here/fixtures/inflates-to-512-MiB.png
# (ldd's list is read whole first: grep -q ending the pipe early would fail
# it under pipefail, and the test would run under a sanitizer after all.)
libraries=$(ldd "$program" 2>/dev/null || true)
if [ -z "${EMULATOR:-}" ] && ! grep -q 'lib[at]san' <<<"$libraries"; then
  status=0
  (ulimit -v 262144; run make "$bomb" -o x.png) 2>err || status=$?
  [ "$status" = 2 ] && grep -q "its data is larger than its header's 1 x 1 pixels" err || fail "512 MiB bomb: $(cat err)"
  rm err
  # A 100 MB PNG of 8 million empty chunks (before its data) is read in
  # its own size: no list of its chunks is kept, as a still picture or as
  # an animation.
  run make map.pgm -o small.png --seed 1
  printf '\0\0\0\0prVt\0\0\0\0' >chunk
  for _ in $(seq 23); do cat chunk chunk >chunks && mv chunks chunk; done
  { head -c 33 small.png; cat chunk; tail -c +34 small.png; } >many-chunks.png
  rm chunk
  (ulimit -v 262144; run make many-chunks.png -o x.png --seed 1 && run reveal many-chunks.png -o y.png) 2>err ||
    fail "8 million chunks: $(cat err)"
  rm err x.png y.png small.png many-chunks.png
fi

# A picture that is no stereogram (a flat grey one) is still revealed, with
# a line that says why so little was found.
run make map.pgm -o flat.png --texture map.pgm
status=0
run reveal flat.png -o revealed.png 2>err || status=$?
[ "$status" = 0 ] && [ -s revealed.png ] && grep -q "flat.png: only 0% of its pixels repeat: it may not be a stereogram" err ||
  fail "a flat picture revealed: exit code $status, $(cat err)"
rm err revealed.png flat.png
# --distances: each pixel's distance, 16 bits (a flat map at grey 128 with
# far 80: 80 - 128 / 255 * (80 - 53) = 66.4, rounded to 66).
run make map.pgm -o out.png --seed 3 --far 80 && run reveal out.png -o distances.png --distances || fail "--distances"
[ "$(od -An -tx1 -j24 -N2 distances.png | tr -d ' \n')" = 1000 ] || fail "--distances: not a 16-bit grey PNG"
rm distances.png out.png

# An empty name is no file.
status=0
run make map.pgm -o x.png --texture "" 2>err || status=$?
[ "$status" = 2 ] && grep -q -- "--texture: no file named" err || fail "--texture \"\": $(cat err)"
rm err

# Animations: frame count and timing read back by Debian's tools (ImageMagick
# for GIF, apngdis for animated PNG, where installed), numbered files, reveal.
pgm 200 60 200 >near.pgm
run make map.pgm near.pgm map.pgm -o anim.gif --fps 5 --seed 4 || fail "make an animated GIF"
if command -v identify >/dev/null; then
  [ "$(identify -format '%T ' anim.gif)" = "20 20 20 " ] || fail "anim.gif: frames and delays $(identify -format '%T ' anim.gif)"
fi
run make map.pgm near.pgm map.pgm -o anim.png --fps 5 --loop 2 --seed 4 || fail "make an animated PNG"
# The animation control chunk: 3 frames, played twice.
has_bytes() { [[ $(od -An -tx1 -v "$1" | tr -d ' \n') == *"$2"* ]]; }
has_bytes anim.png 6163544c0000000300000002 || fail "anim.png: no acTL of 3 frames, 2 plays"
if command -v apngdis >/dev/null; then
  mkdir frames && cp anim.png frames/ && (cd frames && apngdis anim.png >/dev/null) || fail "apngdis cannot read anim.png"
  [ "$(ls frames/apngframe*.png | wc -l)" = 3 ] || fail "apngdis found $(ls frames/apngframe*.png | wc -l) frames"
  grep -q "delay=1/5" frames/apngframe1.txt || fail "apngdis: $(cat frames/apngframe1.txt)"
  rm -r frames
fi
run make map.pgm near.pgm -o 'frame-%02d.png' --seed 4 || fail "make numbered frames"
[ -f frame-01.png ] && [ -f frame-02.png ] && [ ! -e frame-03.png ] || fail "numbered frames: $(ls frame-*)"
run reveal anim.png -o revealed.png || fail "reveal an animated PNG"
has_bytes revealed.png 6163544c00000003 || fail "revealed.png: not 3 frames"
rm anim.gif anim.png frame-0*.png revealed.png near.pgm
echo "command_line.sh: all checks passed"
