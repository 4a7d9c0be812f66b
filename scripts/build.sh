#!/usr/bin/env bash
# Configures and builds the whole tree into build/ (or $TAVO_BUILD_DIR).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${TAVO_BUILD_DIR:-$root/build}

# A fresh clone elsewhere on this machine still hits the cache that earlier builds filled.
export CCACHE_BASEDIR=$root
export CCACHE_NOHASHDIR=true
export CCACHE_SLOPPINESS=${CCACHE_SLOPPINESS:-pch_defines,time_macros,include_file_mtime,include_file_ctime}

if command -v ccache >/dev/null; then ccache --zero-stats >/dev/null; fi
start=$(date +%s)
# TAVO_SANITIZE=address|thread makes (or turns an existing dir into) a sanitizer build.
sanitize=()
if [ -n "${TAVO_SANITIZE:-}" ]; then sanitize=(-DTAVO_SANITIZE="$TAVO_SANITIZE"); fi
if [ ! -f "$build/build.ninja" ] || { [ -n "${TAVO_SANITIZE:-}" ] &&
    ! grep -qx "TAVO_SANITIZE:STRING=$TAVO_SANITIZE" "$build/CMakeCache.txt"; }; then
    cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=${TAVO_BUILD_TYPE:-RelWithDebInfo} "${sanitize[@]}"
fi
# TAVO_BUILD_TARGETS="a b" builds only those targets (and what they need).
targets=()
for t in ${TAVO_BUILD_TARGETS:-}; do targets+=(--target "$t"); done
# The CPU time of every compile and link (user + system of all the build's processes) is what
# a machine with fewer cores pays: on 2 cores a build takes at least half of it in wall time.
times=$(mktemp)
trap 'rm -f "$times"' EXIT
/usr/bin/time -o "$times" -f '%U %S' cmake --build "$build" --parallel "${TAVO_JOBS:-$(nproc)}" "${targets[@]}"
end=$(date +%s)

awk -v wall=$((end - start)) '{ printf "build: %d s wall, %.0f s CPU (user %.0f s, system %.0f s)\n", wall, $1 + $2, $1, $2 }' "$times"
if command -v ccache >/dev/null; then
    ccache --show-stats 2>/dev/null | grep -iE '^\s*(hits|misses|cacheable|direct|preprocessed)' | sed 's/^/ccache: /' || true
fi
