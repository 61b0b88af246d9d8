#!/usr/bin/env bash
# Makes docs/transfer.png: the progress window in the middle of a download of a
# 300 MiB phone file, run as a user would under Xvfb against the phone peer: the
# phone tab, the file row, Ctrl+C, the PC tab, Ctrl+V.
set -euo pipefail
cd "$(dirname "$0")/.."

build=${BUILD_DIR:-build}
out=${1:-docs/transfer.png}
mkdir -p "$(dirname "$out")"
base=${PORT_BASE:-47300}
display=${XDISPLAY:-:93}
. scripts/xvfb-session.sh "$display"

# The PC list opens on the home folder: a fresh one receives the file.
mkdir -p "$work/home" "$work/phone"
head -c $((300 * 1024 * 1024)) /dev/urandom > "$work/phone/video-300MiB.mp4"
start_pc_and_phone

# The window sits at (50, 50) with no window manager.
xdotool mousemove 185 62 click 1            # phone tab
sleep 0.3
xdotool mousemove 300 91 click 1            # path box
xdotool key ctrl+a
xdotool type --delay 10 "/sdcard/DCIM/"
xdotool key Return
xdotool mousemove 752 90 click 1            # up, to /sdcard/
sleep 1
xdotool mousemove 200 117 click 1           # the file row
xdotool key ctrl+c
[ -n "${DEBUG_SHOT:-}" ] && shot "$DEBUG_SHOT"
xdotool mousemove 95 62 click 1             # PC tab
sleep 0.3
xdotool key ctrl+v
sleep "${CAPTURE_AFTER:-0.6}"
shot "$out"
echo "wrote $out"
sleep 8
ls -l "$work/home"
cmp "$work/phone/video-300MiB.mp4" "$work/home/video-300MiB.mp4" && echo "the download is whole"
