#!/usr/bin/env bash
# Makes docs/screenshot.png: the program (and the phone peer when it is built) on
# loopback under Xvfb, with the phone page shown when a phone is connected.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
build=${BUILD_DIR:-build}
cmake -S . -B "$build" >/dev/null
cmake --build "$build" -j"$(nproc)"

out=${1:-docs/screenshot.png}
mkdir -p "$(dirname "$out")"
base=${PORT_BASE:-46200}
work=$(mktemp -d)
pids=()
cleanup() { for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done; rm -rf "$work"; }
trap cleanup EXIT

export DOZOZADUR_LOOPBACK=1
Xvfb :77 -screen 0 920x680x24 -nolisten tcp >/dev/null 2>&1 &
pids+=($!)
export DISPLAY=:77
sleep 1

"$build/src/dozozadur" --listen 127.0.0.1 --announce 127.0.0.1 --port-base "$base" &
pids+=($!)
if [ -x "$build/phone/dozozadur-phone" ]; then
  mkdir -p "$work/phone/DCIM/Camera" "$work/phone/Music" "$work/phone/Download"
  printf 'hello' > "$work/phone/Download/readme.txt"
  convert -size 320x240 gradient:skyblue-navy "$work/phone/DCIM/Camera/sky.jpg"
  "$build/phone/dozozadur-phone" --root "$work/phone" --search 127.0.0.1 --port-base "$base" &
  pids+=($!)
fi
sleep "${SETTLE_SECONDS:-3}"
import -window root -crop 830x600+40+30 "$out"
echo "wrote $out"
