#!/usr/bin/env bash
# Fuzzes reference-file decoding and analysis: builds tools/fuzz-reference with clang, libFuzzer
# and AddressSanitizer in build/fuzz (or in FUZZ_BUILD), makes a seed corpus of small files in
# every format, and runs the fuzzer for a while (seconds as the first argument, default 60).
# Crashing inputs land in the build's artifacts folder; each one belongs in
# tests/unit/ReferenceFuzzRegressionTest.cpp.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-60}
build=${FUZZ_BUILD:-build/fuzz}
export CCACHE_BASEDIR="$PWD"

cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_CXX_FLAGS=-O1 \
    -DTONMIRRA_SANITIZE=fuzzer-no-link,address
cmake --build "$build" -j "${JOBS:-$(nproc)}" --target tonmirra_fuzz_reference

# Seeds: a short tone in each format, behind the byte that picks its extension.
corpus="$build/corpus"
seeds="$build/seeds"
mkdir -p "$corpus" "$seeds" "$build/artifacts"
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
    "$build/tools/fuzz-reference/tonmirra_fuzz_reference" "$corpus" \
    -max_total_time="$seconds" -max_len=65536 -timeout=30 -rss_limit_mb=3072 \
    -artifact_prefix="$build/artifacts/"
