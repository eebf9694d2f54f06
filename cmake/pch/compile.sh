#!/usr/bin/env bash
# Compiler launcher of a precompiled header: runs the compile command given
# as arguments, then writes <output>.sum beside the header it made, the
# checksum of the contents of every file the header was made from (its
# dependency file lists them), with the source root left out of their
# names, so that the same tree in any folder gives the same sum.
# VX_SOURCE_ROOT names the root.
set -euo pipefail
"$@"
out=""
deps=""
while [ $# -gt 0 ]; do
  case "$1" in
    -o) out=$2; shift ;;
    -MF) deps=$2; shift ;;
  esac
  shift
done
mapfile -t files < <(sed -e 's/\\$//' -e '1s/^[^:]*://' "$deps" | tr -s ' \t' '\n' | sed '/^$/d')
sha256sum -- "${files[@]}" | sed "s|  $VX_SOURCE_ROOT/|  |" | sha256sum | cut -d' ' -f1 > "$out.sum.tmp"
mv "$out.sum.tmp" "$out.sum"
