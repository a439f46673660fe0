#!/usr/bin/env bash
# Draws the application icon (a speech bubble on a blue tile) and writes the
# PNG sizes and icon.ico: 16, 32, 64 and 128 px as 32-bit bitmaps, 256 px as
# PNG. Run once with ImageMagick 6 when the drawing changes; the outputs are
# committed so that builds need no image tools.
set -euo pipefail
cd "$(dirname "$0")"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

convert -size 512x512 gradient:'#2f8cff'-'#1746c9' "$work/gradient.png"
convert -size 512x512 xc:none -fill white -draw 'roundrectangle 16,16 495,495 112,112' "$work/mask.png"
convert "$work/gradient.png" "$work/mask.png" -alpha off -compose CopyOpacity -composite \
  -fill white -draw 'roundrectangle 104,128 408,340 72,72' \
  -draw 'polygon 168,320 168,412 262,330' \
  -fill '#1f5fe0' -draw 'circle 176,234 176,262' -draw 'circle 256,234 256,262' -draw 'circle 336,234 336,262' \
  "$work/icon-512.png"

for size in 16 32 64 128 256 512; do
  convert "$work/icon-512.png" -filter Lanczos -resize ${size}x${size} -strip PNG32:"$work/icon-$size.png"
done
cp "$work"/icon-{32,128,256,512}.png .
# ImageMagick writes entries below 256 px as bitmaps and the 256 px one as PNG.
convert "$work"/icon-{16,32,64,128,256}.png icon.ico
