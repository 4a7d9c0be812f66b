#!/usr/bin/env bash
# Installs what is missing, builds, and starts the recorder on the user's X display.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${TAVO_BUILD_DIR:-$root/build}

if [ "$(id -u)" -eq 0 ]; then
    "$root/scripts/install-deps.sh"
else
    "$root/scripts/install-deps.sh" || sudo "$root/scripts/install-deps.sh"
fi
"$root/scripts/build.sh"

# The interface asks for "Microsoft YaHei": alias it for this user.
mkdir -p "${XDG_CONFIG_HOME:-$HOME/.config}/fontconfig/conf.d"
cp "$root/resources/fonts/60-tavo-yahei.conf" "${XDG_CONFIG_HOME:-$HOME/.config}/fontconfig/conf.d/"

if [ ! -x "$build/bin/TavoZeb" ]; then
    echo "run: everything is built, but the recorder program TavoZeb is not there yet." >&2
    exit 1
fi
if [ -z "${DISPLAY:-}" ]; then
    echo "run: no X display (DISPLAY is not set)." >&2
    exit 1
fi
exec "$build/bin/TavoZeb" "$@"
