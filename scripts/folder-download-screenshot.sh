#!/usr/bin/env bash
# Makes docs/folder-download.png: the progress window while a phone folder of photos
# (with a subfolder) comes to the PC, run as a user would under Xvfb against the phone
# peer: the phone tab, the folder row, Ctrl+C, the PC tab, Ctrl+V. Then compares the
# trees.
set -euo pipefail
cd "$(dirname "$0")/.."

build=${BUILD_DIR:-build}
out=${1:-docs/folder-download.png}
mkdir -p "$(dirname "$out")"
base=${PORT_BASE:-47400}
display=${XDISPLAY:-:94}
. scripts/xvfb-session.sh "$display"

# Photos in two levels; the PC list opens on a fresh home folder that receives them.
mkdir -p "$work/home" "$work/phone/相册/旅行" "$work/phone/相册/空文件夹"
for i in $(seq 1 12); do
    convert -size 1600x1200 "plasma:fractal" -seed "$i" "$work/phone/相册/IMG_$(printf %04d "$i").jpg"
done
for i in $(seq 13 20); do
    convert -size 1600x1200 "plasma:fractal" -seed "$i" "$work/phone/相册/旅行/长城_$i.jpg"
done
start_pc_and_phone

# The window sits at (50, 50) with no window manager.
xdotool mousemove 185 62 click 1            # phone tab
sleep 0.5
xdotool mousemove 200 117 click 1           # the folder row 相册
xdotool key ctrl+c
xdotool mousemove 95 62 click 1             # PC tab
sleep 0.3
xdotool key ctrl+v
sleep "${CAPTURE_AFTER:-2}"
shot "$out"
echo "wrote $out"
sleep "${FINISH_SECONDS:-8}"
[ -n "${AFTER_SHOT:-}" ] && shot "$AFTER_SHOT"
diff -r "$work/phone/相册" "$work/home/相册" && echo "the folder arrived whole"
find "$work/home/相册" | sort
