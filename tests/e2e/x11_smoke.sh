#!/usr/bin/env bash
# The desktop backend for real: qvx11smoke's window under a virtual X server (or the display in
# use), driven by xdotool and photographed with ImageMagick. Every step has a time limit.
#   tests/e2e/x11_smoke.sh [BUILD_DIR]        (CI: xvfb-run -a tests/e2e/x11_smoke.sh build)
set -euo pipefail

build=$(cd "${1:-build}" && pwd)
if [ -z "${DISPLAY:-}" ]; then
  exec timeout 120 xvfb-run -a -s "-screen 0 1024x768x24 -noreset" "$0" "$build"
fi

app=$build/bin/qvx11smoke
work=$(mktemp -d)
log=$work/log
pid=
cleanup() {
  [ -n "$pid" ] && kill "$pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

fail() {
  echo "x11_smoke: $*" >&2
  echo "--- window log:" >&2
  cat "$log" >&2 || true
  exit 1
}

# Waits up to 5 s for a line of the log.
expect() {
  for _ in $(seq 50); do
    grep -qx -- "$1" "$log" && return 0
    sleep 0.1
  done
  fail "never saw '$1'"
}

timeout 60 "$app" --timeout 45000 >"$log" &
pid=$!
wid=$(timeout 10 xdotool search --sync --onlyvisible --name '^qv x11 smoke$' | head -n1) || fail "no window"
expect "size 400,300"

x() { timeout 5 xdotool "$@"; }

x mousemove --window "$wid" 40 30 click 1
expect "ldown 40,30"
sleep 0.7 # past the double-click time
x mousemove --window "$wid" 60 50 click --repeat 2 --delay 80 1
expect "ldbl 60,50"

x windowfocus "$wid"
x key a
expect "key 65"

# The popup: Down, Down skips the separator and the grayed entry and lands on Second.
x mousemove --window "$wid" 100 100 click 3
expect "menu open"
sleep 0.3
x key Down Down Return
expect "menu 3"
# Chosen with the pointer this time.
x mousemove --window "$wid" 100 100 click 3
sleep 0.3
x mousemove --window "$wid" 130 112 click 1
expect "menu 1"

timeout 10 import -window "$wid" "$work/shot.png" || fail "no screenshot"
left=$(timeout 10 convert "$work/shot.png" -format '%[pixel:p{20,20}]' info:)
right=$(timeout 10 convert "$work/shot.png" -format '%[pixel:p{380,20}]' info:)
[ "$left" = "srgb(201,41,42)" ] || fail "left half is $left"
[ "$right" = "srgb(31,62,203)" ] || fail "right half is $right"

x windowsize "$wid" 500 360
expect "size 500,360"

x key Escape
expect "key 27"
wait "$pid" || fail "the window exited with $?"
pid=
expect "exit 0"
echo "x11_smoke: passed"
