#!/usr/bin/env bash
# Installs every Debian package the suite needs to build and test. Run as root.
# Quick on a second run: only missing packages are fetched.
set -euo pipefail

packages=(
    # toolchain
    cmake ninja-build ccache g++ pkg-config mold time
    # Qt 5
    qtbase5-dev qttools5-dev qttools5-dev-tools libqt5opengl5-dev libqt5sql5-sqlite libqt5svg5-dev libqt5charts5-dev
    # FFmpeg (libraries, and the programs for fixtures and reference runs)
    libavcodec-dev libavformat-dev libavfilter-dev libswscale-dev libswresample-dev libavdevice-dev ffmpeg
    # other libraries
    libsdl2-dev libcurl4-gnutls-dev libmediainfo-dev liblog4cxx-dev libyuv-dev libjpeg62-turbo-dev
    libjsoncpp-dev libqrencode-dev libpulse-dev libudev-dev libssl-dev libcpp-httplib-dev libgtest-dev libgmock-dev
    # X11
    libx11-dev libxext-dev libxfixes-dev libxdamage-dev libxi-dev libxtst-dev libxrandr-dev
    # test environment: virtual display, compositor, sound server, fonts, helpers; CPU load beside
    # the timing benchmarks
    openssl curl pulseaudio xvfb xauth xcompmgr xdotool x11-utils zbar-tools libgl1-mesa-dri fonts-wqy-microhei fontconfig
    stress-ng
    # fonts of the title (fontconfig and FreeType)
    libfontconfig-dev libfreetype-dev
    # the QR-code command line, the reference of the login-code benchmark
    qrencode
    # build-time icons: the Adwaita theme's symbolic icons, rendered by rsvg-convert
    adwaita-icon-theme librsvg2-bin
    # FAT images for the USB-disk key tests (mkfs.vfat, mattrib)
    dosfstools mtools
)

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
        missing+=("$p")
    fi
done

if [ ${#missing[@]} -eq 0 ]; then
    exit 0
fi

if [ "$(id -u)" -ne 0 ]; then
    echo "install-deps: missing packages: ${missing[*]}" >&2
    echo "install-deps: run as root to install them" >&2
    exit 1
fi

echo "install-deps: installing ${#missing[@]} packages"
export DEBIAN_FRONTEND=noninteractive
apt-get update -q
apt-get install -y -q --no-install-recommends "${missing[@]}"
