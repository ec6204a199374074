#!/usr/bin/env bash
# k360 fix against k360 pack --quality 92 of the same frames: both decode
# each frame and encode it once at that quality; fix decodes each twice (once
# to find the object, once to correct it) and moves, levels and cuts it.
# Three sets: the bike spin (34 photographs, 480 x 327) with --centre --crop;
# the same frames enlarged four times by ImageMagick (1920 x 1308); and 36
# camera-size frames (3200 x 3048, the bike's enlarged by ImageMagick and
# encoded by cjpeg) with --centre --level, where fix --report (the look
# alone, nothing written) shows what the analysis costs beside the writing.
# Prints per set the time ratios (hyperfine means, all in one run) and the
# peak memory ratio (GNU time's maximum resident set), and what that leaves
# per worker thread against one decoded frame.
#   bench/retouch/fix_vs_pack.sh [build-dir]
set -euo pipefail
bin="$(cd "${1:-build}/bin" && pwd)"
src="$(cd "$(dirname "$0")/../.." && pwd)"
dir="$(mktemp -d)"
trap 'rm -rf "$dir"' EXIT

peak() { /usr/bin/time -f %M "$@" 2>&1 >/dev/null | tail -1; }

compare() { # name folder fix-options frame-bytes
  local name=$1 frames=$2 options=$3 frame=$4
  local ours="$bin/k360 fix $options -o $dir/$name.fixed.360 $frames"
  local theirs="$bin/k360 pack --quality 92 -o $dir/$name.packed.360 $frames"
  local look="$bin/k360 fix --report $options $frames"
  hyperfine --warmup 1 --runs "${RUNS:-5}" --export-json "$dir/$name.json" "$ours" "$theirs" "$look" >&2
  python3 - "$dir/$name.json" "$name" "$(peak $ours)" "$(peak $theirs)" "$frame" "$(nproc)" <<'PY'
import json, sys
ours, theirs, look = (r["mean"] for r in json.load(open(sys.argv[1]))["results"])
name, ours_kib, theirs_kib = sys.argv[2], int(sys.argv[3]), int(sys.argv[4])
frame_kib, threads = int(sys.argv[5]) / 1024, int(sys.argv[6])
print(f"{name}: fix {ours:.3f} s, pack {theirs:.3f} s, time ratio {ours / theirs:.3f}; "
      f"the look alone {look:.3f} s, {look / theirs:.3f} of pack; "
      f"peak memory {ours_kib} KiB against {theirs_kib} KiB, ratio {ours_kib / theirs_kib:.3f}, "
      f"{(ours_kib - theirs_kib) / threads / frame_kib:.2f} decoded frames more per thread ({threads})")
PY
}

echo "cores: $(nproc)"
compare bike "$src/tests/data/spins/bike34" "--centre --crop" $((480 * 327 * 3))
mkdir "$dir/large" "$dir/camera"
for f in "$src"/tests/data/spins/bike34/*.jpg; do
  convert "$f" -resize 400% -quality 92 "$dir/large/$(basename "$f")"
done
compare large "$dir/large" "--centre --crop" $((1920 * 1308 * 3))
# 36 frames a turn: the bike's 34 and its first two once more.
for i in $(seq 1 36); do
  f="$src/tests/data/spins/bike34/frame_$(printf %03d $(((i - 1) % 34 + 1))).jpg"
  convert "$f" -resize '3200x3048!' ppm:- | cjpeg -quality 95 >"$dir/camera/frame_$(printf %03d "$i").jpg"
done
compare camera "$dir/camera" "--centre --level" $((3200 * 3048 * 3))
