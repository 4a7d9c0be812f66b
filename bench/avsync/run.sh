#!/usr/bin/env bash
# Runs bench_avsync on a private Xvfb display and sound server, set up as scripts/test.sh
# does. Usage: bench/avsync/run.sh [seconds per phase=20] [still|moving]
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${TAVO_BUILD_DIR:-$root/build}
source "$root/scripts/test-env.sh"
tavo_start_test_env

"$build/bin/bench_avsync" "$@"
