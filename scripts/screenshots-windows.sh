#!/usr/bin/env bash
# Makes docs/download-window.png and docs/text-window.png: the program under Xvfb with a
# cached download link in its set.ini, the download button clicked; then the phone peer
# connects on loopback and sends a text, which opens the text window over the phone page.
set -euo pipefail
cd "$(dirname "$0")/.."

build=${BUILD_DIR:-build}
cmake --build "$build" -j2 --target dozozadur dozozadur-phone
base=${PORT_BASE:-46400}
display=${XDISPLAY:-:79}
. scripts/xvfb-session.sh "$display"

# A copy of the program in a folder of its own reads the set.ini beside it: the cached
# link is drawn as the QR code without asking any service.
mkdir -p "$work/bin" "$work/home" "$work/phone/DCIM" "$work/phone/Download" "$work/phone/Music"
printf 'shopping list' > "$work/phone/Download/list.txt"
cp "$build/src/dozozadur" "$work/bin/"
printf '[手机端下载地址]\r\nV7.0=https://example.com/phone/app-V7.0.apk\r\n' | iconv -f UTF-8 -t GBK > "$work/bin/set.ini"
HOME="$work/home" "$work/bin/dozozadur" --listen 127.0.0.1 --announce 127.0.0.1 --port-base "$base" &
pids+=($!)
sleep "${SETTLE_SECONDS:-3}"

# The window sits at (50, 50) with no window manager; the download button is the last of
# the top row.
xdotool mousemove 724 61 click 1
sleep 1
xdotool mousemove 880 650
sleep 0.3
shot docs/download-window.png
xdotool key Escape
sleep 0.5
xdotool mousemove 185 62 click 1    # the phone tab, where the phone's folder will show

"$build/phone/dozozadur-phone" --root "$work/phone" --search 127.0.0.1 --port-base "$base" --id demo \
  --say "晚上七点在门口见，记得带上充电器。" </dev/null >/dev/null &
pids+=($!)
sleep "${SETTLE_SECONDS:-3}"
shot docs/text-window.png
echo "wrote docs/download-window.png and docs/text-window.png"
