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

# The serial layer's threads once more under ThreadSanitizer: a small build of its tests alone.
cmake -S . -B build-tsan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTARVEX_WITH_UI=OFF -DTARVEX_WITH_TESTS=ON \
  -DTARVEX_WITH_BENCH=OFF -DCMAKE_CXX_FLAGS=-fsanitize=thread -DCMAKE_EXE_LINKER_FLAGS=-fsanitize=thread >/dev/null
cmake --build build-tsan -j "$jobs" --target serial_tests
# Without address-space randomisation, so that the sanitizer's fixed memory layout always fits.
no_aslr=()
if command -v setarch >/dev/null 2>&1 && setarch "$(uname -m)" -R true 2>/dev/null; then
  no_aslr=(setarch "$(uname -m)" -R)
fi
echo "ThreadSanitizer: serial_tests"
TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1" "${no_aslr[@]}" build-tsan/tests/device/serial/serial_tests \
  --gtest_brief=1 || status=$?
exit "$status"
