#!/usr/bin/env bash
# Whole process: the photographed spin as a folder of JPEG files against the
# same frames packed in a .360 (`k360 verify DIR` vs `k360 verify FILE.360`),
# time and peak resident memory; then a folder holding a JPEG whose header
# declares 60000 x 60000 pixels, refused from its header.
#   bench/img360/folder_process.sh [build-dir]
set -euo pipefail
bin="${1:-build}/bin"
here="$(cd "$(dirname "$0")/../.." && pwd)"
dir="$(mktemp -d)"
trap 'rm -rf "$dir"' EXIT

cp -r "$here/tests/data/spins/bike34" "$dir/folder"
"$bin/k360" pack -o "$dir/spin.360" "$dir/folder" > /dev/null
echo "cores: $(nproc); $(ls "$dir/folder" | wc -l) frames"
hyperfine --warmup 2 --runs "${RUNS:-20}" --export-json "$dir/times.json" \
  "$bin/k360 verify $dir/folder" "$bin/k360 verify $dir/spin.360" >&2
python3 - "$dir/times.json" <<'PY'
import json, sys
folder, container = (r["median"] for r in json.load(open(sys.argv[1]))["results"])
print(f"k360 verify DIR: {folder * 1000:.1f} ms; FILE.360: {container * 1000:.1f} ms; ratio {folder / container:.3f} (target 1.05)")
PY
peak() {
  /usr/bin/time -v "$bin/k360" verify "$1" > /dev/null 2> "$dir/time.txt" || true
  sed -n 's/.*Maximum resident set size (kbytes): //p' "$dir/time.txt"
}
echo "peak resident: folder $(peak "$dir/folder") kB, container $(peak "$dir/spin.360") kB"

# The first frame with its start-of-frame fields saying 60000 x 60000.
mkdir "$dir/huge"
python3 - "$dir/folder/frame_001.jpg" "$dir/huge/frame_001.jpg" <<'PY'
import sys
data = bytearray(open(sys.argv[1], "rb").read())
i = 2
while data[i + 1] not in (0xC0, 0xC1, 0xC2):
    i += 2 + int.from_bytes(data[i + 2:i + 4], "big")
data[i + 5:i + 9] = (60000).to_bytes(2, "big") * 2
open(sys.argv[2], "wb").write(data)
PY
start=$(date +%s.%N)
status=0
/usr/bin/time -v "$bin/k360" verify "$dir/huge" > /dev/null 2> "$dir/time.txt" || status=$?
end=$(date +%s.%N)
grep '^k360' "$dir/time.txt" || true
echo "60000 x 60000 header: exit $status in $(python3 -c "print(f'{$end - $start:.3f}')") s," \
  "peak resident $(sed -n 's/.*Maximum resident set size (kbytes): //p' "$dir/time.txt") kB (targets 1 s, 61440 kB)"
