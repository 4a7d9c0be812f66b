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

work=$(mktemp -d /tmp/tavo-test.XXXXXX)
pids=()
cleanup() {
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
    rm -rf "$work"
}
trap cleanup EXIT

# Fonts: the interface asks for "Microsoft YaHei".
cat > "$work/fonts.conf" <<CONF
<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "fonts.dtd">
<fontconfig>
  <include ignore_missing="yes">/etc/fonts/fonts.conf</include>
  <include>$root/resources/fonts/60-tavo-yahei.conf</include>
</fontconfig>
CONF
export FONTCONFIG_FILE=$work/fonts.conf

# X display on a free number, with a compositing manager for translucent windows.
exec 3>"$work/display"
Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp +extension GLX +extension RANDR \
    >"$work/xvfb.log" 2>&1 &
pids+=($!)
exec 3>&-
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || { echo "test: Xvfb did not start" >&2; cat "$work/xvfb.log" >&2; exit 1; }
export DISPLAY=:$(head -n1 "$work/display")
xcompmgr -n >"$work/xcompmgr.log" 2>&1 &
pids+=($!)

# A private sound server: a null sink and a 440 Hz sine source as the defaults.
export XDG_RUNTIME_DIR=$work/runtime
export PULSE_RUNTIME_PATH=$work/runtime/pulse
export PULSE_STATE_PATH=$work/pulse-state
mkdir -p "$PULSE_RUNTIME_PATH" "$PULSE_STATE_PATH"
chmod 700 "$XDG_RUNTIME_DIR"
export PULSE_SERVER=unix:$PULSE_RUNTIME_PATH/native
pulseaudio -n --daemonize=no --exit-idle-time=-1 --disallow-exit --use-pid-file=no \
    --load="module-native-protocol-unix auth-anonymous=1 socket=$PULSE_RUNTIME_PATH/native" \
    --load="module-null-sink sink_name=tavo_null sink_properties=device.description=Tavo-Null-Sink" \
    --load="module-sine-source source_name=tavo_sine frequency=440" \
    >"$work/pulse.log" 2>&1 &
pids+=($!)
for _ in $(seq 100); do pactl info >/dev/null 2>&1 && break; sleep 0.1; done
pactl info >/dev/null 2>&1 || { echo "test: PulseAudio did not start" >&2; cat "$work/pulse.log" >&2; exit 1; }
pactl set-default-sink tavo_null
pactl set-default-source tavo_sine

echo "test: DISPLAY=$DISPLAY PULSE_SERVER=$PULSE_SERVER"
status=0
(cd "$build" && ctest --output-on-failure --parallel "${TAVO_TEST_JOBS:-$(nproc)}" "$@") || status=$?
exit $status
