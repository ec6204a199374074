#!/usr/bin/env bash
# Formats every C++ source of the tree with its .clang-format.
#   scripts/format.sh          rewrites the files that differ
#   scripts/format.sh --check  changes nothing; lists them and exits 1
set -euo pipefail
cd "$(dirname "$0")/.."
mapfile -t files < <(git ls-files -- '*.cpp' '*.h')
if [[ "${1:-}" == --check ]]; then
  unformatted=()
  for f in "${files[@]}"; do
    clang-format --dry-run --Werror "$f" >/dev/null 2>&1 || unformatted+=("$f")
  done
  [[ ${#unformatted[@]} -eq 0 ]] && exit 0
  printf 'not formatted (scripts/format.sh rewrites them):\n' >&2
  printf '  %s\n' "${unformatted[@]}" >&2
  exit 1
fi
clang-format -i "${files[@]}"
