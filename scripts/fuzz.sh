#!/usr/bin/env bash
# Fuzzes what the plug-in reads from outside, built with clang, libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer (which ends a run at its first finding) in build/fuzz (or in
# FUZZ_BUILD). The first argument picks the target, the second how long it runs
# in seconds (default 60); a number alone runs the reference target for that long.
#   reference: reference-file decoding and analysis (tools/fuzz-reference), seeded with real files
#              of many frames and chunks in every format, chained Ogg files, Ogg pages claiming
#              wrong lengths, Ogg Vorbis of many channels, Ogg chains with Opus and FLAC links,
#              and damaged and joined MP3 files; each crashing input belongs in
#              tests/unit/ReferenceFuzzRegressionTest.cpp.
#   state:     plug-in states and preset files restored, saved, restored into a new instance and
#              saved again (tools/fuzz-state), seeded with the states and presets the tests use;
#              each crash or mismatch belongs in the table of tests/support/StateSamples.h.
# WORKERS runs that many fuzzing processes side by side (default 1; above it, libFuzzer's fork mode,
# which goes on after a crash and keeps every crashing input).
# Any further arguments go to libFuzzer. Crashing inputs land in the build's artifacts folder.
set -euo pipefail
cd "$(dirname "$0")/.."

target=reference
if [[ ${1:-} == reference || ${1:-} == state ]]; then
    target=$1
    shift
fi

seconds=${1:-60}
shift || true
build=${FUZZ_BUILD:-build/fuzz}
workers=${WORKERS:-1}
export CCACHE_BASEDIR="$PWD"

cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_CXX_FLAGS=-O1 \
    -DTONMIRRA_SANITIZE=fuzzer-no-link,address,undefined
cmake --build "$build" -j "${JOBS:-$(nproc)}" --target "tonmirra_fuzz_$target"

corpus="$build/corpus-$target"
[[ $target == reference ]] && corpus="$build/corpus"
mkdir -p "$corpus" "$build/artifacts"

parallel=()
ubsan=halt_on_error=1:print_stacktrace=1:suppressions="$PWD/tests/ubsan.supp"
[[ $workers -gt 1 ]] && parallel=(-fork="$workers" -ignore_crashes=1)

if [[ $target == state ]]; then
    TONMIRRA_FUZZ_WRITE_SEEDS="$corpus" "$build/tools/fuzz-state/tonmirra_fuzz_state"
    ASAN_OPTIONS=detect_leaks=1:allocator_may_return_null=1 UBSAN_OPTIONS="$ubsan" \
        "$build/tools/fuzz-state/tonmirra_fuzz_state" "$corpus" "${parallel[@]}" \
        -max_total_time="$seconds" -max_len=65536 -timeout=30 -rss_limit_mb=3072 -print_final_stats=1 \
        -artifact_prefix="$build/artifacts/state-" "$@"
    exit
fi

seeds="$build/seeds"
mkdir -p "$seeds"

# A seed behind the byte that picks its extension: 0 wav, 1 aiff, 2 flac, 3 ogg, 4 mp3.
seed() {
    local index=$1 file=$2
    { printf "\\x$(printf %02x "$index")"; cat "$file"; } > "$corpus/seed-$(basename "$file")"
}

ff() { ffmpeg -nostdin -loglevel error -y "$@"; }

# Short tones, quick to mutate: one channel and two in each format.
for channels in 1 2; do
    ff -f lavfi -i "sine=frequency=1000:sample_rate=8000:duration=1.2" -ac "$channels" -b:a 16k "$seeds/tone-$channels.mp3"
    seed 4 "$seeds/tone-$channels.mp3"
    index=0
    for ext in wav aiff flac ogg; do
        sox -n -r 8000 -c "$channels" -b 16 "$seeds/tone-$channels.$ext" synth 1.2 sine 1000 vol 0.5
        seed "$index" "$seeds/tone-$channels.$ext"
        index=$((index + 1))
    done
done

# Two seconds of programme: the song Debian packages for a game when it is there, else pink
# noise under a tone. Real files of many frames and chunks, as encoders and editors write them.
song=/usr/share/games/fretsonfire/data/songs/sectoid/Feelings/song.ogg
music() {
    local rate=$1 channels=$2
    if [[ -f $song ]]; then
        ff -ss 40 -t 2 -i "$song" -ar "$rate" -ac "$channels" "${@:3}"
    else
        ff -f lavfi -i "anoisesrc=d=2:c=pink:r=$rate:a=0.2:seed=7" -f lavfi -i "sine=f=1000:d=2:r=$rate" \
            -filter_complex "[0][1]amerge=inputs=2,volume=0.7" -ac "$channels" "${@:3}"
    fi
}

