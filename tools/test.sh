#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test with CTest.
#   tools/test.sh              normal build
#   tools/test.sh --sanitize   the same under address + undefined-behaviour sanitizers
set -euo pipefail
cd "$(dirname "$0")/.."
tools/install-deps.sh
dir=build
if [ "${1:-}" = "--sanitize" ]; then
  dir=build-asan
  # Full stacks, so the suppressions can see past OpenSSL's own frames.
  export ASAN_OPTIONS="fast_unwind_on_malloc=0${ASAN_OPTIONS:+:$ASAN_OPTIONS}"
  export LSAN_OPTIONS="suppressions=$PWD/tools/lsan.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
fi
tools/build.sh "$@"
cd "$dir"
ctest --output-on-failure -j "$(nproc)" --timeout 300
