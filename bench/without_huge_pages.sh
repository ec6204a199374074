#!/usr/bin/env bash
# Runs a command, and everything it starts, with transparent huge pages turned
# off for it alone (prctl PR_SET_THP_DISABLE), whatever the system setting:
# for measuring that a figure does not depend on huge pages.
#   bench/without_huge_pages.sh build/bin/bench_img360 --benchmark_filter=Store
set -euo pipefail
exec python3 -c '
import ctypes, os, sys
PR_SET_THP_DISABLE = 41
if ctypes.CDLL(None, use_errno=True).prctl(PR_SET_THP_DISABLE, 1, 0, 0, 0) != 0:
    sys.exit("cannot turn huge pages off: " + os.strerror(ctypes.get_errno()))
os.execvp(sys.argv[1], sys.argv[1:])
' "$@"
