#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test, offscreen and on
# loopback only.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
build=${BUILD_DIR:-build}
# CI sets DOZOZADUR_WERROR=ON: a warning fails the build there.
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DDOZOZADUR_WERROR="${DOZOZADUR_WERROR:-OFF}" >/dev/null
cmake --build "$build" -j"$(nproc)"
export QT_QPA_PLATFORM=offscreen DOZOZADUR_LOOPBACK=1
cd "$build"
ctest --output-on-failure -j2 "$@"
