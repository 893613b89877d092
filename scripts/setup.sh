#!/usr/bin/env bash
# Sets up a fresh Debian 12 machine, builds the VST3 plug-in in Release and installs the bundle
# in ~/.vst3, where VST3 hosts on Linux look for it.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh
export CCACHE_BASEDIR="$PWD"

cmake --preset release
cmake --build --preset release --target Tonmirra_VST3

bundle="build/release/plugin/Tonmirra_artefacts/Release/VST3/Valdoren Audio Tonmirra.vst3"
mkdir -p "$HOME/.vst3"
rm -rf "$HOME/.vst3/Valdoren Audio Tonmirra.vst3"
cp -r "$bundle" "$HOME/.vst3/"
echo "Installed: $HOME/.vst3/Valdoren Audio Tonmirra.vst3"
