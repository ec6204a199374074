#!/usr/bin/env bash
# Peak memory of `k360 verify` on a 36-frame 640 x 480 container and on an
# 8-byte container that claims 2^29 - 1 frames.
#   bench/img360/verify_memory.sh [build-dir]
set -euo pipefail
bin="${1:-build}/bin"
dir="$(mktemp -d)"
trap 'rm -rf "$dir"' EXIT

"$bin/bench_make_container" "$dir/36x640x480.360" 36 640 480
printf '\xff\xff\xff\x1f\x00\x00\x00\x00' > "$dir/huge-count.360"

# Each frame is held as a 24-bit BMP image: 54 bytes of headers and 480 rows of 1920 bytes.
echo "frames' BMP images: $((36 * (54 + 1920 * 480))) bytes"
for container in 36x640x480.360 huge-count.360; do
  status=0
  /usr/bin/time -v "$bin/k360" verify "$dir/$container" > /dev/null 2> "$dir/time.txt" || status=$?
  peak=$(sed -n 's/.*Maximum resident set size (kbytes): //p' "$dir/time.txt")
  echo "$container: exit $status, peak resident $peak kB"
done
