#!/usr/bin/env bash
# What CI costs: a clean clone of HEAD built and tested as .ci/run does.
#   tools/ci-cost.sh            cold: no compile cache, pinned to 2 cores
#   tools/ci-cost.sh --warm     the same twice in two clones with the compile
#                               cache on: the second shows what a warm cache
#                               leaves to do
#   tools/ci-cost.sh --cores N  pin to N cores instead of 2 (0: no pinning)
#   tools/ci-cost.sh --cpus L   pin to the CPUs of list L (taskset -c), so
#                               two measurements can run side by side
# Prints the CPU minutes (user + system), the wall minutes and the tree's
# lines of C++ beside them, so the cost per thousand lines can be followed.
set -euo pipefail
cd "$(dirname "$0")/.."
source_dir=$PWD
warm=0
cores=2
cpus=""
while [ $# -gt 0 ]; do
  case "$1" in
    --warm) warm=1 ;;
    --cores) shift; cores=$1 ;;
    --cpus) shift; cpus=$1 ;;
    *) echo "unknown option $1" >&2; exit 2 ;;
  esac
  shift
done

pin=()
if [ -n "$cpus" ]; then
  pin=(taskset -c "$cpus")
  cores=$(taskset -c "$cpus" nproc)
elif [ "$cores" -gt 0 ]; then
  pin=(taskset -c "0-$((cores - 1))")
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# One clean clone through .ci/run; prints "<cpu seconds> <wall seconds>".
run_clone() {
  local dir=$1
  git clone -q "$source_dir" "$dir"
  /usr/bin/time -f "%U %S %e" -o "$work/time" "${pin[@]}" bash "$dir/.ci/run" > "$dir.log" 2>&1 || {
    echo "the run in $dir failed; its output:" >&2
    tail -n 40 "$dir.log" >&2
    exit 1
  }
  awk '{ printf "%.0f %.0f\n", $1 + $2, $3 }' "$work/time"
}

lines=$(git ls-files '*.cpp' '*.h' '*.cc' '*.hpp' | xargs cat | wc -l)
report() {
  local label=$1 cpu=$2 wall=$3
  awk -v l="$label" -v c="$cpu" -v w="$wall" -v n="$lines" 'BEGIN {
    printf "%-28s %6.1f CPU-min  %6.1f wall-min  %7d lines of C++  %5.2f CPU-min per 1000 lines\n",
           l, c / 60, w / 60, n, c / 60 / (n / 1000) }'
}

if [ "$warm" -eq 0 ]; then
  result=$(CCACHE_DISABLE=1 run_clone "$work/clone")
  if [ "$cores" -gt 0 ]; then label="cold, $cores cores"; else label="cold, all cores"; fi
  report "$label" $result
else
  export CCACHE_DIR="$work/ccache"
  result=$(run_clone "$work/first")
  report "first clone, empty cache" $result
  result=$(run_clone "$work/second")
  report "second clone, warm cache" $result
fi
