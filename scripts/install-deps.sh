#!/usr/bin/env bash
# Installs everything the build, the tests, the package, the demo and the screenshots need.
# Idempotent: packages already present are left alone, and apt is not touched at all then.
set -euo pipefail

packages=(
  build-essential cmake pkg-config clang
  qt6-base-dev qt6-base-dev-tools qt6-translations-l10n qt6-l10n-tools
  libcurl4-openssl-dev libqrencode-dev
  zbar-tools xvfb xdotool imagemagick fonts-wqy-microhei dbus-daemon
  adwaita-icon-theme hicolor-icon-theme shared-mime-info
  python3 tinyproxy iproute2
  desktop-file-utils appstream groff-base man-db dpkg-dev file lintian
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
# tinyproxy is started by the tests themselves on loopback; the packaged service is not wanted.
if command -v systemctl >/dev/null 2>&1; then $sudo systemctl disable --now tinyproxy >/dev/null 2>&1 || true; fi
if [ -x /etc/init.d/tinyproxy ]; then $sudo /etc/init.d/tinyproxy stop >/dev/null 2>&1 || true; fi
