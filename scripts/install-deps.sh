#!/usr/bin/env bash
# Installs every Debian 12 package that the build, the tests and the benchmarks need.
# Does nothing when they are all installed already.
set -euo pipefail

packages=(
    # toolchain and build
    build-essential cmake ninja-build ccache pkg-config git
    # the framework and what it links from the system
    juce-modules-source libflac-dev libvorbis-dev libogg-dev libmpg123-dev libcurl4-gnutls-dev
    libfreetype-dev libasound2-dev libx11-dev libxext-dev libxinerama-dev libxrandr-dev
    libxcursor-dev libgl-dev libgtk-3-dev libpng-dev libjpeg-dev zlib1g-dev
    # QR codes and the typeface
    libqrcodegencpp-dev fonts-inter python3-fonttools
    # the FFT (linked in statically)
    libfftw3-dev
    # tests, oracles and benchmarks
    libgtest-dev libgmock-dev googletest libbenchmark-dev xvfb xauth
    # the X server's test and RECORD extensions (the window tests press the display's pointer and
    # count a client's requests) and DAMAGE (the window-load harness counts paints)
    libxtst-dev libxdamage-dev
    libebur128-dev ffmpeg sox zbar-tools curl clang libclang-rt-14-dev
    # the stacks of a test that nears its time limit (printed by the test guard)
    gdb
    # the benchmarks' real song (rendered to WAV by bench/songs/prepare-songs.sh)
    fretsonfire-songs-sectoid
    # the phone page's browser tests (run by node, with playwright-core from npm)
    chromium
)
# node and npm run the browser tests; Debian's own serve where the machine has none.
command -v npm > /dev/null || packages+=(nodejs npm)

missing=()
for p in "${packages[@]}"; do
    [[ $(dpkg-query -W -f='${Status}' "$p" 2>/dev/null) == "install ok installed" ]] || missing+=("$p")
done

if ((${#missing[@]})); then
    sudo=""
    [[ $(id -u) -ne 0 ]] && sudo="sudo"
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# The browser tests' one npm package, pinned by its lock file; the tests themselves stay offline.
(cd "$(dirname "$0")/../tests/browser" && npm ci --no-audit --no-fund --loglevel=error)
