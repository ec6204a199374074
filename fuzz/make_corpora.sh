#!/usr/bin/env bash
# Writes the starting inputs of every fuzz target into <dir>/<target>/, made
# fresh from the project's test data, libjpeg-turbo's tools and our assets:
#   fuzz/make_corpora.sh <dir>
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
out="$1"
rm -rf "$out"
mkdir -p "$out"/{jpeg,bmp,container,cursor,shape,trailer,png,exif}
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# Small pictures keep each run quick: a colour and a gray image of about
# 60 x 40 pixels, and a 16 x 8 one.
djpeg -scale 1/4 -ppm "$root/tests/data/jpeg/ljt_testorig.jpg" >"$work/colour.ppm"
djpeg -scale 1/4 -pnm "$root/tests/data/jpeg/ljt_testimggray.jpg" >"$work/gray.pgm"
djpeg -scale 1/8 -ppm "$root/tests/data/jpeg/moz_jpg-size-17x17.jpg" >"$work/tiny.ppm"
djpeg -scale 1/2 -ppm "$root/tests/data/jpeg/ljt_testorig.jpg" >"$work/half.ppm"

# JPEG datastreams of every kind the decoder meets.
j="$out/jpeg"
n=0
cj() { cjpeg "$@" >"$j/cjpeg_$n.jpg"; n=$((n + 1)); }
for img in "$work/colour.ppm" "$work/gray.pgm" "$work/tiny.ppm"; do
  cj -quality 75 "$img"
  cj -quality 20 -progressive "$img"
  cj -arithmetic "$img"
  cj -progressive -arithmetic "$img"
  cj -restart 1B -optimize "$img"
  cj -dct float -smooth 30 "$img"
done
cj -sample 1x1 "$work/colour.ppm"
cj -sample 2x1 "$work/colour.ppm"
cj -grayscale "$work/colour.ppm"
cj -rgb "$work/colour.ppm"
cj -baseline -quality 5 "$work/colour.ppm"
base="$j/cjpeg_0.jpg"
jt() { jpegtran "$@" "$base" >"$j/jpegtran_$n.jpg"; n=$((n + 1)); }
jt -progressive
jt -arithmetic
jt -restart 2
jt -restart 1B
jt -crop 16x16+8+8
jt -rotate 90
jt -grayscale
jt -copy none -optimize
# Tall enough, with a marker after each MCU, to be entered below its top.
cj -restart 1B "$work/half.ppm"
wrjpgcom -comment "Kelvaro 360" "$base" >"$j/comment.jpg"
head -c 600 "$j/cjpeg_1.jpg" >"$j/cut_progressive.jpg"
head -c 400 "$base" >"$j/cut_baseline.jpg"
# The real files, but not the large ones: every mutation costs a whole decode.
find "$root/tests/data/jpeg" -name '*.jpg' -size -40k -exec cp {} "$j/" \;

# Small frames with an Exif block saying each Orientation, in both byte orders.
for order in II MM; do
  for value in 1 2 3 4 5 6 7 8; do
    cp "$j/cjpeg_12.jpg" "$out/exif/$order$value.jpg"
    exiftool -q -q -overwrite_original -n -Orientation=$value -ExifByteOrder=$order "$out/exif/$order$value.jpg"
  done
done
cp "$j/cjpeg_12.jpg" "$out/exif/none.jpg"

# BMP file images in the variants libjpeg-turbo writes.
b="$out/bmp"
djpeg -bmp "$base" >"$b/colour24.bmp"
djpeg -os2 "$base" >"$b/colour_os2.bmp"
djpeg -bmp -colors 16 "$base" >"$b/colour_indexed.bmp"
djpeg -bmp -colors 200 -dither none "$base" >"$b/colour_200.bmp"
djpeg -bmp "$j/cjpeg_6.jpg" >"$b/gray8.bmp"
djpeg -bmp "$j/cjpeg_12.jpg" >"$b/tiny24.bmp"

