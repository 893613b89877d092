#!/usr/bin/env bash
# Runs tonmirra-window-load (built with `cmake --build build/release --target tonmirra-window-load`)
# on a display of its own, 2560 x 1440 as the issue's desktop, with openbox as the window
# manager, and a temporary HOME. Arguments go to the harness (see its usage).
set -euo pipefail

here="$(cd "$(dirname "$0")" && pwd)"
build="${TONMIRRA_BUILD:-$here/../../build/release}"
harness="$build/bench/window-load/tonmirra-window-load_artefacts/Release/tonmirra-window-load"

if [[ ! -x "$harness" ]]; then
    echo "run-window-load: build it first: cmake --build build/release --target tonmirra-window-load" >&2
    exit 1
fi

home="$(mktemp -d)"
trap 'rm -rf "$home"' EXIT

HOME="$home" xvfb-run -a -s "-screen 0 2560x1440x24" bash -c '
    openbox --sm-disable > /dev/null 2>&1 &
    wm=$!
    sleep 1
    "$@"
    status=$?
    kill $wm
    exit $status' window-load "$harness" "$@"
