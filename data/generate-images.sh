#!/usr/bin/env bash
# Redraws the window's two pictures and the application icon's bitmaps; the results are kept in
# the repository, so this runs only when a drawing changes.
# Needs ImageMagick's convert and rsvg-convert (Debian: imagemagick, librsvg2-bin).
# Usage: data/generate-images.sh
set -euo pipefail
cd "$(dirname "$0")"

# Image1: a grey triangle pointing down on a transparent background, 32x32, at most 16 colours.
convert -size 32x32 xc:none +antialias \
  -fill '#8c8c8c' -stroke '#3c3c3c' -strokewidth 1 -draw 'polygon 3,7 28,7 15,27' \
  -stroke none -fill '#c8c8c8' -draw 'polygon 6,9 25,9 24,10 7,10' \
  -fill '#6e6e6e' -draw 'polygon 16,25 26,9 27,9 16,26' \
  -colors 16 -define png:exclude-chunks=date,time PNG8:pictures/program_image.png

# SpeedButton_couleur: a small window holding a three by three grid of coloured squares,
# 24x22, 24-bit colour without transparency. The Qt build draws the same picture for every scale
# factor (src/app/palette_button.cpp); a test holds the two equal at a factor of 1.
squares=()
colours=('#e0413a' '#f29a2e' '#f2c12e' '#3fae49' '#2fb7b0' '#2f6fd6' '#7a4fc9' '#d64fa6' '#5a5a5a')
for i in 0 1 2 3 4 5 6 7 8; do
  x=$((3 + (i % 3) * 6)); y=$((6 + (i / 3) * 5))
  squares+=(-fill "${colours[$i]}" -draw "rectangle $x,$y $((x + 4)),$((y + 3))")
done
convert -size 24x22 xc:'#f0f0f0' +antialias \
  -fill '#f7f7f7' -stroke '#505050' -draw 'rectangle 0,0 23,21' -stroke none \
  -fill '#2a5aa8' -draw 'rectangle 1,1 22,3' \
  -fill '#ffffff' -draw 'rectangle 20,2 21,2' \
  "${squares[@]}" \
  -type TrueColor -define png:exclude-chunks=date,time PNG24:pictures/palette_button.png

# The application icon: PNGs for the hicolor theme and a Windows icon, all from the SVG.
for size in 16 32 48 64 128 256; do
  rsvg-convert -w "$size" -h "$size" icons/vermandol.svg -o "icons/vermandol-$size.png"
done
convert icons/vermandol-16.png icons/vermandol-32.png icons/vermandol-48.png icons/vermandol.ico
