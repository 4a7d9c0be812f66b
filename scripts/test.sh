#!/usr/bin/env bash
# Installs what is missing, builds, starts a private X display and sound server, runs every
# test through ctest, and stops what it started. Exits with ctest's status.
# Extra arguments go to ctest (for example: -R Pool).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${TAVO_BUILD_DIR:-$root/build}

if [ "$(id -u)" -eq 0 ]; then
    "$root/scripts/install-deps.sh"
else
    "$root/scripts/install-deps.sh" || sudo "$root/scripts/install-deps.sh"
fi
"$root/scripts/build.sh"

source "$root/scripts/test-env.sh"
tavo_start_test_env

echo "test: DISPLAY=$DISPLAY PULSE_SERVER=$PULSE_SERVER"
status=0
(cd "$build" && ctest --output-on-failure --parallel "${TAVO_TEST_JOBS:-$(nproc)}" "$@") || status=$?
exit $status
