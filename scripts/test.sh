#!/usr/bin/env bash
# Builds everything and runs every test: the Release build (unit tests, the VST3 host test
# against the built bundle, end-to-end tests), then the unit tests again under
# AddressSanitizer and UndefinedBehaviorSanitizer (with the VST3 host's window cycles loading the
# bundle built with them, leaks checked), and the tests where threads meet under ThreadSanitizer.
# Each preset builds only what it runs; every stage prints its wall time, and every stage of tests
# its slowest tests.
#
# The tests of a stage share one X server (xvfb-run's) that never starts over while they run. Each
# test runs under the test guard (tests/guard), which ends whatever the test left running and prints
# the stacks of a test that nears its limit; each stage runs under it too, and fails when anything
# it started outlives it.
set -euo pipefail
cd "$(dirname "$0")/.."

stage() {
    local name=$1 start=$SECONDS
    shift
    "$@"
    echo "== $name: $((SECONDS - start)) s"
}

guard=build/release/tests/guard/tonmirra-test-guard

# run_tests LOG CTEST-ARGUMENTS...
run_tests() {
    local log=$1 status
    shift
    set +o pipefail
    "$guard" --stage -- xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" ctest "$@" 2>&1 | tee "$log"
    status=${PIPESTATUS[0]}
    set -o pipefail
    echo "slowest tests:"
    sed -nE 's/^ *[0-9]+\/[0-9]+ Test +#[0-9]+: ([^ ]+) .* ([0-9.]+) sec$/\2 s  \1/p' "$log" | sort -rn | sed -n 1,12p
    return "$status"
}

stage "setup" scripts/install-deps.sh
export CCACHE_BASEDIR="$PWD"
jobs=$(nproc)

stage "release: configure" cmake --preset release
stage "release: build" cmake --build --preset release -j "$jobs"
stage "release: tests" run_tests build/release/tests.log --preset release -j "$jobs"

export ASAN_OPTIONS=detect_leaks=1:suppressions="$PWD/tests/asan.supp"
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1:suppressions="$PWD/tests/ubsan.supp"
stage "asan: configure" cmake --preset asan
stage "asan: build" cmake --build --preset asan -j "$jobs" --target tonmirra_tests Tonmirra_VST3
stage "asan: unit tests and window cycles" run_tests build/asan/tests.log --preset asan -j "$jobs" -L '^(unit|window)$'
unset ASAN_OPTIONS UBSAN_OPTIONS

export TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1
stage "tsan: configure" cmake --preset tsan
stage "tsan: build" cmake --build --preset tsan -j "$jobs" --target tonmirra_tests
stage "tsan: threaded tests" run_tests build/tsan/tests.log --preset tsan -j "$jobs" -L threads