# FLAC: 16 and 24 bits at 44.1 and 48 kHz, one channel and two; ffmpeg's and libFLAC's own
# block sizes (4608 and 4096 samples), so a run has frames to break and lose.
music 44100 2 -c:a flac -sample_fmt s16 "$seeds/music-16-44k-2.flac"
music 48000 1 -c:a flac -sample_fmt s16 "$seeds/music-16-48k-1.flac"
music 48000 2 -c:a flac -sample_fmt s32 "$seeds/music-24-48k-2.flac"
music 44100 1 -c:a pcm_s24le "$seeds/music-24-44k-1.wav"
sox "$seeds/music-24-44k-1.wav" -b 24 "$seeds/music-24-44k-1.flac"
for f in music-16-44k-2 music-16-48k-1 music-24-48k-2 music-24-44k-1; do
    seed 2 "$seeds/$f.flac"
done

# AIFF (with a comment chunk) and AIFC (sowt, and 32-bit float).
music 44100 2 -c:a pcm_s16be -metadata comment="fuzz seed" "$seeds/music.aiff"
ff -i "$seeds/music-24-44k-1.wav" -c:a pcm_s16le -f aiff "$seeds/music-sowt.aifc"
sox "$seeds/music-24-44k-1.wav" -b 32 -e floating-point "$seeds/music-float.aifc"
for f in music.aiff music-sowt.aifc music-float.aifc; do
    seed 1 "$seeds/$f"
done

# WAV with the chunks that writers add: LIST (INFO tags), bext, JUNK (reserved for RF64), and
# one of odd size (padded) in front of the audio.
music 48000 2 -c:a pcm_s16le -metadata title="fuzz seed" -metadata artist=tonmirra -write_bext 1 \
    -rf64 auto "$seeds/music-chunks.wav"
python3 - "$seeds/music-chunks.wav" "$seeds/music-odd.wav" <<'EOF'
import struct, sys
data = open(sys.argv[1], "rb").read()
at = data.index(b"data", 12)
odd = b"odd " + struct.pack("<I", 5) + b"fuzz!" + b"\0"
out = data[:at] + odd + data[at:]
out = out[:4] + struct.pack("<I", len(out) - 8) + out[8:] if out[:4] == b"RIFF" else out
open(sys.argv[2], "wb").write(out)
EOF
for f in music-chunks.wav music-odd.wav; do
    seed 0 "$seeds/$f"
done

# MP3 and Ogg Vorbis.
music 44100 2 -c:a libmp3lame -b:a 128k "$seeds/music.mp3"
music 48000 2 -c:a libvorbis -q:a 4 "$seeds/music.ogg"
seed 4 "$seeds/music.mp3"
seed 3 "$seeds/music.ogg"

# Chained Ogg Vorbis (streams one after another, each with its own channels and rate): stereo then
# mono, mono then stereo, three links, a link at another rate, a link that ends inside its
# headers; and Ogg pages whose granule positions claim a wrong length: the last one at 2^32 + n,
# small, huge or negative, a middle one huge.
music 22050 2 -c:a libvorbis "$seeds/link-stereo.ogg"
music 22050 1 -c:a libvorbis "$seeds/link-mono.ogg"
music 11025 1 -c:a libvorbis "$seeds/link-11k.ogg"
cat "$seeds/link-stereo.ogg" "$seeds/link-mono.ogg" > "$seeds/chain-stereo-mono.ogg"
cat "$seeds/link-mono.ogg" "$seeds/link-stereo.ogg" > "$seeds/chain-mono-stereo.ogg"
cat "$seeds/link-stereo.ogg" "$seeds/link-mono.ogg" "$seeds/link-stereo.ogg" > "$seeds/chain-three.ogg"
cat "$seeds/link-stereo.ogg" "$seeds/link-11k.ogg" > "$seeds/chain-rate.ogg"
python3 - "$seeds" <<'EOF2'
import struct, sys
folder = sys.argv[1]

def crc(page):
    c = 0
    for i, b in enumerate(page):
        c ^= (0 if 22 <= i < 26 else b) << 24
        for _ in range(8):
            c = ((c << 1) ^ 0x04c11db7 if c & 0x80000000 else c << 1) & 0xffffffff
    return c

def pages(data):
    at, found = 0, []
    while data[at:at + 4] == b"OggS":
        size = 27 + data[at + 26] + sum(data[at + 27:at + 27 + data[at + 26]])
        found.append((at, size))
        at += size
    return found

def seal(data, at, size):
    data[at + 22:at + 26] = struct.pack("<I", crc(bytes(data[at:at + size])))

