#!/usr/bin/env bash
# Sets everything up, builds the programs, the bundled sample and what
# installing them takes (only those: scripts/test.sh builds everything), and
# starts the viewer on the sample.
set -euo pipefail
cd "$(dirname "$0")/.."

./scripts/setup.sh
./scripts/build.sh program

if [[ -z "${DISPLAY:-}" && -z "${WAYLAND_DISPLAY:-}" ]]; then
  echo "run: no display; start it from a desktop session, or under xvfb-run." >&2
  exit 1
fi
exec build/bin/kelvaro360
