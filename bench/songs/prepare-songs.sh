#!/usr/bin/env bash
# Renders the benchmarks' real song into WAV files in the given folder: 30 seconds of a rock song
# from Debian's fretsonfire-songs-sectoid package at 48 kHz, low-passed at 13 kHz as a low-bitrate
# source is (the mix), and a copy with its bass raised by a shelf (the reference).
set -euo pipefail

out="$1"
song="/usr/share/games/fretsonfire/data/songs/sectoid/Escape from chaosland/song.ogg"

if [[ ! -f "$song" ]]; then
    echo "prepare-songs: $song is missing: install fretsonfire-songs-sectoid (scripts/install-deps.sh)" >&2
    exit 1
fi

mkdir -p "$out"
ffmpeg -v error -y -ss 40 -t 30 -i "$song" -ar 48000 -ac 2 -c:a pcm_s16le "$out/song.wav"
sox -V1 "$out/song.wav" "$out/mix.wav" sinc -a 140 -13k
sox -V1 "$out/song.wav" "$out/reference.wav" gain -4 bass +6 120
