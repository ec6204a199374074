#!/usr/bin/env bash
# Whole process on 36 camera frames (3200 x 3048, cjpeg quality 90):
# `k360 verify --fit 640x480` against a plain one-thread libjpeg-turbo decode
# of the same container (bench_plain_decode), and the peak resident memory of
# the k360 process against the fitted frames it holds.
#   bench/img360/fit_process.sh [build-dir]
set -euo pipefail
bin="${1:-build}/bin"
dir="$(mktemp -d)"
trap 'rm -rf "$dir"' EXIT

"$bin/bench_make_container" "$dir/camera.360" 36 3200 3048 90
echo "cores: $(nproc); transparent huge pages: $(cat /sys/kernel/mm/transparent_hugepage/enabled 2>/dev/null || echo unknown)"
hyperfine --warmup 1 --runs "${RUNS:-5}" --export-json "$dir/times.json" \
  "$bin/k360 verify --fit 640x480 $dir/camera.360" "$bin/bench_plain_decode $dir/camera.360" >&2
python3 - "$dir/times.json" <<'PY'
import json, sys
fit, plain = (r["mean"] for r in json.load(open(sys.argv[1]))["results"])
print(f"k360 verify --fit 640x480: {fit:.3f} s; plain decode: {plain:.3f} s; ratio {fit / plain:.3f} (target 0.30)")
PY
# Each fitted frame (504 x 480) is held as a 24-bit BMP image: 54 bytes of headers and 480 rows of 1512 bytes.
fitted=$((36 * (54 + 1512 * 480)))
/usr/bin/time -v "$bin/k360" verify --fit 640x480 "$dir/camera.360" > /dev/null 2> "$dir/time.txt"
peak=$(sed -n 's/.*Maximum resident set size (kbytes): //p' "$dir/time.txt")
echo "peak resident $peak kB; fitted frames $((fitted / 1024)) kB + 60 MB = $((fitted / 1024 + 61440)) kB (target)"
