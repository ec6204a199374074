#!/usr/bin/env bash
# k360 fix --centre --crop against k360 pack --quality 92 of the same frames:
# both decode each frame and encode it once at that quality; fix decodes each
# twice (once to find the object, once to correct it) and moves and cuts it.
# On the bike spin (34 photographs, 480 x 327) and on the same frames enlarged
# four times by ImageMagick (1920 x 1308). Prints per set the time ratio
# (hyperfine means) and the peak memory ratio (GNU time's maximum resident set).
#   bench/retouch/fix_vs_pack.sh [build-dir]
set -euo pipefail
bin="$(cd "${1:-build}/bin" && pwd)"
src="$(cd "$(dirname "$0")/../.." && pwd)"
dir="$(mktemp -d)"
trap 'rm -rf "$dir"' EXIT

peak() { /usr/bin/time -f %M "$@" 2>&1 >/dev/null | tail -1; }

compare() { # name folder
  local name=$1 frames=$2
  local ours="$bin/k360 fix --centre --crop -o $dir/$name.fixed.360 $frames"
  local theirs="$bin/k360 pack --quality 92 -o $dir/$name.packed.360 $frames"
  hyperfine --warmup 1 --runs "${RUNS:-5}" --export-json "$dir/$name.json" "$ours" "$theirs" >&2
  python3 - "$dir/$name.json" "$name" "$(peak $ours)" "$(peak $theirs)" <<'PY'
import json, sys
ours, theirs = (r["mean"] for r in json.load(open(sys.argv[1]))["results"])
name, ours_kib, theirs_kib = sys.argv[2], int(sys.argv[3]), int(sys.argv[4])
print(f"{name}: fix {ours:.3f} s, pack {theirs:.3f} s, time ratio {ours / theirs:.3f}; "
      f"peak memory {ours_kib} KiB against {theirs_kib} KiB, ratio {ours_kib / theirs_kib:.3f}")
PY
}

echo "cores: $(nproc)"
compare bike "$src/tests/data/spins/bike34"
mkdir "$dir/large"
for f in "$src"/tests/data/spins/bike34/*.jpg; do
  convert "$f" -resize 400% -quality 92 "$dir/large/$(basename "$f")"
done
compare large "$dir/large"
