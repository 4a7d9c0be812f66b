#!/usr/bin/env bash
# Runs bench_recording on a private Xvfb display and sound server, set up as scripts/test.sh
# does. Usage: bench/recording/run.sh [seconds=60] [type=0]
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${TAVO_BUILD_DIR:-$root/build}
work=$(mktemp -d /tmp/tavo-bench.XXXXXX)
pids=()
cleanup() {
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
    rm -rf "$work"
}
trap cleanup EXIT

exec 3>"$work/display"
Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
pids+=($!)
exec 3>&-
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
export DISPLAY=:$(head -n1 "$work/display")

export XDG_RUNTIME_DIR=$work/runtime
export PULSE_RUNTIME_PATH=$work/runtime/pulse
export PULSE_STATE_PATH=$work/pulse-state
mkdir -p "$PULSE_RUNTIME_PATH" "$PULSE_STATE_PATH"
chmod 700 "$XDG_RUNTIME_DIR"
export PULSE_SERVER=unix:$PULSE_RUNTIME_PATH/native
pulseaudio -n --daemonize=no --exit-idle-time=-1 --disallow-exit --use-pid-file=no \
    --load="module-native-protocol-unix auth-anonymous=1 socket=$PULSE_RUNTIME_PATH/native" \
    --load="module-null-sink sink_name=tavo_null" \
    --load="module-sine-source source_name=tavo_sine frequency=440" >"$work/pulse.log" 2>&1 &
pids+=($!)
for _ in $(seq 100); do pactl info >/dev/null 2>&1 && break; sleep 0.1; done
pactl set-default-sink tavo_null
pactl set-default-source tavo_sine

"$build/bin/bench_recording" "$@"
