#!/usr/bin/env bash
# Configures (once) and builds one build tree.
#   scripts/build.sh            the program, tools and tests in build/
#   scripts/build.sh program    only the programs, the bundled sample and what installing takes, in build/
#   scripts/build.sh sanitize   the same under ASan and UBSan in build/asan/
#   scripts/build.sh thread     the frame store's tests under ThreadSanitizer in build/tsan/
set -euo pipefail
cd "$(dirname "$0")/.."

targets=()
case "${1:-}" in
  "") dir=build; flags=() ;;
  program) dir=build; flags=(); targets=(--target installable) ;;
  sanitize) dir=build/asan; flags=(-DKELVARO_SANITIZE=ON -DKELVARO_WITH_BENCH=OFF -DCMAKE_BUILD_TYPE=Debug) ;;
  thread) dir=build/tsan; targets=(--target test_img360)
    flags=(-DKELVARO_SANITIZE_THREAD=ON -DKELVARO_WITH_UI=OFF -DKELVARO_WITH_BENCH=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo) ;;
  *) echo "usage: scripts/build.sh [program | sanitize | thread]" >&2; exit 2 ;;
esac

if [[ ! -f "$dir/build.ninja" ]]; then
  cmake -S . -B "$dir" -G Ninja "${flags[@]}" >/dev/null
fi
cmake --build "$dir" "${targets[@]}"
