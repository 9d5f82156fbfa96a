#!/usr/bin/env bash
# A program that cannot open its window says why in one line on standard
# error and exits with code 1, promptly: with no display at all, on a screen
# smaller than its drawing area, and (given FAIL_EVENTFD, a library that makes
# every eventfd fail) when the window thread cannot make its wake-up counter.
# Usage: no_window.sh PROGRAM NAME [FAIL_EVENTFD]. A Windows build's program
# runs through $EMULATOR (Wine), started afresh for each display.
set -euo pipefail
program=$1 name=$2
fail() { echo "FAIL: $*" >&2; exit 1; }
fresh_wine() { [ -z "${EMULATOR:-}" ] || "$EMULATOR" --start; }
run="${EMULATOR:+$EMULATOR }$program"

check() {
  local status=0 err
  err=$(timeout 10 "$@" 2>&1 >/dev/null) || status=$?
  [ "$status" = 1 ] || fail "$name: exit code $status, expected 1 ($err)"
  [ "$(printf '%s\n' "$err" | wc -l)" = 1 ] || fail "$name: more than one line: $err"
  [[ $err == "$name: "* ]] || fail "$name: the message does not name the program: $err"
  echo "$err"
}

(unset DISPLAY WAYLAND_DISPLAY && fresh_wine && check $run)
message=$(XVFB_SCREEN=640x480x24 "$(dirname "$0")/with_xvfb" bash -c "$(declare -f check fail fresh_wine); name=$name; fresh_wine; check $run")
[[ $message == *"640 x 480"* ]] || fail "$name: the message does not name the small screen: $message"
if [ -n "${3:-}" ]; then
  # (An AddressSanitizer build would rather load its own library first.)
  message=$("$(dirname "$0")/with_xvfb" bash -c "$(declare -f check fail); name=$name;
    check env LD_PRELOAD=$3 ASAN_OPTIONS=\${ASAN_OPTIONS:+\$ASAN_OPTIONS:}verify_asan_link_order=0 $program")
  expected="$name: cannot open the $( [ "$name" = velumira ] && echo 800 x 600 || echo 1024 x 768) window:"
  expected+=" cannot make the window thread's wake-up counter: Too many open files"
  [ "$message" = "$expected" ] || fail "$name without eventfd: $message"
fi
echo "no_window.sh: all checks passed"
