#!/usr/bin/env bash
# Draws the program's icons (ImageMagick): the desktop icons in PNG at the
# usual sizes, and the 32 px 5-6-5 bitmaps the quick-record key screen shows
# for this program and for any other program. tellmark.svg is the same
# drawing at 64 px. Run from anywhere; writes beside this script.
set -euo pipefail
cd "$(dirname "$0")"

draw_program() { # size background
  convert -size 256x256 "xc:$2" -fill '#007878' -draw "roundrectangle 16,16 239,239 48,48" \
    -fill white -draw "path 'M 64,56 L 168,56 L 200,88 L 200,200 Q 200,208 192,208 L 64,208 Q 56,208 56,200 L 56,64 Q 56,56 64,56 Z'" \
    -fill '#E0E0E0' -draw "path 'M 168,56 L 168,88 L 200,88 Z'" \
    -fill '#007878' -draw "roundrectangle 76,120 91,151 8,8" -draw "roundrectangle 100,100 115,171 8,8" \
    -draw "roundrectangle 124,112 139,159 8,8" -draw "roundrectangle 148,128 163,143 8,8" \
    -fill '#D82828' -draw "circle 168,176 168,200" -resize "$1x$1" "${@:3}"
}

draw_generic() { # size background
  convert -size 256x256 "xc:$2" -fill '#707070' -draw "roundrectangle 16,16 239,239 48,48" \
    -fill white -draw "roundrectangle 56,64 199,191 12,12" \
    -fill '#707070' -draw "rectangle 56,96 199,107" \
    -fill '#E0E0E0' -draw "rectangle 76,124 179,135" -draw "rectangle 76,148 151,159" -resize "$1x$1" "${@:3}"
}

for size in 16 32 48 64 128 256; do
  draw_program "$size" none -depth 8 "tellmark-$size.png"
done
# Raw RGB from ImageMagick into an uncompressed 16-bit 5-6-5 bitmap, bottom-up.
to_565_bmp() { # size output
  python3 -c '
import struct, sys
size, out = int(sys.argv[1]), sys.argv[2]
rgb = sys.stdin.buffer.read()
rows = []
for y in range(size - 1, -1, -1):
    row = b""
    for x in range(size):
        r, g, b = rgb[(y * size + x) * 3:(y * size + x) * 3 + 3]
        row += struct.pack("<H", ((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3))
    rows.append(row + b"\0" * (-len(row) % 4))
pixels = b"".join(rows)
offset = 14 + 40 + 12
header = struct.pack("<2sIHHI", b"BM", offset + len(pixels), 0, 0, offset)
info = struct.pack("<IiiHHIIiiII", 40, size, size, 1, 16, 3, len(pixels), 3780, 3780, 0, 0)
masks = struct.pack("<III", 0xF800, 0x07E0, 0x001F)
open(out, "wb").write(header + info + masks + pixels)
' "$1" "$2"
}

# The quick-record screen draws its icons on the light background colour.
draw_program 32 '#F8F8F8' -depth 8 rgb:- | to_565_bmp 32 program.bmp
draw_generic 32 '#F8F8F8' -depth 8 rgb:- | to_565_bmp 32 generic.bmp
