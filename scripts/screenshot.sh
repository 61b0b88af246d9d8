#!/usr/bin/env bash
# Makes docs/screenshot.png: the program and the phone peer on loopback under Xvfb,
# with the phone page open on /sdcard/ as a user would get there (tab, path, up).
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
build=${BUILD_DIR:-build}
cmake -S . -B "$build" >/dev/null
cmake --build "$build" -j"$(nproc)"

out=${1:-docs/screenshot.png}
mkdir -p "$(dirname "$out")"
base=${PORT_BASE:-46200}
. scripts/xvfb-session.sh :77

"$build/src/dozozadur" --listen 127.0.0.1 --announce 127.0.0.1 --port-base "$base" &
pids+=($!)
mkdir -p "$work/phone/DCIM/Camera" "$work/phone/Music" "$work/phone/Download"
printf 'hello' > "$work/phone/Download/readme.txt"
printf 'la la la' > "$work/phone/相册说明.txt"
convert -size 320x240 gradient:skyblue-navy "$work/phone/DCIM/Camera/sky.jpg"
"$build/phone/dozozadur-phone" --root "$work/phone" --search 127.0.0.1 --port-base "$base" --id demo >/dev/null &
pids+=($!)
sleep "${SETTLE_SECONDS:-3}"

# The window sits at (50, 50) with no window manager: click the phone tab, type a
# path below /sdcard/ into the path box and go up to it.
xdotool mousemove 185 62 click 1
sleep 0.3
xdotool mousemove 300 91 click 1
xdotool type --delay 10 "/sdcard/DCIM/"
xdotool key Return
xdotool mousemove 752 90 click 1
sleep 1
xdotool mousemove 600 400
sleep 0.3
shot "$out"
echo "wrote $out"
