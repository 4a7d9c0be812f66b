# Sourced by scripts that need the private test environment: an X display with a compositor
# and a sound server with a null sink and a 440 Hz sine source, plus the font alias.
# Usage: source scripts/test-env.sh; tavo_start_test_env   (stops by itself on exit)

_tavo_env_root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
_tavo_env_pids=()

_tavo_stop_test_env() {
    for pid in "${_tavo_env_pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    for pid in "${_tavo_env_pids[@]}"; do wait "$pid" 2>/dev/null || true; done
    [ -n "${TAVO_ENV_WORK:-}" ] && rm -rf "$TAVO_ENV_WORK"
}

tavo_start_test_env() {
    TAVO_ENV_WORK=$(mktemp -d /tmp/tavo-env.XXXXXX)
    trap _tavo_stop_test_env EXIT
    local work=$TAVO_ENV_WORK

    # A private home: tests and the programs they start never read or write the real user's
    # documents, settings or caches. A build started later from this shell keeps its cache.
    if [ -z "${CCACHE_DIR:-}" ] && command -v ccache >/dev/null; then
        CCACHE_DIR=$(ccache -k cache_dir 2>/dev/null) && export CCACHE_DIR
    fi
    export HOME=$work/home
    export XDG_CONFIG_HOME=$HOME/.config XDG_DATA_HOME=$HOME/.local/share
    export XDG_CACHE_HOME=$HOME/.cache XDG_STATE_HOME=$HOME/.local/state
    mkdir -p "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" "$XDG_CACHE_HOME" "$XDG_STATE_HOME"

    # Fonts: the interface asks for "Microsoft YaHei".
    cat > "$work/fonts.conf" <<CONF
<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "fonts.dtd">
<fontconfig>
  <include ignore_missing="yes">/etc/fonts/fonts.conf</include>
  <include>$_tavo_env_root/resources/fonts/60-tavo-yahei.conf</include>
</fontconfig>
CONF
    export FONTCONFIG_FILE=$work/fonts.conf
    # Sanitizer builds (a plain build ignores these): every report fails its test with a whole
    # stack; reports from inside uninstrumented system libraries are dropped. Options given by
    # the caller come last and win.
    local supp=$_tavo_env_root/scripts
    export ASAN_OPTIONS="detect_leaks=1 ${ASAN_OPTIONS:-}"
    export UBSAN_OPTIONS="print_stacktrace=1 halt_on_error=1 ${UBSAN_OPTIONS:-}"
    export LSAN_OPTIONS="suppressions=$supp/lsan.supp print_suppressions=0 ${LSAN_OPTIONS:-}"
    export TSAN_OPTIONS="suppressions=$supp/tsan.supp ignore_noninstrumented_modules=1 second_deadlock_stack=1 ${TSAN_OPTIONS:-}"

    # No session bus: without an address, the bus library forks a launcher from whatever thread
    # first asks (the sound and display library does, on its render thread), and a sanitizer
    # build's child can hang in that fork on an allocator lock another thread held. An address
    # that leads nowhere fails at once, as the missing bus did, without the fork.
    export DBUS_SESSION_BUS_ADDRESS="unix:path=$work/no-session-bus"

    # X display on a free number, with a compositing manager for translucent windows.
    exec 3>"$work/display"
    Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp +extension GLX +extension RANDR \
        >"$work/xvfb.log" 2>&1 &
    _tavo_env_pids+=($!)
    exec 3>&-
    for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
    if [ ! -s "$work/display" ]; then
        echo "test-env: Xvfb did not start" >&2; cat "$work/xvfb.log" >&2; return 1
    fi
    export DISPLAY=:$(head -n1 "$work/display")
    xcompmgr -n >"$work/xcompmgr.log" 2>&1 &
    _tavo_env_pids+=($!)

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
    _tavo_env_pids+=($!)
    for _ in $(seq 100); do pactl info >/dev/null 2>&1 && break; sleep 0.1; done
    if ! pactl info >/dev/null 2>&1; then
        echo "test-env: PulseAudio did not start" >&2; cat "$work/pulse.log" >&2; return 1
    fi
    pactl set-default-sink tavo_null
    pactl set-default-source tavo_sine
}
