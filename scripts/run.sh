#!/usr/bin/env bash
# Installs the packages, builds the application and starts it.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
scripts/install-deps.sh
build=${STUBCRAFT_BUILD_DIR:-build/release}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSTUBCRAFT_BUILD_TESTS=OFF
cmake --build "$build" -j"$(nproc)"
exec "$build/app/stubcraft" "$@"
