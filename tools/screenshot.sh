#!/usr/bin/env bash
# Saves a PNG of the main window in use: starts the program under Xvfb with a scratch home folder,
# works one QSO through the built-in software sound device and pictures the window.
#   tools/screenshot.sh [OUT.png]     (default: docs/main-window.png)
set -euo pipefail
cd "$(dirname "$0")/.."
out=$(realpath -m "${1:-docs/main-window.png}")
mkdir -p "$(dirname "$out")"
source tools/ensure-packages.sh
tarvex_ensure_packages

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build --target tarvex-screenshot tarvex_data

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
mkdir -p "$scratch/home/Documents" "$scratch/run"
chmod 700 "$scratch/run"
HOME="$scratch/home" XDG_RUNTIME_DIR="$scratch/run" XDG_DOCUMENTS_DIR="$scratch/home/Documents" \
  QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 1280x800x24" build/bin/tarvex-screenshot "$out"
