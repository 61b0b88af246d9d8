#!/usr/bin/env bash
# Makes docs/folder-upload.png: the progress window while a folder of photos goes to
# the phone peer, run as a user would under Xvfb: the folder's row on the PC page,
# Ctrl+C, the phone tab, Ctrl+V. Then waits for the end, shoots the phone page into the
# second argument if one is given, and compares the phone's copy with the PC's.
set -euo pipefail
cd "$(dirname "$0")/.."

build=${BUILD_DIR:-build}
out=${1:-docs/folder-upload.png}
done_out=${2:-}
mkdir -p "$(dirname "$out")"
base=${PORT_BASE:-47400}
display=${XDISPLAY:-:94}
. scripts/xvfb-session.sh "$display"

# A photo folder as a camera leaves it: pictures in dated sub-folders, an empty one,
# and a few large videos so that the progress window has time to show.
photos="$work/home/照片"
mkdir -p "$photos/2024-春节" "$photos/2025-旅行/海边" "$photos/空相册" "$work/phone"
for i in 1 2 3 4; do
    convert -size 640x480 "plasma:fractal" -seed "$i" "$photos/2024-春节/IMG_000$i.jpg"
    convert -size 640x480 "gradient:blue-orange" -swirl $((i * 60)) "$photos/2025-旅行/海边/DSC_10$i.jpg"
done
for i in 1 2 3; do head -c $((120 * 1024 * 1024)) /dev/urandom > "$photos/2025-旅行/视频$i.mp4"; done

# The PC list opens on the home folder, where the photo folder is the only row.
start_pc_and_phone

# The window sits at (50, 50) with no window manager.
xdotool mousemove "${ROW_X:-240}" "${ROW_Y:-109}" click 1    # the folder's row
xdotool key ctrl+c
[ -n "${DEBUG_SHOT:-}" ] && shot "$DEBUG_SHOT"
xdotool mousemove 185 62 click 1            # phone tab
sleep 0.5
xdotool key ctrl+v
sleep "${CAPTURE_AFTER:-0.8}"
shot "$out"
echo "wrote $out"
for _ in $(seq 60); do
    [ -f "$work/phone/照片/2025-旅行/视频3.mp4" ] && break
    sleep 1
done
sleep 2
if [ -n "$done_out" ]; then
    shot "$done_out"
    echo "wrote $done_out"
fi
diff -r "$photos" "$work/phone/照片" && echo "the phone's copy equals the folder"
