#!/usr/bin/env bash
# Builds everything and runs every test: the Release build (unit tests, the VST3 host test
# against the built bundle, end-to-end tests), then the unit tests again under
# AddressSanitizer and UndefinedBehaviorSanitizer (with the VST3 host's window cycles loading the
# bundle built with them, leaks checked), and once more under ThreadSanitizer.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh
export CCACHE_BASEDIR="$PWD"
jobs=$(nproc)

cmake --preset release
cmake --build --preset release -j "$jobs"
xvfb-run -a ctest --preset release -j "$jobs"

cmake --preset asan
cmake --build --preset asan -j "$jobs" --target tonmirra_tests tonmirra_vst3host
ASAN_OPTIONS=detect_leaks=1 \
UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1:suppressions="$PWD/tests/ubsan.supp" \
    xvfb-run -a ctest --preset asan -j "$jobs" -L unit
ASAN_OPTIONS=detect_leaks=1 \
UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1:suppressions="$PWD/tests/ubsan.supp" \
    xvfb-run -a ctest --preset asan -R '^vst3_host_window$'

cmake --preset tsan
cmake --build --preset tsan -j "$jobs" --target tonmirra_tests
TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1 \
    xvfb-run -a ctest --preset tsan -j "$jobs" -L unit
