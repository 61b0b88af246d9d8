#!/usr/bin/env bash
# Makes the Debian package: builds the two programs and the manual pages, then lets CPack
# install them with the desktop entry, the icon and the AppStream data under /usr.
#
#   BUILD_DIR=DIR   the build folder (default build)
#   OUT_DIR=DIR     where the package goes (default dist)
#
# Install it with: sudo apt install ./dist/dozozadur_*.deb
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
build=${BUILD_DIR:-build}
out=${OUT_DIR:-dist}
cmake -S . -B "$build" >/dev/null
cmake --build "$build" -j"$(nproc)" --target dozozadur dozozadur-phone package_data
cpack --config "$build/CPackConfig.cmake" -B "$out"
rm -rf "$out/_CPack_Packages"
for deb in "$out"/*.deb; do
  echo "$deb: $(du -h "$deb" | cut -f1)"
  dpkg-deb -f "$deb" Depends Recommends
done
