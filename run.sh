#!/usr/bin/env bash
# Installs what is missing, builds Tarvex and starts it.
set -euo pipefail
cd "$(dirname "$0")"
source tools/ensure-packages.sh
tarvex_ensure_packages

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build --target tarvex tarvex_data

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "Tarvex is a desktop program and no display was found (DISPLAY and WAYLAND_DISPLAY are unset)." >&2
  echo "Start it from a graphical desktop session." >&2
  exit 1
fi
exec build/bin/tarvex "$@"
