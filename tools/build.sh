#!/usr/bin/env bash
# Configures and builds the project.
#   tools/build.sh              release-with-debug-info build in build/
#   tools/build.sh --sanitize   address + undefined-behaviour build in build-asan/
#   tools/build.sh --tsan       thread-sanitizer build in build-tsan/
#   tools/build.sh --fuzz       clang libFuzzer build of fuzz/ in build-fuzz/
# Arguments after "--" name the targets to build (default: everything).
set -euo pipefail
cd "$(dirname "$0")/.."

dir=build
# clang compiles this tree in about three quarters of g++'s CPU time; the
# sanitizer builds stay with the system's g++, so both compilers' warnings
# are kept clean.
compiler=(-DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++)
cmake_args=()
while [ $# -gt 0 ]; do
  case "$1" in
    --sanitize) dir=build-asan; compiler=(); cmake_args+=(-DVX_SANITIZE=ON -DVX_BUILD_BENCH=OFF) ;;
    --tsan) dir=build-tsan; compiler=(); cmake_args+=(-DVX_TSAN=ON -DVX_BUILD_BENCH=OFF) ;;
    --fuzz) dir=build-fuzz; cmake_args+=(-DVX_LIBFUZZER=ON -DVX_BUILD_TESTS=OFF -DVX_BUILD_BENCH=OFF) ;;
    --) shift; break ;;
    *) echo "unknown option $1" >&2; exit 2 ;;
  esac
  shift
done

if [ ! -f "$dir/build.ninja" ]; then
  cmake -S . -B "$dir" -G Ninja "${compiler[@]}" "${cmake_args[@]}"
fi
jobs=$(nproc)
if [ $# -gt 0 ]; then
  cmake --build "$dir" -j "$jobs" --target "$@"
else
  cmake --build "$dir" -j "$jobs"
fi
