#!/usr/bin/env bash
# The demo: the program and the phone peer, both on loopback. The peer serves a small
# sample folder (or PHONE_ROOT) as the phone's storage. Extra arguments go to the program.
#
#   PORT_BASE=N     the five protocol ports are N..N+4 (default 6200)
#   BUILD_DIR=DIR   the build folder (default build)
#   PHONE_ROOT=DIR  the folder the peer serves as /sdcard (default: a temporary sample,
#                   removed when the demo ends)
set -euo pipefail

# Without a session bus (under xvfb-run, over ssh) the desktop libraries would start one
# of their own that outlives the demo and leaves ~/.dbus behind: the demo runs on a bus
# of its own instead, which ends with it. The folder the bus makes in the runtime folder
# goes too, when it was not there before.
if [ -z "${DBUS_SESSION_BUS_ADDRESS:-}" ] && command -v dbus-run-session >/dev/null 2>&1; then
  if [ -n "${XDG_RUNTIME_DIR:-}" ] && [ ! -e "$XDG_RUNTIME_DIR/dbus-1" ]; then
    export DOZOZADUR_DEMO_BUS_FOLDER="$XDG_RUNTIME_DIR/dbus-1"
  fi
  exec dbus-run-session -- "$0" "$@"
fi
cd "$(dirname "$0")/.."

build=${BUILD_DIR:-build}
base=${PORT_BASE:-6200}
root=${PHONE_ROOT:-}

sample=""
peer_pid=""
lock="${XDG_RUNTIME_DIR:-/tmp}/dozozadur-demo-$(id -u).lock"
lock_held=""
# Runs however the script ends: the peer stops and the sample folder and the lock go,
# also when the peer is already gone or the demo never got going.
cleanup() {
  if [ -n "$peer_pid" ]; then
    kill "$peer_pid" 2>/dev/null || true
    wait "$peer_pid" 2>/dev/null || true
  fi
  if [ -n "$sample" ]; then rm -rf "$sample"; fi
  # Removed while still held: a demo starting meanwhile finds its lock gone and takes a new one.
  if [ -n "$lock_held" ]; then rm -f "$lock"; fi
  if [ -n "${DOZOZADUR_DEMO_BUS_FOLDER:-}" ]; then
    rmdir "$DOZOZADUR_DEMO_BUS_FOLDER/services" "$DOZOZADUR_DEMO_BUS_FOLDER" 2>/dev/null || true
  fi
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

# One demo at a time: a second program would only bring the first one's window forward.
# The lock is taken on the file the path names now: one that the demo before removed
# after this one opened it is stale, and taken again.
while :; do
  exec 9>>"$lock"
  if ! flock -n 9; then
    echo "The demo is already running: use its window, or close it first to start a new one." >&2
    exit 1
  fi
  if [ "$(stat -c %d:%i "$lock" 2>/dev/null)" = "$(stat -L -c %d:%i /proc/$$/fd/9)" ]; then break; fi
  exec 9>&-
done
lock_held=1

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  echo "No display: start it under Xvfb (xvfb-run -a scripts/run.sh) or set QT_QPA_PLATFORM=offscreen." >&2
  exit 1
fi

bash scripts/install-deps.sh
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j"$(nproc)" --target dozozadur dozozadur-phone

if [ -z "$root" ]; then
  sample=$(mktemp -d)
  root=$sample
  mkdir -p "$root/DCIM/Camera" "$root/Music" "$root/Download"
  printf 'Hello from the phone.\r\n' > "$root/Download/readme.txt"
  printf 'la la la' > "$root/Music/song.mp3"
  convert -size 320x240 gradient:skyblue-navy "$root/DCIM/Camera/sky.jpg" 2>/dev/null || true
fi

# Explicit stdin: a background job would otherwise read from /dev/null.
"$build/phone/dozozadur-phone" --root "$root" --listen 127.0.0.1 --search 127.0.0.1 --port-base "$base" <&0 &
peer_pid=$!
sleep 0.5
if ! kill -0 "$peer_pid" 2>/dev/null; then
  echo "The phone peer could not start (see above): is another program using ports $base..$((base + 4))?" \
    "Choose other ports with PORT_BASE=N." >&2
  exit 1
fi
"$build/src/dozozadur" --listen 127.0.0.1 --announce 127.0.0.1 --port-base "$base" "$@"
