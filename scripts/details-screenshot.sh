#!/usr/bin/env bash
# Makes docs/details-view.png: the program and the phone peer on loopback under Xvfb, the
# phone page in the details view on a folder of songs and pictures, sorted by name.
set -euo pipefail
cd "$(dirname "$0")/.."

build=${BUILD_DIR:-build}
cmake --build "$build" -j2 --target dozozadur dozozadur-phone
base=${PORT_BASE:-46400}
. scripts/xvfb-session.sh :79

mkdir -p "$work/home"
phone="$work/phone"
mkdir -p "$phone/Music/Live" "$phone/Music/Albums"
for n in 1 2 3 9 10 11 12; do
  head -c $((n * 413177)) /dev/zero > "$phone/Music/track$n.mp3"
  touch -d "2024-05-$(printf %02d $((n + 3))) 09:$(printf %02d $((n * 4)))" "$phone/Music/track$n.mp3"
done
convert -size 1280x960 gradient:skyblue-navy "$phone/Music/cover.jpg"
convert -size 640x640 plasma:orange-purple "$phone/Music/back.png"
printf 'Side A\r\nSide B\r\n' > "$phone/Music/playlist.txt"

start_pc_and_phone
# The window sits at (50, 50) with no window manager: the phone tab, the folder typed in
# its path box, the details view (Ctrl+2), then a click on the header's name column.
xdotool mousemove 185 62 click 1
sleep 0.5
xdotool key ctrl+l
xdotool type --delay 20 /sdcard/Music
xdotool key Return
sleep 1
xdotool key ctrl+2
sleep 0.5
xdotool mousemove 200 118 click 1
sleep 0.5
xdotool mousemove 700 560
sleep 0.3
shot docs/details-view.png
echo "wrote docs/details-view.png"
