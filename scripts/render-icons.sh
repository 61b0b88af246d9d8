#!/usr/bin/env bash
# Renders the application icon's PNG sizes from its SVG into data/icons/hicolor/, where
# the install rules take them. Run it after changing the SVG and commit the pictures.
set -euo pipefail
cd "$(dirname "$0")/.."

command -v rsvg-convert >/dev/null || { echo "render-icons.sh: needs rsvg-convert (apt install librsvg2-bin)" >&2; exit 1; }
id=org.dozozadur.dozozadur
for size in 16 24 32 48 64 128 256; do
  dir=data/icons/hicolor/${size}x${size}/apps
  mkdir -p "$dir"
  rsvg-convert -w "$size" -h "$size" data/icons/hicolor/scalable/apps/$id.svg -o "$dir/$id.png"
done
echo "rendered data/icons/hicolor/*/apps/$id.png"
