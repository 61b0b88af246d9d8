#!/usr/bin/env bash
# Makes docs/pc-page.png and docs/phone-preview.png: the program and the phone peer on
# loopback under Xvfb; the PC page on a prepared home folder, then the phone page with
# thumbnails fetched and the pointer resting on a picture.
set -euo pipefail
cd "$(dirname "$0")/.."

build=${BUILD_DIR:-build}
cmake --build "$build" -j2 --target dozozadur dozozadur-phone
base=${PORT_BASE:-46300}
. scripts/xvfb-session.sh :78

# A home folder as a user's looks: folders, pictures, music, documents, a program.
home="$work/home"
mkdir -p "$home/Desktop" "$home/Documents" "$home/Music" "$home/Pictures" "$home/Videos" "$home/project 2" "$home/project 10"
for f in "notes 2.txt" "notes 10.txt" report.pdf song.mp3 clip.mp4 photo.jpg setup.exe archive.zip; do : > "$home/$f"; done
phone="$work/phone"
mkdir -p "$phone/DCIM/Camera" "$phone/Music" "$phone/Download"
convert -size 640x480 gradient:skyblue-navy "$phone/DCIM/sky.jpg"
convert -size 640x480 gradient:yellow-red "$phone/DCIM/sunset.png"
convert -size 480x640 plasma:green-blue "$phone/DCIM/leaf.jpg"
printf 'hello' > "$phone/DCIM/readme.txt"

HOME="$home" "$build/src/dozozadur" --listen 127.0.0.1 --announce 127.0.0.1 --port-base "$base" &
pids+=($!)
sleep "${SETTLE_SECONDS:-3}"
xdotool mousemove 600 400
sleep 0.3
shot docs/pc-page.png

"$build/phone/dozozadur-phone" --root "$phone" --search 127.0.0.1 --port-base "$base" --id demo >/dev/null &
pids+=($!)
sleep "${SETTLE_SECONDS:-3}"
# The window sits at (50, 50) with no window manager: the phone tab, then DCIM (the first
# row of the start folder), the thumbnails from the context menu, and a rest on sky.jpg.
xdotool mousemove 185 62 click 1
sleep 0.5
xdotool mousemove 120 117 click --repeat 2 --delay 80 1
sleep 1
xdotool mousemove 300 400 click 3
sleep 0.5
xdotool key Down Down Return
sleep 2
xdotool mousemove 110 170
sleep 0.2
xdotool mousemove 112 171
sleep 1
shot docs/phone-preview.png
echo "wrote docs/pc-page.png and docs/phone-preview.png"
