#!/usr/bin/env bash
# Whole-process loads against a plain one-thread libjpeg-turbo decode of the
# same frames (bench_plain_decode: full size, one reused buffer), made from the
# photographed spin tests/data/spins/bike34 (its 34 frames and the first two
# again: 36) scaled by ImageMagick and encoded by cjpeg at quality 90:
#   800 x 762 natural          progressive, k360 verify
#   3200 x 3048 natural        baseline, k360 verify
#   3200 x 3048 fitted         k360 verify --fit 1920x1080
#   3200 x 3048 fitted         k360 verify --fit 640x480
# Each load on one core (the first CPU the shell may use: CPU seconds, user +
# system, against the plain decode's on the same core) and on the first 1, 2,
# 4, 8 ... CPUs, the last being all of them (wall seconds against the plain
# decode's wall). Runs are interleaved, round after round, and each figure is
# the median of its rounds; each run is measured by the kernel's account of
# the child (wait4), to the microsecond. The load average before and after
# says how busy the machine was, and the start of k360 alone (--help) what of
# each figure is the process starting rather than loading.
#   bench/img360/load_table.sh [build-dir]
#   ROUNDS=9 CPUS="1 2 4 8 15" bench/img360/load_table.sh build
set -euo pipefail
bin="$(cd "${1:-build}/bin" && pwd)"
here="$(cd "$(dirname "$0")/../.." && pwd)"
dir="$(mktemp -d)"
trap 'rm -rf "$dir"' EXIT

frames=("$here"/tests/data/spins/bike34/*.jpg)
frames+=("${frames[0]}" "${frames[1]}")
# spin NAME WIDTH HEIGHT [CJPEG-OPTIONS]
spin() {
  mkdir "$dir/$1"
  for i in "${!frames[@]}"; do
    convert "${frames[$i]}" -resize "$2x$3!" ppm:- | cjpeg -quality 90 ${4:-} >"$(printf '%s/%s/frame_%03d.jpg' "$dir" "$1" "$i")"
  done
  "$bin/k360" pack -o "$dir/$1.360" "$dir/$1" >/dev/null
}
spin spin800 800 762 -progressive
spin camera 3200 3048
python3 "$here/bench/img360/load_table.py" "$bin" "$dir"
