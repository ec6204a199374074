#!/usr/bin/env bash
# Peak memory of the whole program showing 36 camera frames (3200 x 3048) in
# the stage, full screen on a 1920 x 1080 screen at 100 %, after one full turn
# by the keyboard (every frame's region decoded sharp), against what it may
# take: the frames held fitted to the screen, the region cache's budget and
# 80 MB besides.
#   bench/app/stage_memory.sh [build-dir]
set -euo pipefail
build="$(cd "${1:-build}" && pwd)"
dir="$(mktemp -d)"
trap 'rm -rf "$dir"' EXIT
"$build/bin/bench_make_container" "$dir/camera.360" 36 3200 3048 90

cat >"$dir/turn.sh" <<'TURN'
#!/usr/bin/env bash
set -euo pipefail
"$1" --fullscreen --zoom 1 "$2" &
program=$!
until xdotool search --name 'camera.360' >/dev/null 2>&1; do sleep 0.2; done
sleep 3
for _ in $(seq 36); do xdotool key Right; sleep 0.6; done
sleep 2
sed -n 's/^VmHWM:\s*//p' "/proc/$program/status"
kill "$program"
wait "$program" 2>/dev/null || true
TURN
chmod +x "$dir/turn.sh"
peak=$(KELVARO_XVFB_SCREEN=1920x1080x24 "$build/../tests/e2e/xvfb.sh" "$dir/turn.sh" "$build/bin/kelvaro360" \
  "$dir/camera.360")
# 36 frames fitted to 1920 x 1080: 1134 x 1080 at 24 bits, rows padded to 4 bytes, and 54 bytes of headers.
fitted=$((36 * (54 + (1134 * 3 + 3) / 4 * 4 * 1080)))
budget=$((256 * 1024 * 1024))
allowed=$((fitted + budget + 80 * 1024 * 1024))
echo "peak resident: $peak"
echo "fitted frames $((fitted / 1048576)) MiB + cache budget 256 MiB + 80 MiB = $((allowed / 1048576)) MiB allowed"
