#!/usr/bin/env bash
# Under a window manager (run with XVFB_WM=openbox, i3 or twm under with_xvfb):
#   placed PROGRAM TITLE SNAPSHOT        the whole window, frame included, is
#                                        centred on the work area (the screen
#                                        where the manager names none) and shows
#                                        the first frame; titled, not resizable,
#                                        and (where the manager tells) neither
#                                        resizable nor maximisable
#   frameless PROGRAM TITLE SNAPSHOT KEY CODE
#                                        on a screen that holds the drawing area
#                                        but not the frame: no frame, at the
#                                        screen's corner, showing the picture
#                                        drawn after KEY (key code CODE); also
#                                        for Wine, with no manager (Wine frames
#                                        its windows itself)
#   managed KEY_PRINTER SEND_CLOSE       Scroll Lock and Ctrl+Pause save the
#                                        picture; minimise and restore repaint exactly
#                                        (not under i3, which does not
#                                        minimise); a close request through the
#                                        manager (twm, which has none, passes it
#                                        on as it is) gives 0 and 107 and the
#                                        window stays
source "$(dirname "$0")/lib.sh"
case_name=$1
shift
manager=${XVFB_WM:-}

# The window's geometry as "x y width height", and its frame's edges as
# "left right top bottom": the manager's window round it (the ancestor that is
# a child of the root), borders included, against the window itself.
geometry() {
  xwininfo -id "$1" | awk '/Absolute upper-left X/ {x = $4} /Absolute upper-left Y/ {y = $4}
                           /Width:/ {w = $2} /Height:/ {h = $2} END {print x, y, w, h}'
}
outer_geometry() {
  local top=$1 parent
  while parent=$(xwininfo -children -id "$top" | awk '/Parent window id/ {print $4}') &&
    [ "$parent" != "$(xwininfo -root | awk '/Window id/ {print $4}')" ]; do
    top=$parent
  done
  xwininfo -id "$top" | awk '/Absolute upper-left X/ {x = $4} /Absolute upper-left Y/ {y = $4}
                             /Width:/ {w = $2} /Height:/ {h = $2} /Border width:/ {b = $3}
                             END {print x, y, w + 2 * b, h + 2 * b}'
}
frame_edges() {
  local x y width height outer_x outer_y outer_width outer_height
  read -r x y width height < <(geometry "$1")
  read -r outer_x outer_y outer_width outer_height < <(outer_geometry "$1")
  echo $((x - outer_x)) $((outer_x + outer_width - x - width)) $((y - outer_y)) $((outer_y + outer_height - y - height))
}
screen_size() { xwininfo -root | awk '/Width:/ {w = $2} /Height:/ {h = $2} END {print w, h}'; }
# The work area as "x y width height": where the manager names one, else the screen.
work_area() {
  local area
  area=$(xprop -root _NET_WORKAREA 2>/dev/null || true)
  if [[ $area == *=* ]]; then sed -E 's/.*= //; s/,//g' <<<"$area" | awk '{print $1, $2, $3, $4}'
  else echo 0 0 "$(screen_size)"; fi
}

