#pragma once

#include "CurveData.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <atomic>

namespace tn
{

/** Measures mix, reference and output. The audio thread hands each block to a lock-free input
    ring; the analysis thread drains it in steps. The processor writes the atomics below. */
class AnalysisEngine
{
public:
    static constexpr int ringCapacity = 131072;
    static constexpr int chunkFrames = 4096;

    AnalysisEngine();

    /** Called while the analysis thread is stopped. Rates of 1000 Hz or less become 48000 Hz. */
    void prepare (double newSampleRate);

    /** Clears the measurements. */
    void reset();

    /** Audio thread: copies one block into the ring (null pointers are silence); frames that do
        not fit are dropped. No allocation, no lock. */
    void pushAudio (const float* mixL, const float* mixR,
                    const float* refL, const float* refR,
                    const float* outL, const float* outR, int numSamples);

    /** Analysis thread: one analysis step over everything in the ring. */
    void processPending();

    /** Frames waiting in the input ring. */
    int getNumPending() const { return inputFifo.getNumReady(); }

    double getSampleRate() const { return sampleRate; }

    void setReferenceAnalysis (const CurveData& c);
    void clearReferenceAnalysis();

    // Written by the processor, read by the analysis thread.
    std::atomic<int> soloModeIn { 0 };
    std::atomic<float> soloLowHzIn { 150.0f };
    std::atomic<float> soloHighHzIn { 5000.0f };
    std::atomic<int> focusRegionIn { -1 };
    std::atomic<int> listenModeIn { 0 };
    std::atomic<int> speedIndex { 1 };
    std::atomic<bool> matchOn { false };
    std::atomic<bool> holdOn { false };
    std::atomic<bool> referenceIsFile { false };
    std::atomic<bool> linkCapable { false };
    std::atomic<bool> resetRequested { false };

    /** Published loudness-match gain in dB, read by the audio path. */
    std::atomic<float> matchGainDb { 0.0f };

private:
    void drainBlock (const juce::AudioBuffer<float>& ring, int start, int numFrames);

    juce::AbstractFifo inputFifo { ringCapacity };
    juce::AudioBuffer<float> inputBuffer { 6, ringCapacity };
    double sampleRate = 48000.0;

    juce::SpinLock referenceLock;
    CurveData referenceCurve;
    bool referenceValid = false;
    std::atomic<bool> forcePublish { false };

    JUCE_DECLARE_NON_COPYABLE (AnalysisEngine)
};

} // namespace tn
