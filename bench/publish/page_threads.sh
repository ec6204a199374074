#!/usr/bin/env bash
# k360 export to a web page on 1, 2, 4 and every usable CPU (taskset), each
# against the one-CPU run in the same hyperfine command: 36 camera frames
# (3200 x 3048, cjpeg quality 90) fitted to the page's 1600 px, with and
# without --zoom. Prints per set each run's mean, its time ratio to one CPU
# and its peak memory (GNU time's maximum resident set) against one CPU's.
# A second build folder, when given, is measured the same way beside the
# first (the export before a change against after it).
#   bench/publish/page_threads.sh [build-dir [before-build-dir]]
set -euo pipefail
bin="$(cd "${1:-build}/bin" && pwd)"
before="${2:+$(cd "$2/bin" && pwd)}"
dir="$(mktemp -d)"
trap 'rm -rf "$dir"' EXIT

usable=$(python3 -c 'import os; print(",".join(map(str, sorted(os.sched_getaffinity(0)))))')
count=$(python3 -c 'import os; print(len(os.sched_getaffinity(0)))')
cpus() { python3 -c "import sys; print(','.join(sys.argv[1].split(',')[:int(sys.argv[2])]))" "$usable" "$1"; }
threads=(1)
for n in 2 4 "$count"; do
  if ((n <= count)) && [[ " ${threads[*]} " != *" $n "* ]]; then threads+=("$n"); fi
done

peak() { /usr/bin/time -f %M "$@" 2>&1 >/dev/null | tail -1; }

measure() { # label k360 options...
  local label=$1 k360=$2
  shift 2
  local commands=()
  for n in "${threads[@]}"; do
    commands+=("taskset -c $(cpus "$n") $k360 export -o $dir/page.$n $* $dir/camera.360")
  done
  hyperfine --warmup 1 --runs "${RUNS:-5}" --export-json "$dir/times.json" "${commands[@]}" >&2
  local memory=()
  for n in "${threads[@]}"; do
    memory+=("$(peak taskset -c "$(cpus "$n")" "$k360" export -o "$dir/page.$n" "$@" "$dir/camera.360")")
  done
  python3 - "$dir/times.json" "$label" "${threads[*]}" "${memory[*]}" <<'PY'
import json, sys
means = [r["mean"] for r in json.load(open(sys.argv[1]))["results"]]
label, threads, memory = sys.argv[2], sys.argv[3].split(), [int(m) for m in sys.argv[4].split()]
for n, mean, kib in zip(threads, means, memory):
    print(f"{label}, {n} CPU{'s' if n != '1' else ''}: {mean:.3f} s, time ratio {mean / means[0]:.3f}; "
          f"peak {kib} KiB, ratio {kib / memory[0]:.3f}")
PY
}

echo "cores usable: $count"
"$bin/bench_make_container" "$dir/camera.360" 36 3200 3048 90
for build in "$bin" ${before:+"$before"}; do
  label=$([[ "$build" == "$bin" ]] && echo "page" || echo "page before")
  measure "$label" "$build/k360"
  measure "$label --zoom" "$build/k360" --zoom
done
