#!/usr/bin/env bash
# Runs each test program whole, in one process, as a developer runs it by hand: ctest runs every
# case in a process of its own, which hides a case that leaves something behind for the next
# one (a connection or timer into a finished test's frame, a window, a thread). One program at
# a time, in its build folder, inside the private test environment; prints each result and
# exits non-zero when any program failed.
# Usage: scripts/test-whole.sh [regex]   (only the programs whose name matches)
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${TAVO_BUILD_DIR:-$root/build}
filter=${1:-.}

source "$root/scripts/test-env.sh"
tavo_start_test_env || exit 1

# Each program and the folder ctest runs it in, from the files the test discovery writes.
mapfile -t programs < <(find "$build" -name '*_include.cmake' -exec sh -c \
    'sed -nE "s/^ *TEST_(EXECUTABLE|WORKING_DIR) \[==\[(.*)\]==\]\$/\2/p" "$1" | paste -sd "|"' _ {} \; | sort -u)
if [ "${#programs[@]}" -eq 0 ]; then
    echo "test-whole: no test programs under $build (build first)" >&2
    exit 2
fi

logs=$build/test-whole
mkdir -p "$logs"
failed=()
for entry in "${programs[@]}"; do
    program=${entry%%|*}
    name=$(basename "$program")
    [[ $name =~ $filter ]] || continue
    start=$(date +%s)
    (cd "${entry#*|}" && "$program") >"$logs/$name.log" 2>&1
    status=$?
    printf '%-45s %s %4d s\n' "$name" "$([ $status -eq 0 ] && echo ok || echo "FAILED($status)")" \
        $(($(date +%s) - start))
    [ $status -eq 0 ] || failed+=("$name")
done
if [ "${#failed[@]}" -gt 0 ]; then
    echo "test-whole: failed: ${failed[*]} (logs in $logs)"
    exit 1
fi
