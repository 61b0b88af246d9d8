#!/usr/bin/env bash
# Makes docs/picture-view.png: the program and the phone peer on loopback under Xvfb, the
# phone page in the picture view on a folder of photos (drawn with ImageMagick), their
# thumbnails fetched as the folder opens.
set -euo pipefail
cd "$(dirname "$0")/.."

build=${BUILD_DIR:-build}
cmake --build "$build" -j2 --target dozozadur dozozadur-phone
base=${PORT_BASE:-46340}
. scripts/xvfb-session.sh :79

mkdir -p "$work/home" "$work/phone/DCIM/Camera"
camera="$work/phone/DCIM/Camera"
convert -size 1600x1200 gradient:skyblue-navy -fill white -draw "circle 1200,300 1300,350" "$camera/IMG_0001.jpg"
convert -size 1200x1600 plasma:green-yellow "$camera/IMG_0002.jpg"
convert -size 1600x1200 gradient:yellow-red -fill black -draw "rectangle 0,900 1600,1200" "$camera/IMG_0003.jpg"
convert rose: -resize 1200x800 "$camera/IMG_0004.jpg"
convert wizard: -background white -flatten "$camera/IMG_0005.png"
convert granite: -resize 800x800 "$camera/IMG_0006.jpg"
convert -size 1600x1200 plasma:fractal "$camera/IMG_0007.jpg"
convert logo: -resize 1000x750 "$camera/IMG_0008.png"
printf 'a note\n' > "$camera/notes.txt"

start_pc_and_phone
# The window sits at (50, 50) with no window manager: the phone tab, the picture view
# button above the list (unless it shows already), then the folder typed into the path box.
xdotool mousemove 185 62 click 1
sleep 0.5
# The view chosen last is kept in set.ini beside the program: the button is clicked only when
# the picture view is not already shown.
if ! iconv -f GBK -t UTF-8 "$build/src/set.ini" 2>/dev/null | grep -q '^手机图片视图=1'; then
    xdotool mousemove "${VIEW_BUTTON_X:-538}" "${VIEW_BUTTON_Y:-62}" click 1
fi
sleep 0.5
xdotool key ctrl+l
xdotool type --delay 20 /sdcard/DCIM/Camera/
xdotool key Return
sleep 4
xdotool mousemove 900 660
sleep 0.3
shot docs/picture-view.png
echo "wrote docs/picture-view.png"
