# Sourced by the screenshot scripts: a scratch folder ($work), a virtual display of the
# pictures' size on DISPLAY, the programs pinned to loopback, and a cleanup that stops
# what the script started (it adds each PID to pids) newest first, so the programs leave
# before their display does.
#   . scripts/xvfb-session.sh :DISPLAY
work=$(mktemp -d)
pids=()
cleanup() { for ((i = ${#pids[@]} - 1; i >= 0; i--)); do kill "${pids[i]}" 2>/dev/null || true; done; rm -rf "$work"; }
trap cleanup EXIT

export DOZOZADUR_LOOPBACK=1
Xvfb "$1" -screen 0 920x680x24 -nolisten tcp >/dev/null 2>&1 &
pids+=($!)
export DISPLAY=$1
sleep 1

# The window at (50, 50) with its surroundings, as every picture in docs/ shows it.
shot() { import -window root -crop 830x600+40+30 "$1"; }

# The program with its PC list on $work/home and the phone peer serving $work/phone, on
# loopback ports from $base, given a moment to find each other (the caller makes both folders
# and sets $base and $build).
start_pc_and_phone() {
    HOME="$work/home" "$build/src/dozozadur" --listen 127.0.0.1 --announce 127.0.0.1 --port-base "$base" &
    pids+=($!)
    "$build/phone/dozozadur-phone" --root "$work/phone" --search 127.0.0.1 --port-base "$base" --id demo >/dev/null &
    pids+=($!)
    sleep "${SETTLE_SECONDS:-3}"
}
