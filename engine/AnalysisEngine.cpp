/*
 * Audio blocks of six channels (mix, reference and output, each L/R) go into a ring sized by an
 * AbstractFifo. The audio thread writes into the ring and the analysis thread reads it back in
 * chunks of up to chunkFrames frames. Each contiguous span that is read goes to drainBlock. A spin
 * lock guards the reference curve, and forcePublish records that the curve changed.
 */
#include "AnalysisEngine.h"

namespace tn
{

AnalysisEngine::AnalysisEngine()
{
    inputBuffer.clear();
    // The rate and the ring are valid before any prepare call from outside.
    prepare (48000.0);
}

void AnalysisEngine::prepare (double newSampleRate)
{
    // For example, 0, NaN or 800 all become 48000.
    sampleRate = (std::isfinite (newSampleRate) && newSampleRate > 1000.0) ? newSampleRate : 48000.0;
    // Frames still waiting in the ring are discarded.
    inputFifo.reset();
    reset();
}

void AnalysisEngine::reset()
{
}

void AnalysisEngine::pushAudio (const float* mixL, const float* mixR,
                                const float* refL, const float* refR,
                                const float* outL, const float* outR, int numSamples)
{
    if (numSamples <= 0)
        return;

    const float* sources[6] = { mixL, mixR, refL, refR, outL, outR };
    // For example, with 1000 frames free and a 1500-frame block, the first 1000 frames are copied
    // and the last 500 are lost.
    const auto scope = inputFifo.write (juce::jmin (numSamples, inputFifo.getFreeSpace()));

    auto copy = [&] (int ringStart, int count, int sourceOffset)
    {
        if (count <= 0)
            return;

        for (int ch = 0; ch < 6; ++ch)
        {
            // A null source clears its span of the ring, so frames left from an earlier pass are
            // not read as audio.
            if (sources[ch] != nullptr)
                inputBuffer.copyFrom (ch, ringStart, sources[ch] + sourceOffset, count);
            else
                inputBuffer.clear (ch, ringStart, count);
        }
    };

    copy (scope.startIndex1, scope.blockSize1, 0);
    // The ring wrapped, so the source continues after the first span. For example, a start of
    // 131000 with 200 frames copies 72 frames there and 128 frames at index 0 from offset 72.
    copy (scope.startIndex2, scope.blockSize2, scope.blockSize1);
}

void AnalysisEngine::processPending()
{
    // exchange reads and clears the flag in one step; a request made during reset stays set for
    // the next call.
    if (resetRequested.exchange (false))
        reset();

    // The ready count is read again on each pass, so frames pushed during draining are handled in
    // this same call.
    for (auto available = inputFifo.getNumReady(); available > 0; available = inputFifo.getNumReady())
    {
        const auto scope = inputFifo.read (juce::jmin (available, chunkFrames));
        drainBlock (inputBuffer, scope.startIndex1, scope.blockSize1);
        drainBlock (inputBuffer, scope.startIndex2, scope.blockSize2);
    }
}

void AnalysisEngine::drainBlock (const juce::AudioBuffer<float>&, int, int)
{
    // The meters and the spectrum take the drained frames here.
}

void AnalysisEngine::setReferenceAnalysis (const CurveData& c)
{
    {
        // Under the lock, the curve and its valid flag change together for readers that take the
        // same lock.
        const juce::SpinLock::ScopedLockType lock (referenceLock);
        referenceCurve = c;
        referenceValid = c.valid;
    }
    // The flag is atomic and is set after the lock is released.
    forcePublish = true;
}

void AnalysisEngine::clearReferenceAnalysis()
{
    {
        const juce::SpinLock::ScopedLockType lock (referenceLock);
        referenceCurve = {};
        referenceValid = false;
    }
    forcePublish = true;
}

} // namespace tn
