#!/usr/bin/env bash
# Installs what is missing, builds and runs the reference host on its built-in default project:
# a window where a display exists; otherwise it says so and draws the project to a picture.
# Arguments go to qvtimeline (a project file, --save-as PATH).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/deps.sh"
"$root/scripts/build.sh" "$root/build"
host=$root/build/bin/qvtimeline
code=0
"$host" "$@" || code=$?
# 3: no display to open the window on.
[ "$code" -eq 3 ] || exit "$code"
echo "No display here: drawing the default project to build/default.png instead."
"$host" render default "$root/build/default.png"
