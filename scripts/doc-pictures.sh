#!/usr/bin/env bash
# Makes the pictures in docs/ (or the folder given with --out): each scene is played on the
# real window, offscreen, with the phone peer on loopback, and the window is grabbed with the
# windows it has open. Usage: scripts/doc-pictures.sh [--out DIR] [SCENE...]
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
build=${BUILD_DIR:-build}
cmake -S . -B "$build" >/dev/null
cmake --build "$build" -j"$(nproc)" --target doc_pictures
QT_QPA_PLATFORM=offscreen DOZOZADUR_LOOPBACK=1 "$build/tests/doc_pictures" "$@"
