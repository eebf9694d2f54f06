#!/usr/bin/env bash
# Installs what is missing, builds the application and runs it with the given arguments.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/install-deps.sh
tools/build.sh -- vxsmart
exec build/app/vxsmart/vxsmart "$@"
