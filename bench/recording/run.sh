#!/usr/bin/env bash
# Runs bench_recording on a private Xvfb display and sound server, set up as scripts/test.sh
# does. Usage: bench/recording/run.sh [seconds=60] [type=0]
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${TAVO_BUILD_DIR:-$root/build}
source "$root/scripts/test-env.sh"
tavo_start_test_env

"$build/bin/bench_recording" "$@"
