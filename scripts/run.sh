#!/usr/bin/env bash
# Installs what is missing, builds and runs the demonstration program.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/deps.sh"
"$root/scripts/build.sh" "$root/build"
"$root/build/bin/qvdemo" "$root/build/demo.png" "$@"
