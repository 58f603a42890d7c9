#!/usr/bin/env bash
# Installs the packages, builds everything with all cores and ccache, and runs every test.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
scripts/install-deps.sh
build=${STUBCRAFT_BUILD_DIR:-build/test}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug
cmake --build "$build" -j"$(nproc)"
QT_QPA_PLATFORM=offscreen QT_QUICK_BACKEND=software \
    ctest --test-dir "$build" --output-on-failure -j"$(nproc)" --timeout 600
