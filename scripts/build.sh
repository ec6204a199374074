#!/usr/bin/env bash
# Configures (once) and builds one build tree.
#   scripts/build.sh            the program, tools and tests in build/
#   scripts/build.sh sanitize   the same under ASan and UBSan in build/asan/
set -euo pipefail
cd "$(dirname "$0")/.."

case "${1:-}" in
  "") dir=build; flags=() ;;
  sanitize) dir=build/asan; flags=(-DKELVARO_SANITIZE=ON -DKELVARO_WITH_BENCH=OFF -DCMAKE_BUILD_TYPE=Debug) ;;
  *) echo "usage: scripts/build.sh [sanitize]" >&2; exit 2 ;;
esac

if [[ ! -f "$dir/build.ninja" ]]; then
  cmake -S . -B "$dir" -G Ninja "${flags[@]}" >/dev/null
fi
cmake --build "$dir"
