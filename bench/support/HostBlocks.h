#pragma once

// The blocks the audio-path benchmarks feed the processor: a host's usual block at 48 kHz, in
// batches of half of what the analysis input ring holds, so the ring never drops.

namespace tn::bench
{

inline constexpr int blockSize = 512;
inline constexpr double sampleRate = 48000.0;
inline constexpr int blocksPerBatch = 128;

} // namespace tn::bench
