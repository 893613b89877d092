#!/usr/bin/env bash
# Fuzzes what the plug-in reads from outside, built with clang, libFuzzer and AddressSanitizer in
# build/fuzz (or in FUZZ_BUILD). The first argument picks the target, the second how long it runs
# in seconds (default 60); a number alone runs the reference target for that long.
#   reference: reference-file decoding and analysis (tools/fuzz-reference), seeded with small files
#              in every format; each crashing input belongs in tests/unit/ReferenceFuzzRegressionTest.cpp.
#   state:     plug-in states and preset files restored, saved, restored into a new instance and
#              saved again (tools/fuzz-state), seeded with the states and presets the tests use;
#              each crash or mismatch belongs in the table of tests/support/StateSamples.h.
# WORKERS runs that many fuzzing processes side by side (default 1; above it, libFuzzer's fork mode,
# which goes on after a crash and keeps every crashing input).
# Crashing inputs land in the build's artifacts folder.
set -euo pipefail
cd "$(dirname "$0")/.."

target=reference
if [[ ${1:-} == reference || ${1:-} == state ]]; then
    target=$1
    shift
fi

seconds=${1:-60}
build=${FUZZ_BUILD:-build/fuzz}
workers=${WORKERS:-1}
export CCACHE_BASEDIR="$PWD"

cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_CXX_FLAGS=-O1 \
    -DTONMIRRA_SANITIZE=fuzzer-no-link,address
cmake --build "$build" -j "${JOBS:-$(nproc)}" --target "tonmirra_fuzz_$target"

corpus="$build/corpus-$target"
[[ $target == reference ]] && corpus="$build/corpus"
mkdir -p "$corpus" "$build/artifacts"

parallel=()
[[ $workers -gt 1 ]] && parallel=(-fork="$workers" -ignore_crashes=1)

if [[ $target == state ]]; then
    TONMIRRA_FUZZ_WRITE_SEEDS="$corpus" "$build/tools/fuzz-state/tonmirra_fuzz_state"
    ASAN_OPTIONS=detect_leaks=1:allocator_may_return_null=1 \
        "$build/tools/fuzz-state/tonmirra_fuzz_state" "$corpus" "${parallel[@]}" \
        -max_total_time="$seconds" -max_len=65536 -timeout=30 -rss_limit_mb=3072 -print_final_stats=1 \
        -artifact_prefix="$build/artifacts/state-"
    exit
fi

# Seeds: a short tone in each format, behind the byte that picks its extension.
seeds="$build/seeds"
mkdir -p "$seeds"
index=0
for ext in wav aiff flac ogg mp3; do
    for channels in 1 2; do
        tone="$seeds/tone-$channels.$ext"
        if [[ $ext == mp3 ]]; then
            ffmpeg -nostdin -loglevel error -y -f lavfi -i "sine=frequency=1000:sample_rate=8000:duration=1.2" \
                -ac "$channels" -b:a 16k "$tone"
        else
            sox -n -r 8000 -c "$channels" -b 16 "$tone" synth 1.2 sine 1000 vol 0.5
        fi
        { printf "\\x$(printf %02x "$index")"; cat "$tone"; } > "$corpus/seed-$channels-$ext"
    done
    index=$((index + 1))
done

ASAN_OPTIONS=detect_leaks=1:allocator_may_return_null=1 \
    "$build/tools/fuzz-reference/tonmirra_fuzz_reference" "$corpus" "${parallel[@]}" \
    -max_total_time="$seconds" -max_len=65536 -timeout=30 -rss_limit_mb=3072 \
    -artifact_prefix="$build/artifacts/"
