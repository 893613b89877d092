#!/usr/bin/env bash
# Builds everything and runs every test: the Release build (unit tests, the VST3 host test
# against the built bundle, end-to-end tests), then the unit tests again under
# AddressSanitizer and UndefinedBehaviorSanitizer (with the VST3 host's window cycles loading the
# bundle built with them, leaks checked), and the tests where threads meet under ThreadSanitizer.
# Each preset builds only what it runs; every stage prints its wall time.
set -euo pipefail
cd "$(dirname "$0")/.."

stage() {
    local name=$1 start=$SECONDS
    shift
    "$@"
    echo "== $name: $((SECONDS - start)) s"
}

stage "setup" scripts/install-deps.sh
export CCACHE_BASEDIR="$PWD"
jobs=$(nproc)

stage "release: configure" cmake --preset release
stage "release: build" cmake --build --preset release -j "$jobs"
stage "release: tests" xvfb-run -a ctest --preset release -j "$jobs"

export ASAN_OPTIONS=detect_leaks=1:suppressions="$PWD/tests/asan.supp"
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1:suppressions="$PWD/tests/ubsan.supp"
stage "asan: configure" cmake --preset asan
stage "asan: build" cmake --build --preset asan -j "$jobs" --target tonmirra_tests Tonmirra_VST3
stage "asan: unit tests and window cycles" xvfb-run -a ctest --preset asan -j "$jobs" -L '^(unit|window)$'
unset ASAN_OPTIONS UBSAN_OPTIONS

export TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1
stage "tsan: configure" cmake --preset tsan
stage "tsan: build" cmake --build --preset tsan -j "$jobs" --target tonmirra_tests
stage "tsan: threaded tests" xvfb-run -a ctest --preset tsan -j "$jobs" -L threads
