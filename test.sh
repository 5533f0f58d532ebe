#!/usr/bin/env bash
# Installs what is missing, builds everything and runs the whole test suite; exits with the
# suite's status.
set -euo pipefail
cd "$(dirname "$0")"
source tools/ensure-packages.sh
tarvex_ensure_packages

jobs=$(nproc 2>/dev/null || echo 2)
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTARVEX_WITH_TESTS=ON -DTARVEX_WITH_BENCH=ON
cmake --build build -j "$jobs"

export QT_QPA_PLATFORM=offscreen
status=0
ctest --test-dir build --output-on-failure -j "$jobs" || status=$?
exit "$status"
