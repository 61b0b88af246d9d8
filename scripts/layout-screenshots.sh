#!/usr/bin/env bash
# The window under Xvfb as users with other screens and fonts see it, the phone page
# browsing the phone peer: at its designed size, maximised on a 1600 x 1000 screen, with a
# 13 pt desktop font, and at twice the scale. Writes design.png, maximised.png, font-13pt.png
# and scale-2x.png, and the PC page of each as NAME-pc.png, into the folder given (default:
# a new temporary folder).
set -euo pipefail
cd "$(dirname "$0")/.."

build=${BUILD_DIR:-build}
cmake --build "$build" -j2 --target dozozadur dozozadur-phone
out=${1:-$(mktemp -d)}
mkdir -p "$out"
base=${PORT_BASE:-46400}
work=$(mktemp -d)
pids=()
# Newest first, so the programs leave before their display does.
cleanup() { for ((i = ${#pids[@]} - 1; i >= 0; i--)); do kill "${pids[i]}" 2>/dev/null || true; done; rm -rf "$work"; }
trap cleanup EXIT

export DOZOZADUR_LOOPBACK=1
display=:79
Xvfb "$display" -screen 0 2000x1300x24 -nolisten tcp >/dev/null 2>&1 &
pids+=($!)
export DISPLAY=$display
sleep 1

phone="$work/phone"
mkdir -p "$phone/DCIM/Camera" "$phone/Music" "$phone/Download" "$phone/相册 2024"
printf 'hello' > "$phone/Download/readme.txt"
printf 'la la la' > "$phone/相册说明.txt"
convert -size 320x240 gradient:skyblue-navy "$phone/DCIM/sky.jpg"
"$build/phone/dozozadur-phone" --root "$phone" --search 127.0.0.1 --port-base "$base" --id demo >/dev/null &
pids+=($!)

# A desktop font of 13 pt, the way a KDE desktop hands it to every Qt program.
mkdir -p "$work/home/.config"
printf '[General]\nfont=DejaVu Sans,13,-1,5,50,0,0,0,0,0\n' > "$work/home/.config/kdeglobals"

# shot NAME [VARIABLE=VALUE...]: starts the program in that environment, opens the phone
# page, and photographs the window; a WIDTHxHEIGHT in SIZE resizes it first, at (0, 0), as
# maximising does on a screen of that size.
shot() {
    local name=$1
    shift
    env HOME="$work/home" "$@" "$build/src/dozozadur" --listen 127.0.0.1 --announce 127.0.0.1 --port-base "$base" &
    local program=$!
    local window=""
    for _ in $(seq 50); do
        window=$(xdotool search --name '^DozozaDUr V6.2$' 2>/dev/null | head -1) && [ -n "$window" ] && break
        sleep 0.2
    done
    sleep "${SETTLE_SECONDS:-3}"
    if [ -n "${SIZE:-}" ]; then
        xdotool windowmove "$window" 0 0 windowsize "$window" "${SIZE%x*}" "${SIZE#*x}"
        sleep 1
    fi
    import -window "$window" "$out/$name-pc.png"
    # The second tab, wherever the font and the scale have put it.
    xdotool mousemove --window "$window" "${TAB_X:-135}" "${TAB_Y:-12}" click 1
    sleep 1.5
    import -window "$window" "$out/$name.png"
    kill "$program"
    wait "$program" 2>/dev/null || true
    sleep 0.5
}

shot design
SIZE=1600x1000 shot maximised
TAB_X=160 TAB_Y=15 shot font-13pt XDG_CURRENT_DESKTOP=KDE KDE_SESSION_VERSION=5
TAB_X=270 TAB_Y=24 shot scale-2x QT_SCALE_FACTOR=2
echo "wrote design, maximised, font-13pt and scale-2x (.png and -pc.png) in $out"