case $case_name in
placed)
  program=$1 title=$2 snapshot=$3
  "${launcher[@]}" "$snapshot" "$(basename "$program" .exe)" --seed 7 --png "$work/expected.png"
  launch "${launcher[@]}" "$program" --seed 7
  wid=$(window_of "$title")
  wait_picture "$wid" "$work/expected.png"
  read -r left right top bottom < <(frame_edges "$wid")
  read -r outer_x outer_y outer_width outer_height < <(outer_geometry "$wid")
  read -r area_x area_y area_width area_height < <(work_area)
  [ $((top + bottom)) -gt 0 ] || fail "no frame around the window under $manager"
  # Centred within a pixel: twice the gap on one side against the room left.
  for axis in "$((outer_x - area_x)) $outer_width $area_width" "$((outer_y - area_y)) $outer_height $area_height"; do
    read -r at size room <<<"$axis"
    off=$((2 * at - (room - size)))
    [ "${off#-}" -le 1 ] ||
      fail "under $manager the frame at $outer_x,$outer_y size ${outer_width}x$outer_height (edges $left $right $top $bottom) is not centred on ${area_width}x$area_height+$area_x+$area_y"
  done
  xprop -id "$wid" WM_NAME | grep -q "= \"$title\"" || fail "title: $(xprop -id "$wid" WM_NAME)"
  xprop -id "$wid" _NET_WM_NAME | grep -q "= \"$title\"" || fail "title: $(xprop -id "$wid" _NET_WM_NAME)"
  # Not resizable: the smallest and the largest size are the window's own.
  read -r width height < <(geometry "$wid" | awk '{print $3, $4}')
  hints=$(xprop -id "$wid" WM_NORMAL_HINTS)
  grep -q "minimum size: $width by $height" <<<"$hints" && grep -q "maximum size: $width by $height" <<<"$hints" ||
    fail "resizable: $hints"
  # What the manager allows, where it tells (openbox; not i3 or twm).
  if [ "$manager" = openbox ]; then
    actions=$(xprop -id "$wid" _NET_WM_ALLOWED_ACTIONS)
    [[ $actions == *_NET_WM_ACTION_CLOSE* && $actions == *_NET_WM_ACTION_MINIMIZE* ]] || fail "actions: $actions"
    [[ $actions != *RESIZE* && $actions != *MAXIMIZE* ]] || fail "resizable or maximisable: $actions"
  fi
  focus "$wid"
  xdotool key Escape
  wait_exit 0
  ;;
frameless)
  program=$1 title=$2 snapshot=$3 key=$4 code=$5
  "${launcher[@]}" "$snapshot" "$(basename "$program" .exe)" --keys "$code" --png "$work/expected.png"
  launch "${launcher[@]}" "$program"
  wid=$(window_of "$title")
  focus "$wid"
  xdotool key "$key"
  read -r screen_width screen_height < <(screen_size)
  [ "$(geometry "$wid")" = "0 0 $screen_width $screen_height" ] || fail "geometry $(geometry "$wid") on a ${screen_width}x$screen_height screen"
  [ "$(frame_edges "$wid")" = "0 0 0 0" ] || fail "frame edges $(frame_edges "$wid")"
  wait_picture root "$work/expected.png"
  xdotool key Escape
  wait_exit 0
  ;;
managed)
  key_printer=$1 send_close_request=$2
  cd "$work"  # where the picture is saved
  launch "${launcher[@]}" "$key_printer" "$work/expected.ppm"
  wid=$(window_of KEYS)
  wait_output "ready"
  focus "$wid"
  wait_picture "$wid" "$work/expected.ppm"
  # The keys that save the picture which desktops leave to the program (they
  # often keep Print Screen for themselves, as openbox does).
  xdotool key Scroll_Lock ctrl+Pause
  for _ in $(seq $((patience * 10))); do [ "$(errors | wc -l)" -ge 2 ] && break; sleep 0.1; done
  [ "$(errors | grep -c "^key_printer: saved .*\.png$")" = 2 ] || fail "Scroll Lock, Ctrl+Pause: $(errors)"
  if [ "$manager" != i3 ]; then
    xdotool windowminimize --sync "$wid"
    # The manager marks the window iconic in its own time (twm, under load,
    # after xdotool has returned).
    for _ in $(seq $((patience * 10))); do xprop -id "$wid" WM_STATE | grep -q Iconic && break; sleep 0.1; done
    xprop -id "$wid" WM_STATE | grep -q Iconic || fail "not minimised"
    # twm knows no request to activate a window: it restores one mapped again.
    if [ "$manager" = twm ]; then xdotool windowmap --sync "$wid"; else xdotool windowactivate --sync "$wid"; fi
    xprop -id "$wid" WM_STATE | grep -q Normal || fail "not restored"
    wait_picture "$wid" "$work/expected.ppm"
  fi
  if [ "$manager" = twm ]; then "$send_close_request" "$wid"; else "$send_close_request" --window-manager "$wid"; fi
  wait_output "ready 0 107"
  xdotool search --name '^KEYS$' >/dev/null || fail "the window went away on a close request"
  focus "$wid"
  xdotool key Escape
  wait_output "ready 0 107 27"
  wait_exit 0
  ;;
*) fail "unknown case $case_name" ;;
esac
echo "window_manager.sh $case_name${manager:+ under $manager}: all checks passed"