stereo = open(f"{folder}/link-stereo.ogg", "rb").read()
mono = bytearray(open(f"{folder}/link-mono.ogg", "rb").read())
at, size = pages(mono)[0]
mono[at + 14] ^= 1  # another serial number
seal(mono, at, size)
open(f"{folder}/chain-cut.ogg", "wb").write(stereo + bytes(mono[at:at + size]))

found = pages(stereo)
for name, index, granule in [("2p32", -1, (1 << 32) + 50000), ("small", -1, 1000), ("huge", -1, 1 << 62),
                             ("negative", -1, -5), ("middle", len(found) // 2, 1 << 62)]:
    data = bytearray(stereo)
    at, size = found[index]
    data[at + 6:at + 14] = struct.pack("<q", granule)
    seal(data, at, size)
    open(f"{folder}/granule-{name}.ogg", "wb").write(data)
EOF2
for f in chain-stereo-mono chain-mono-stereo chain-three chain-rate chain-cut granule-2p32 granule-small granule-huge \
         granule-negative granule-middle; do
    seed 3 "$seeds/$f.ogg"
done

# Ogg Vorbis of three, six and eight channels (3.0, 5.1 and 7.1, a tone of its own in each
# channel: Vorbis keeps the centre between the front pair), and chains with a link in another
# format: Vorbis then Opus, Opus between two Vorbis links, Opus first, Vorbis then FLAC in Ogg.
for layout in 3.0:3 5.1:6 7.1:8; do
    name=${layout%:*} exprs=""
    for ((ch = 0; ch < ${layout#*:}; ch++)); do
        exprs+="${exprs:+|}0.3*sin($((440 + 330 * ch))*2*PI*t)"
    done
    ff -f lavfi -i "aevalsrc=exprs=$exprs:s=22050:d=1.2:c=$name" -c:a libvorbis "$seeds/layout-$name.ogg"
    seed 3 "$seeds/layout-$name.ogg"
done
music 48000 2 -c:a libopus "$seeds/link-opus.ogg"
music 22050 2 -c:a flac -f ogg "$seeds/link-flac.ogg"
cat "$seeds/link-stereo.ogg" "$seeds/link-opus.ogg" > "$seeds/chain-opus.ogg"
cat "$seeds/link-stereo.ogg" "$seeds/link-opus.ogg" "$seeds/link-mono.ogg" > "$seeds/chain-opus-middle.ogg"
cat "$seeds/link-opus.ogg" "$seeds/link-stereo.ogg" > "$seeds/chain-opus-first.ogg"
cat "$seeds/link-stereo.ogg" "$seeds/link-flac.ogg" > "$seeds/chain-flac.ogg"
for f in chain-opus chain-opus-middle chain-opus-first chain-flac; do
    seed 3 "$seeds/$f.ogg"
done

# Damaged and joined MP3: a VBR file with an ID3v2 tag and 512 bytes of 0xFF in its middle, files
# joined from others that change their channels and their rate.
music 22050 2 -c:a libmp3lame -q:a 2 -metadata title="fuzz seed" -id3v2_version 3 "$seeds/vbr.mp3"
music 22050 1 -c:a libmp3lame -q:a 2 "$seeds/vbr-mono.mp3"
music 16000 1 -c:a libmp3lame -q:a 2 "$seeds/vbr-16k.mp3"
python3 - "$seeds/vbr.mp3" "$seeds/damaged.mp3" <<'EOF2'
import sys
data = open(sys.argv[1], "rb").read()
open(sys.argv[2], "wb").write(data[:len(data) // 2] + b"\xff" * 512 + data[len(data) // 2:])
EOF2
cat "$seeds/vbr.mp3" "$seeds/vbr-mono.mp3" > "$seeds/joined-channels.mp3"
cat "$seeds/vbr-mono.mp3" "$seeds/vbr-16k.mp3" > "$seeds/joined-rate.mp3"
for f in damaged joined-channels joined-rate; do
    seed 4 "$seeds/$f.mp3"
done

# Room for the largest seed and some growth.
max_len=$(($(find "$corpus" -type f -printf '%s\n' | sort -n | tail -1) * 5 / 4))

ASAN_OPTIONS=detect_leaks=1:allocator_may_return_null=1 UBSAN_OPTIONS="$ubsan" \
    "$build/tools/fuzz-reference/tonmirra_fuzz_reference" "$corpus" "${parallel[@]}" \
    -max_total_time="$seconds" -max_len="$max_len" -timeout=30 -rss_limit_mb=3072 \
    -artifact_prefix="$build/artifacts/" "$@"
