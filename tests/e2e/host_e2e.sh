#!/usr/bin/env bash
# The reference host for real: qvtimeline on its default project under a virtual X server (or
# the display in use), driven with xdotool; each edit is checked in the project it saves with
# Ctrl+S and in screenshots, and Save As goes through the file prompt. Every step has a time
# limit.
#   tests/e2e/host_e2e.sh [BUILD_DIR [SHOTS_DIR]]   SHOTS_DIR keeps the screenshots
#   CI: xvfb-run -a -s "-noreset -screen 0 1280x800x24" tests/e2e/host_e2e.sh build
set -euo pipefail

build=$(cd "${1:-build}" && pwd)
shots_arg=${2:-}
if [ -z "${DISPLAY:-}" ]; then
  exec timeout 150 xvfb-run -a -s "-noreset -screen 0 1280x800x24" "$0" "$build" $shots_arg
fi

work=$(mktemp -d)
shots=${shots_arg:-$work}
mkdir -p "$shots"
log=$work/log
project=$work/project.json
pid=
cleanup() {
  [ -n "$pid" ] && kill "$pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

fail() {
  echo "host_e2e: $*" >&2
  echo "--- qvtimeline's output:" >&2
  cat "$log" >&2 || true
  exit 1
}

x() { timeout 5 xdotool "$@"; }

# The window as laid out for the default project at 1200 x 520: the row names end at x 120, the
# wave row runs from y 9 to 286 and the head row's keys sit at y 418; the last head key is at
# x 1171, with free room before it up to the end of the last motion clip (x 1077).
wave_y=150
head_y=418
head_x=1171
dragged_x=1110

shot() { timeout 10 import -window root "$shots/$1.png" || fail "no screenshot $1"; }
pixel() { timeout 10 convert "$shots/$1.png" -format "%[pixel:p{$2,$3}]" info:; }
crop_sum() { timeout 10 convert "$shots/$1.png" -crop "$2" +repage -format '%#' info:; }

# Saves with Ctrl+S and waits up to 5 s for the project file.
save() {
  rm -f "$project"
  x key --window "$wid" ctrl+s
  for _ in $(seq 50); do
    [ -s "$project" ] && return 0
    sleep 0.1
  done
  fail "Ctrl+S wrote no project"
}

# The times of the head keys in the saved project, one line.
head_times() {
  awk '/^  "head": \[/ { f = 1; next } f && /^  \]/ { f = 0 } f && /"time"/ { gsub(/[^0-9]/, ""); printf "%s ", $0 }' "$project"
}

timeout 100 "$build/bin/qvtimeline" --save-as "$project" >"$log" 2>&1 &
pid=$!
# Once mapped: a window that has its name but is not yet viewable cannot take the focus.
wid=$(timeout 10 xdotool search --sync --onlyvisible --name 'qvtimeline$' | head -n1) ||
  fail "no window"
# Without a window manager nothing gives the window the focus.
x windowfocus "$wid"
sleep 0.5

save
base=$(head_times)
[ -n "$base" ] || fail "the saved project has no head keys"
shot default

# A range on the wave row: the band under it changes colour.
x mousemove --window "$wid" 600 $wave_y mousedown 1
x mousemove --window "$wid" 650 $wave_y
x mousemove --window "$wid" 700 $wave_y mouseup 1
sleep 0.3
shot selected
[ "$(pixel default 650 30)" != "$(pixel selected 650 30)" ] || fail "no selection shows on the wave row"

# A head key dragged to the right, photographed while the button is still down.
x mousemove --window "$wid" $head_x $head_y mousedown 1
for step in 1160 1140 1120; do
  x mousemove --window "$wid" $step $head_y
done
sleep 0.3
shot dragging
x mousemove --window "$wid" $dragged_x $head_y mouseup 1
sleep 0.3
save
dragged=$(head_times)
[ "$dragged" != "$base" ] || fail "the drag moved no head key: $dragged"
[ "$(wc -w <<<"$dragged")" = "$(wc -w <<<"$base")" ] || fail "the drag changed the key count: $dragged"

# The row's menu on the dragged key: Cut, Copy, (Paste greyed: nothing copied), Delete.
x mousemove --window "$wid" $dragged_x $head_y click 3
sleep 0.5
shot row_menu
x key Down Down Down Return
sleep 0.3
save
deleted=$(head_times)
[ "$(wc -w <<<"$deleted")" = "$(($(wc -w <<<"$dragged") - 1))" ] ||
  fail "Delete left the head keys at $deleted (before: $dragged)"

x key --window "$wid" ctrl+z
sleep 0.3
save
[ "$(head_times)" = "$dragged" ] || fail "Ctrl+Z gave $(head_times), not $dragged"

# Zoom in: the scroll thumb narrows, and the data stays as it was.
shot before_zoom
x key --window "$wid" KP_Add
sleep 0.3
shot zoomed
[ "$(crop_sum before_zoom 1080x9+120+0)" != "$(crop_sum zoomed 1080x9+120+0)" ] ||
  fail "zooming in left the scroll strip as it was"
save
[ "$(head_times)" = "$dragged" ] || fail "zooming changed the head keys"

# The header column's menu hides the head row (the sixth entry).
x mousemove --window "$wid" 60 $head_y click 3
sleep 0.5
shot header_menu
x key Down Down Down Down Down Down Return
sleep 0.3
shot head_hidden
[ "$(crop_sum zoomed 1200x17+0+410)" != "$(crop_sum head_hidden 1200x17+0+410)" ] ||
  fail "hiding the head row changed nothing"

# Save As through the file prompt, whose field starts on the project's name: a new name typed
# over it and Enter. The keys held for the shortcut were let go where the focus no longer was,
# so they are let go again here.
x key --window "$wid" ctrl+shift+s
prompt=$(timeout 10 xdotool search --sync --onlyvisible --name '^Save the project as$' | head -n1) ||
  fail "no Save As prompt"
x keyup ctrl shift s
sleep 0.3
shot save_as
x key --repeat "$(basename "$project" | wc -c)" BackSpace
x type renamed
x key Return
for _ in $(seq 50); do
  [ -s "$work/renamed.json" ] && break
  sleep 0.1
done
[ -s "$work/renamed.json" ] || fail "Save As wrote no renamed.json"
timeout 5 xdotool search --sync --name '^renamed.json - qvtimeline$' >/dev/null ||
  fail "the title does not name the project saved as"

kill -0 "$pid" 2>/dev/null || fail "qvtimeline ended early"
echo "host_e2e: passed"
