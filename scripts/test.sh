#!/usr/bin/env bash
# Installs what is missing, builds, starts a private X display and sound server, runs every
# test through ctest, and stops what it started. Exits with ctest's status.
# Extra arguments go to ctest (for example: -R Pool).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
# TAVO_SANITIZE=address (AddressSanitizer + UBSan) or thread runs the suite on a sanitizer build,
# in build-asan or build-tsan unless TAVO_BUILD_DIR names another.
case "${TAVO_SANITIZE:-}" in
    "") build=${TAVO_BUILD_DIR:-$root/build} ;;
    address) build=${TAVO_BUILD_DIR:-$root/build-asan} ;;
    thread) build=${TAVO_BUILD_DIR:-$root/build-tsan} ;;
    *) echo "test: TAVO_SANITIZE must be address, thread or empty" >&2; exit 2 ;;
esac
export TAVO_BUILD_DIR=$build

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
# One test more than cores: the tests spend about 40 % of their time waiting (displays, sound
# clocks, servers); on two cores three at a time took 760 s where two took 923 s.
jobs=${TAVO_TEST_JOBS:-$(($(nproc) + 1))}
(cd "$build" && ctest --output-on-failure --parallel "$jobs" "$@") || status=$?
exit $status
