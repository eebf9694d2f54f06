#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test with CTest.
#   tools/test.sh              normal build
#   tools/test.sh --sanitize   the same under address + undefined-behaviour sanitizers
#   tools/test.sh --tsan       the same under the thread sanitizer
set -euo pipefail
cd "$(dirname "$0")/.."
tools/install-deps.sh
dir=build
if [ "${1:-}" = "--sanitize" ]; then
  dir=build-asan
  export LSAN_OPTIONS="suppressions=$PWD/tools/lsan.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
elif [ "${1:-}" = "--tsan" ]; then
  dir=build-tsan
  export TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 suppressions=$PWD/tools/tsan.supp${TSAN_OPTIONS:+ $TSAN_OPTIONS}"
fi
tools/build.sh "$@"
cd "$dir"
ctest --output-on-failure -j "$(nproc)" --timeout 300
