#!/usr/bin/env bash
# Fuzzes the readers of outside bytes with libFuzzer, in a clang build tree of
# its own (build/fuzz), two targets at a time. The targets are the rows of
# fuzz/targets.txt.
#   scripts/fuzz.sh                          every target for 60 seconds
#   scripts/fuzz.sh 3600 fuzz_jpeg_gray      one target for an hour
#   scripts/fuzz.sh merge [target...]        minimise each kept corpus together
#                                            with what the runs found
# A run starts from the kept corpus (fuzz/corpus/<target>/), inputs made fresh
# by fuzz/make_corpora.sh and the kept findings (tests/data/fuzz/<target>/),
# and writes none of them: new inputs go to build/fuzz/corpus/<target>/, which
# grows from one run to the next, failures to build/fuzz/findings/<target>/.
# Exit status 1 when a target failed. Keep each failing input, once fixed, in
# tests/data/fuzz/<target>/. After a long run, merge and commit fuzz/corpus/.
set -euo pipefail
cd "$(dirname "$0")/.."

mode=run
if [[ "${1:-}" == merge ]]; then
  mode=merge
  shift
else
  seconds="${1:-60}"
  shift || true
fi
dir=build/fuzz
kept=fuzz/corpus

declare -A inputs_of dictionary_of
every=()
while read -r target _exercise _sources _libraries inputs dictionary _real; do
  [[ -z "$target" || "$target" == \#* ]] && continue
  every+=("$target")
  inputs_of[$target]="$inputs"
  dictionary_of[$target]="$dictionary"
done <fuzz/targets.txt

targets=("$@")
[[ ${#targets[@]} -eq 0 ]] && targets=("${every[@]}")
for target in "${targets[@]}"; do
  if [[ -z "${inputs_of[$target]:-}" ]]; then
    echo "fuzz.sh: $target is not in fuzz/targets.txt" >&2
    exit 2
  fi
done

# Configured each time, so that a changed table is taken in. The Qt layers are
# left out: the readers among them need no Qt.
CC=clang CXX=clang++ cmake -S . -B "$dir" -G Ninja -DKELVARO_FUZZ=ON -DKELVARO_SANITIZE=ON \
  -DKELVARO_WITH_UI=OFF -DKELVARO_WITH_BENCH=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$dir" --target "${targets[@]}"
mkdir -p "$dir/findings"
[[ $mode == run ]] && fuzz/make_corpora.sh "$dir/inputs"

common=(-max_len=65536 -timeout=10 -rss_limit_mb=2048)
export ASAN_OPTIONS="detect_leaks=1:allocator_may_return_null=1"

run_one() {
  local target="$1"
  local args=("${common[@]}" -max_total_time="$seconds" -print_final_stats=1 -artifact_prefix="$dir/findings/$target/")
  [[ "${dictionary_of[$target]}" != - ]] && args+=(-dict="fuzz/${dictionary_of[$target]}")
  mkdir -p "$dir/corpus/$target" "$dir/findings/$target"
  # Only the first folder is written to.
  local from=("$kept/$target" "$dir/inputs/${inputs_of[$target]}" "tests/data/fuzz/$target")
  local folders=()
  for f in "${from[@]}"; do [[ -d "$f" ]] && folders+=("$f"); done
  "$dir/bin/$target" "${args[@]}" "$dir/corpus/$target" "${folders[@]}" >"$dir/findings/$target.log" 2>&1
}

# The smallest set of inputs that covers what the kept corpus and the runs'
# finds cover together replaces the kept corpus (when the merge succeeded).
merge_one() {
  local target="$1"
  local merged="$dir/merged/$target"
  rm -rf "$merged"
  mkdir -p "$merged" "$kept/$target" "$dir/corpus/$target"
  if "$dir/bin/$target" "${common[@]}" -merge=1 "$merged" "$kept/$target" "$dir/corpus/$target" \
       >"$dir/findings/$target.merge.log" 2>&1; then
    find "$kept/$target" -type f -delete
    cp -r "$merged/." "$kept/$target/"
  else
    echo "MERGE FAILED" >>"$dir/findings/$target.merge.log"
  fi
}

# Two targets at a time.
pids=()
for target in "${targets[@]}"; do
  "${mode}_one" "$target" & pids+=($!)
  if [[ ${#pids[@]} -ge 2 ]]; then
    wait "${pids[0]}" || true
    pids=("${pids[@]:1}")
  fi
done
wait || true

status=0
if [[ $mode == merge ]]; then
  printf '%-22s %8s %8s  %s\n' target inputs size result
  for target in "${targets[@]}"; do
    log="$dir/findings/$target.merge.log"
    result=merged
    if grep -q '^MERGE FAILED' "$log"; then
      result="FAILED, see $log"
      status=1
    fi
    printf '%-22s %8s %8s  %s\n' "$target" "$(find "$kept/$target" -type f | wc -l)" \
      "$(du -sh "$kept/$target" | cut -f1)" "$result"
  done
  exit $status
fi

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