# .360 containers: a count, then a length and a datastream for each frame.
le32() {
  local v=$(($1 & 0xFFFFFFFF))
  printf "$(printf '\\x%02x' $((v & 255)) $((v >> 8 & 255)) $((v >> 16 & 255)) $((v >> 24 & 255)))"
}
container() {  # container <file> <frame>...
  local file="$1"; shift
  { le32 $#; for f in "$@"; do le32 "$(stat -c %s "$f")"; cat "$f"; done; } >"$file"
}
c="$out/container"
container "$c/one.360" "$j/cjpeg_12.jpg"
container "$c/three.360" "$j/cjpeg_12.jpg" "$j/cjpeg_13.jpg" "$j/cjpeg_6.jpg"
container "$c/empty.360"
{ cat "$c/one.360"; printf 'trailing bytes'; } >"$c/trailing.360"
head -c 300 "$c/three.360" >"$c/cut.360"

# Trailers after the last frame: a frame count, then the tail of the file
# (signature, version, length, rows, frames per row, start row, flags, CRC-32).
python3 - "$out/trailer" <<'PY'
import struct, sys, zlib
def trailer(rows, frames, start, flags, version=1, length=32):
    body = b"K360SPIN" + struct.pack("<HHIIII", version, length, rows, frames, start, flags)
    return body + struct.pack("<I", zlib.crc32(body))
cases = {"three_rows": (36, trailer(3, 12, 1, 1)), "one_row": (8, trailer(1, 8, 0, 0)),
         "mismatch": (36, trailer(5, 7, 0, 0)), "version2": (36, trailer(3, 12, 0, 0, version=2)),
         "cut": (36, trailer(3, 12, 0, 0)[:20]), "other_bytes": (4, b"trailing bytes")}
for name, (count, tail) in cases.items():
    open(f"{sys.argv[1]}/{name}", "wb").write(struct.pack("<i", count) + tail)
PY

# PNG images of the kinds libpng expands: 8-bit colour, grey, palette with
# transparency, 16-bit, colour with alpha, and one cut short.
python3 - "$out/png" <<'PY'
import struct, sys, zlib
def chunk(kind, body):
    return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))
def png(width, height, depth, colour, row, extra=b""):
    pixels = b"".join(b"\0" + row(y) for y in range(height))
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, depth, colour, 0, 0, 0))
            + extra + chunk(b"IDAT", zlib.compress(pixels)) + chunk(b"IEND", b""))
images = {
    "rgb8": png(12, 9, 8, 2, lambda y: bytes((x * 20 + y) % 256 for x in range(36))),
    "grey8": png(10, 6, 8, 0, lambda y: bytes(range(y, y + 10))),
    "palette": png(8, 8, 4, 3, lambda y: bytes([0x01, 0x23, 0x12, 0x30]),
                   chunk(b"PLTE", bytes([255, 0, 0, 0, 255, 0, 0, 0, 255, 9, 9, 9])) + chunk(b"tRNS", bytes([0, 128]))),
    "rgb16": png(5, 4, 16, 2, lambda y: bytes((x * 7 + y) % 256 for x in range(30))),
    "rgba8": png(6, 5, 8, 6, lambda y: bytes((x * 11 + y * 3) % 256 for x in range(24))),
}
images["cut"] = images["rgb8"][:60]
for name, data in images.items():
    open(f"{sys.argv[1]}/{name}.png", "wb").write(data)
PY

# The kept regression inputs of the JPEG readers are datastreams too.
for f in "$root"/tests/data/fuzz/fuzz_jpeg_*/*; do [[ -e "$f" ]] && cp "$f" "$j/"; done

# Cursors: 1-bit images with their two masks, as the cursor reader takes
# them (le16 and le32 as above).
le16() { printf "$(printf '\\x%02x' $(($1 & 255)) $(($1 >> 8 & 255)))"; }
cursor() {  # cursor <file> <side> <hot x> <hot y>
  local side=$2 row=$(( ($2 + 31) / 32 * 4 ))
  local size=$((40 + 8 + 2 * row * side))
  {
    le16 0; le16 2; le16 1
    printf "$(printf '\\x%02x' $((side & 255)) $((side & 255)) 2 0)"
    le16 "$3"; le16 "$4"; le32 $size; le32 22
    le32 40; le32 "$side"; le32 $((2 * side)); le16 1; le16 1
    le32 0; le32 0; le32 0; le32 0; le32 0; le32 0
    le32 0; le32 0xFFFFFF
    head -c $((row * side)) /dev/zero | tr '\0' '\125'
    head -c $((row * side)) /dev/zero | tr '\0' '\360'
  } >"$1"
}
cursor "$out/cursor/hand32.cur" 32 9 4
cursor "$out/cursor/small5.cur" 5 0 4

# Our own assets: cursors, window shapes, and the smaller bitmaps.
for f in "$root"/resources/*.cur; do [[ -e "$f" ]] && cp "$f" "$out/cursor/"; done
for f in "$root"/app/assets/*_shape.bin; do [[ -e "$f" ]] && cp "$f" "$out/shape/"; done
find "$root/app/assets" -name '*.bmp' -size -40k -exec cp {} "$b/" \; 2>/dev/null || true
exit 0
