#!/usr/bin/env bash
# Runs clang-tidy with the tree's .clang-tidy over every source of a build
# tree's compile commands (default build/); exit 1 on any finding.
#   scripts/tidy.sh [BUILD_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
dir="${1:-build}"
[[ -f "$dir/compile_commands.json" ]] || { echo "tidy.sh: $dir/compile_commands.json is missing: build first" >&2; exit 2; }
run-clang-tidy -p "$dir" -quiet -j "$(nproc)" "$PWD/(platform|jpeg|img360|publish|retouch|app|tools|tests|bench|fuzz)/"
