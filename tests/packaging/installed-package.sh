#!/usr/bin/env bash
# The Debian package as a user gets it: CPack makes it from the build folder, lintian
# finds no error and no warning in it, it is unpacked into a scratch root, and there the
# programs answer --version without a display, the desktop finds their data, and the
# program keeps its settings in the user's folder.
#   installed-package.sh BUILD_DIR APP_ID
set -euo pipefail
build=$(cd "$1" && pwd)
app_id=$2
scratch=$(mktemp -d)
pid=""
cleanup() {
  if [ -n "$pid" ]; then kill "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true; fi
  rm -rf "$scratch"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

cpack --config "$build/CPackConfig.cmake" -B "$scratch/out" >"$scratch/cpack.log" 2>&1 \
  || { cat "$scratch/cpack.log"; fail "cpack could not make the package"; }
debs=("$scratch"/out/*.deb)
[ ${#debs[@]} -eq 1 ] || fail "expected one package, got: ${debs[*]}"
deb=${debs[0]}
lintian --fail-on error,warning "$deb" >"$scratch/lintian.log" 2>&1 \
  || { cat "$scratch/lintian.log"; fail "lintian finds errors or warnings in the package"; }
root=$scratch/root
dpkg-deb -x "$deb" "$root"

share=$root/usr/share
expected_files=(
  usr/bin/dozozadur usr/bin/dozozadur-phone
  "usr/share/applications/$app_id.desktop" "usr/share/metainfo/$app_id.metainfo.xml"
  "usr/share/icons/hicolor/scalable/apps/$app_id.svg"
  usr/share/man/man1/dozozadur.1.gz usr/share/man/man1/dozozadur-phone.1.gz
  "usr/share/kio/servicemenus/$app_id.send.desktop"
  usr/share/doc/dozozadur/copyright usr/share/doc/dozozadur/changelog.gz
)
for size in 16 24 32 48 64 128 256; do expected_files+=("usr/share/icons/hicolor/${size}x${size}/apps/$app_id.png"); done
for file in "${expected_files[@]}"; do [ -f "$root/$file" ] || fail "the package lacks /$file"; done
grep -qx "Icon=$app_id" "$share/applications/$app_id.desktop" || fail "the desktop entry names another icon"
# Files opened with the entry, or sent by its action or the KDE menu, go to --send.
for entry in "$share/applications/$app_id.desktop" "$share/kio/servicemenus/$app_id.send.desktop"; do
  grep -Eq "^Exec=dozozadur --send %F$" "$entry" || fail "$(basename "$entry") does not send its files"
done

# The libraries it links, found by dpkg-shlibdeps, and what it loads by name.
depends=$(dpkg-deb -f "$deb" Depends)
for package in libc6 libqt6widgets6 libqt6network6 libcurl4 libqrencode4 adwaita-icon-theme fonts-wqy-microhei; do
  grep -Eq "(^|[ ,|])$package([ ,(]|$)" <<<"$depends" || fail "Depends lacks $package: $depends"
done

version=$(dpkg-deb -f "$deb" Version)
for program in dozozadur dozozadur-phone; do
  printed=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$root/usr/bin/$program" --version) \
    || fail "$program --version failed"
  [ "$printed" = "$program $version" ] || fail "$program --version printed '$printed'"
done

# Settings: run as root, who may write into the bin folder, the installed copy still keeps
# them in the user's configuration folder. Its own runtime folder keeps it apart from any
# other running copy.
home=$scratch/home
mkdir -p "$home" "$scratch/runtime"
chmod 700 "$scratch/runtime"
env -u XDG_CONFIG_HOME HOME="$home" XDG_RUNTIME_DIR="$scratch/runtime" QT_QPA_PLATFORM=offscreen \
  DOZOZADUR_LOOPBACK=1 "$root/usr/bin/dozozadur" --listen 127.0.0.1 --announce 127.0.0.1 --port-base 19800 \
  >"$scratch/program.log" 2>&1 &
pid=$!
for _ in $(seq 100); do
  [ -d "$home/.config/dozozadur" ] && break
  kill -0 "$pid" 2>/dev/null || { cat "$scratch/program.log"; fail "the installed program ended at start"; }
  sleep 0.1
done
[ -d "$home/.config/dozozadur" ] || fail "the installed program chose no folder in ~/.config"
[ ! -e "$root/usr/bin/set.ini" ] || fail "the installed program keeps set.ini in its bin folder"
echo "installed $(basename "$deb"): $(du -k "$deb" | cut -f1) KiB; Depends: $depends"
