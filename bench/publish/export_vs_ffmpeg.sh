#!/usr/bin/env bash
# k360 export -o spin.mp4 against FFmpeg's own command on the same JPEG files:
#   ffmpeg -f concat -i list -vf scale=W:H:flags=area -c:v libx264 -preset medium -crf 20
# on the bike spin (34 photographs, 480 x 327, fitted to 240 x 164) and on 36
# camera frames (3200 x 3048, cjpeg quality 90, fitted to 1134 x 1080).
# Prints per set the time ratio (hyperfine means), the size ratio, and each
# video's PSNR against the frames scaled by FFmpeg's area filter, kept lossless.
# That reference favours FFmpeg's own command: k360 decodes the frames at
# libjpeg's DCT scale as the viewer does (djpeg -scale 1/2 of a bike frame is
# itself only about 30 dB from FFmpeg's area scale of the full decode).
#   bench/publish/export_vs_ffmpeg.sh [build-dir]
set -euo pipefail
bin="$(cd "${1:-build}/bin" && pwd)"
src="$(cd "$(dirname "$0")/../.." && pwd)"
dir="$(mktemp -d)"
trap 'rm -rf "$dir"' EXIT

# The PSNR of a video against the lossless reference, both read as RGB.
psnr() {
  ffmpeg -v info -nostats -i "$1" -i "$2" -lavfi "[0:v]format=rgb24[a];[1:v]format=rgb24[b];[a][b]psnr" -f null - 2>&1 |
    sed -n 's/.*PSNR.* average:\([0-9.inf]*\).*/\1/p'
}

compare() { # name folder box
  local name=$1 frames=$2 box=$3
  local list="$dir/$name.txt" count seconds=4
  count=$(ls "$frames"/*.jpg | wc -l)
  local rate="$count/$seconds"
  for f in $(ls "$frames"/*.jpg | sort -V); do
    printf "file '%s'\nduration %s\n" "$f" "$(python3 -c "print($seconds / $count)")"
  done > "$list"
  local line size
  line=$("$bin/k360" export -o "$dir/$name.ours.mp4" --size "$box" --quality 80 "$frames")
  size=$(echo "$line" | sed -n 's/.*video, \([0-9]*x[0-9]*\),.*/\1/p')
  local w=${size%x*} h=${size#*x}
  local theirs="ffmpeg -v error -y -f concat -safe 0 -i $list -vf scale=$w:$h:flags=area -r $rate -frames:v $count \
-c:v libx264 -preset medium -crf 20 -pix_fmt yuv420p $dir/$name.theirs.mp4"
  local ours="$bin/k360 export -o $dir/$name.ours.mp4 --size $box --quality 80 $frames"
  hyperfine --warmup 1 --runs "${RUNS:-5}" --export-json "$dir/$name.json" "$ours" "$theirs" >&2
  ffmpeg -v error -y -f concat -safe 0 -i "$list" -vf "scale=$w:$h:flags=area,format=rgb24" -r "$rate" \
    -frames:v "$count" -c:v ffv1 "$dir/$name.reference.nut"
  python3 - "$dir/$name.json" "$name ($count frames to $size)" \
    "$(stat -c %s "$dir/$name.ours.mp4")" "$(stat -c %s "$dir/$name.theirs.mp4")" \
    "$(psnr "$dir/$name.ours.mp4" "$dir/$name.reference.nut")" \
    "$(psnr "$dir/$name.theirs.mp4" "$dir/$name.reference.nut")" <<'PY'
import json, sys
ours, theirs = (r["mean"] for r in json.load(open(sys.argv[1]))["results"])
name, ours_bytes, theirs_bytes, ours_psnr, theirs_psnr = sys.argv[2:7]
print(f"{name}: k360 export {ours:.3f} s, ffmpeg {theirs:.3f} s, time ratio {ours / theirs:.3f}; "
      f"size ratio {int(ours_bytes) / int(theirs_bytes):.3f}; PSNR {ours_psnr} dB against ffmpeg's {theirs_psnr} dB")
PY
}

echo "cores: $(nproc)"
compare bike "$src/tests/data/spins/bike34" 240x164
"$bin/bench_make_container" "$dir/camera.360" 36 3200 3048 90
"$bin/k360" unpack "$dir/camera.360" "$dir/camera" > /dev/null
compare camera "$dir/camera" 1920x1080
