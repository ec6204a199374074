#!/usr/bin/env bash
# Fuzzes every reader of outside bytes with libFuzzer, in a clang build tree of
# its own (build/fuzz), two targets at a time.
#   scripts/fuzz.sh                  every target for 60 seconds
#   scripts/fuzz.sh 3600 fuzz_jpeg   one target for an hour
# What a target finds goes to build/fuzz/findings/<target>/; its inputs grow in
# build/fuzz/corpus/<target>/ from one run to the next. Exit status 1 when a
# target failed. Keep each finding, once fixed, in tests/data/fuzz/<target>/.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds="${1:-60}"
shift || true
dir=build/fuzz

# Configured each time, so that readers which have appeared since are taken
# in. The Qt layers are left out: the readers among them need no Qt.
CC=clang CXX=clang++ cmake -S . -B "$dir" -G Ninja -DKELVARO_FUZZ=ON -DKELVARO_SANITIZE=ON \
  -DKELVARO_WITH_UI=OFF -DKELVARO_WITH_BENCH=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$dir" --target fuzzers

targets=("$@")
if [[ ${#targets[@]} -eq 0 ]]; then
  mapfile -t targets < <(cd "$dir/bin" && ls fuzz_* 2>/dev/null)
fi

fuzz/make_corpora.sh "$dir/inputs"

# The starting inputs and the dictionary of each target.
inputs_of() {
  case "$1" in
    fuzz_bitmap) echo bmp ;;
    fuzz_store) echo container ;;
    fuzz_cursor) echo cursor ;;
    fuzz_shape) echo shape ;;
    *) echo jpeg ;;
  esac
}

run_one() {
  local target="$1"
  local kind; kind="$(inputs_of "$target")"
  local args=(-max_total_time="$seconds" -max_len=65536 -timeout=10 -rss_limit_mb=2048 -print_final_stats=1
              -artifact_prefix="$dir/findings/$target/")
  [[ "$kind" == jpeg || "$kind" == container ]] && args+=(-dict=fuzz/jpeg.dict)
  mkdir -p "$dir/corpus/$target" "$dir/findings/$target"
  # The regression inputs start every run too.
  local known=()
  [[ -d "tests/data/fuzz/$target" ]] && known=("tests/data/fuzz/$target")
  ASAN_OPTIONS="detect_leaks=1:allocator_may_return_null=1" \
    "$dir/bin/$target" "${args[@]}" "$dir/corpus/$target" "$dir/inputs/$kind" "${known[@]}" \
    >"$dir/findings/$target.log" 2>&1
}

status=0
pids=()
names=()
for target in "${targets[@]}"; do
  run_one "$target" & pids+=($!); names+=("$target")
  if [[ ${#pids[@]} -ge 2 ]]; then
    wait "${pids[0]}" || true
    pids=("${pids[@]:1}")
  fi
done
wait || true

printf '%-22s %12s %10s  %s\n' target executions exec/s result
for target in "${targets[@]}"; do
  log="$dir/findings/$target.log"
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  speed=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log" | tail -1)
  if grep -q '^Done [0-9]* runs' "$log" && ! grep -q '^==[0-9]*==ERROR\|^SUMMARY' "$log"; then
    result=clean
  else
    result="FAILED, see $log"
    status=1
  fi
  printf '%-22s %12s %10s  %s\n' "$target" "${runs:-?}" "${speed:-?}" "$result"
done
exit $status
