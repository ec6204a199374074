#!/usr/bin/env bash
# Sets everything up, builds, and runs the whole test suite: every test in the
# ordinary build, the unit tests again under ASan and UBSan, the frame store's
# tests under ThreadSanitizer (its loads run on worker threads), and then a
# bounded fuzz run of every reader (KELVARO_FUZZ_SECONDS per target, 60 by
# default).
set -euo pipefail
cd "$(dirname "$0")/.."

./scripts/setup.sh
./scripts/build.sh
./scripts/build.sh sanitize
./scripts/build.sh thread

export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:strict_string_checks=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp:print_suppressions=0"

status=0
echo "== sanitized unit tests (build/asan)"
(cd build/asan && ctest --output-on-failure -L unit -j"$(nproc)") || status=1
echo "== the frame store's tests under ThreadSanitizer (build/tsan)"
TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1" build/tsan/bin/test_img360 --gtest_brief=1 || status=1
echo "== all tests (build)"
(cd build && ctest --output-on-failure -j"$(nproc)") || status=1
echo "== bounded fuzz run (build/fuzz)"
./scripts/fuzz.sh "${KELVARO_FUZZ_SECONDS:-60}" || status=1
exit $status
