#!/usr/bin/env bash
# The demo: the program and the phone peer, both on loopback. The peer serves a small
# sample folder (or PHONE_ROOT) as the phone's storage. Extra arguments go to the program.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
build=${BUILD_DIR:-build}
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j"$(nproc)" --target dozozadur dozozadur-phone

base=${PORT_BASE:-6200}
root=${PHONE_ROOT:-}
sample=""
if [ -z "$root" ]; then
  root=$(mktemp -d)
  sample=$root
  mkdir -p "$root/DCIM/Camera" "$root/Music" "$root/Download"
  printf 'Hello from the phone.\r\n' > "$root/Download/readme.txt"
  printf 'la la la' > "$root/Music/song.mp3"
  convert -size 320x240 gradient:skyblue-navy "$root/DCIM/Camera/sky.jpg" 2>/dev/null || true
fi

peer_pid=""
cleanup() {
  [ -n "$peer_pid" ] && kill "$peer_pid" 2>/dev/null
  [ -n "$sample" ] && rm -rf "$sample"
  return 0
}
trap cleanup EXIT

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "No display: start it under Xvfb (xvfb-run -a scripts/run.sh) or set QT_QPA_PLATFORM=offscreen." >&2
  exit 1
fi

# Explicit stdin: a background job would otherwise read from /dev/null.
"$build/phone/dozozadur-phone" --root "$root" --search 127.0.0.1 --port-base "$base" <&0 &
peer_pid=$!
"$build/src/dozozadur" --listen 127.0.0.1 --announce 127.0.0.1 --port-base "$base" "$@"
