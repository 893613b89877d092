#pragma once

#include "AnalysisSnapshot.h"
#include "BandSoloFilterState.h"
#include "CurveData.h"
#include "../meters/LoudnessMeter.h"
#include "../meters/PeakRmsMeter.h"
#include "ScopeHistory.h"
#include "SpectrumAnalyser.h"
#include "SpectrumGrid.h"
#include "../meters/StereoMeter.h"
#include "../meters/TruePeakMeter.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <vector>

namespace tn
{

/** Measures mix, reference and output. The audio thread hands each block to a lock-free input
    ring; the analysis thread drains it in steps, feeds the meters, computes spectrum frames and
    the loudness-match gain, and publishes numbered snapshots for the window. The processor
    writes the atomics below. */
class AnalysisEngine
{
public:
    static constexpr int ringCapacity = 131072;
    static constexpr int chunkFrames = 4096;
    static constexpr int monoRingSize = SpectrumAnalyser::frameSize;
    static constexpr juce::uint32 heartbeatMs = 250;

    /** Averaging times of "speed" (Fast, Medium, Slow, Long term) in seconds; negative means the
        cumulative mean since the last restart. */
    static constexpr std::array<float, 4> speedSeconds { 0.5f, 2.0f, 6.0f, -1.0f };

    /** Millisecond counter that decides the publishing heartbeat. */
    using Clock = std::function<juce::uint32()>;

    /** Rates above this are refused by prepare: sizes derived from them would overflow. */
    static constexpr double maximumRate = 10.0e6;

    AnalysisEngine();

    /** Called while the analysis thread is stopped and the audio callback is not running. A rate
        the engine cannot use (not finite, 1000 Hz or less, or above maximumRate) becomes 48000 Hz.
        Leaves the ring empty and the measurements reset. */
    void prepare (double newSampleRate);

    /** Clears the measurements; keeps the curves (the next frame replaces them), the scope
        histories, the reference analysis and the match gain. */
    void reset();

    /** Audio thread: copies one block into the ring (null pointers are silence). Frames that do
        not fit are dropped and counted. No allocation, no lock. */
    void pushAudio (const float* mixL, const float* mixR,
                    const float* refL, const float* refR,
                    const float* outL, const float* outR, int numSamples);

    /** Analysis thread: one analysis step over everything in the ring, then the match gain and
        the publishing rule, computed with denormal numbers flushed to zero. shouldStop, when
        given, is asked before each chunk of at most chunkFrames frames; once it answers true the
        rest stays in the ring for a later step. */
    void processPending (const std::function<bool()>& shouldStop = {});

    /** Copies the published snapshot. Any thread. */
    void getSnapshot (AnalysisSnapshot& out) const;

    /** Serial number of the published snapshot (0 before the first). */
    int getSerial() const { return serial.load(); }

    /** Integrated loudness of the reference in LUFS: the live meter's, or the installed file
        analysis's when the reference is a file (-999 when there is none). */
    float getReferenceLoudness() const;

    void setReferenceAnalysis (const CurveData& c);
    void clearReferenceAnalysis();

    /** Replaces the millisecond clock (tests drive the heartbeat with their own). Call while the
        analysis thread is stopped. */
    void setClock (Clock newClock);

    /** Frames waiting in the input ring. */
    int getNumPending() const { return inputFifo.getNumReady(); }

    /** Frames that the audio thread could not store because the ring was full, since
        construction. */
    std::uint64_t getDroppedFrames() const { return droppedFrames.load(); }

    /** The rate and the scope histories' decimation of the last prepare; any thread (the stereo
        scope reads them on the message thread while the host may prepare again). */
    double getSampleRate() const { return sampleRate.load(); }
    int getScopeDecimation() const { return scopeDecimation.load(); }
    int getHopSize() const { return hopSize; }

    /** Histories of the processed mix and reference for the stereo scope. */
    ScopeHistory mixScope, referenceScope;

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

    /** Processor-written each block: which source the block's reference came from (the processor
        counts up whenever the source changes: a file installed or removed, a send link coming or
        going). From the first block of a new source on, the live reference measurements start
        afresh, so nothing of the old source is shown as the new one. */
    std::atomic<std::uint32_t> referenceSourceIn { 0 };

    /** Published loudness-match gain in dB, read by the audio path. */
    std::atomic<float> matchGainDb { 0.0f };

private:
    using Curve = std::array<float, SpectrumGrid::numPoints>;

    /** The settings of one step, read once before the drain. */
    struct StepSettings
    {
        bool match = false;
        bool hold = false;
        bool isFile = false;
        int solo = 0;
        int listen = 0;
        float soloLowHz = 150.0f;
        float soloHighHz = 5000.0f;
    };

    void applySettingChanges (StepSettings& settings);
    /** Frames of the next chunk, at most available: a chunk ends where the reference's source
        changed, and the live reference measurements restart when the drain reaches that frame. */
    int takeReferenceRestart (int available);
    void restartLiveReference();
    void clearStereoMeters();
    bool analyseBlock (int start, int numFrames, const StepSettings& settings);
    void processSignals (const float* const* in, int numFrames, const StepSettings& settings);
    void updateAutoGain();
    /** referenceLufs - mixLufs + extraDb limited to +-24 dB; 0 while either is not measured. */
    float referenceOffsetDb (float referenceLufs, float mixLufs, float extraDb = 0.0f) const;
    /** One spectrum frame; elapsedSamples is the time since the previous frame, which sets how
        far the exponential averages move. */
    void runSpectrumFrame (bool useMix, bool referenceFromFile, float offsetDb, int elapsedSamples);
    void publishSnapshot();
    void buildStereoReadings (AnalysisSnapshot& s, const CurveData& c, bool isFile, bool refValid) const;
    void buildLoudnessReadings (AnalysisSnapshot& s, const CurveData& c, bool isFile, bool refValid) const;
    juce::String statusText (bool hold, bool isFile, bool refValid) const;

    juce::AbstractFifo inputFifo { ringCapacity };
    juce::AudioBuffer<float> inputBuffer { 6, ringCapacity };
    std::array<float*, 6> ringChannels {};
    std::atomic<std::uint64_t> droppedFrames { 0 };

    // Where the reference's source last changed: written by the audio thread before the frames
    // it describes are published, read by the analysis thread as it drains.
    std::uint32_t pushedReferenceSource = 0;          // audio thread
    std::uint64_t framesStored = 0;                   // audio thread
    std::atomic<std::uint64_t> referenceRestartAt { 0 };  // 1 + the frame that begins the new source; 0 none
    std::uint64_t framesDrained = 0;                  // analysis thread
    std::uint64_t appliedRestart = 0;                 // analysis thread
    std::atomic<double> sampleRate { 48000.0 };

    LoudnessMeter mixLoudness, referenceLoudness, outputLoudness;
    SpectrumGrid grid;
    SpectrumAnalyser analyser;
    std::vector<float> mixRing = std::vector<float> (monoRingSize);
    std::vector<float> referenceRing = std::vector<float> (monoRingSize);
    std::vector<float> outputRing = std::vector<float> (monoRingSize);
    int ringWrite = 0;
    int samplesSinceFrame = 0;
    int hopSize = 2400;
    std::vector<float> frameA = std::vector<float> (monoRingSize);
    std::vector<float> frameB = std::vector<float> (monoRingSize);
    std::vector<float> powerA = std::vector<float> (SpectrumAnalyser::numBins);
    std::vector<float> powerB = std::vector<float> (SpectrumAnalyser::numBins);
    Curve mixInstant12 {}, mixInstant6 {}, refInstant12 {}, refInstant6 {};
    Curve mixAverage12 {}, mixAverage6 {}, refAverage12 {}, refAverage6 {};
    Curve mixInstant24 {}, refInstant24 {}, mixAverage24 {}, refAverage24 {};
    int mixFrames = 0;
    int referenceFrames = 0;
    float autoGainDb = 0.0f;
    float matchGainDbLocal = 0.0f;
    bool lastMatchOff = true;
    bool lastReferenceIsFile = false;
    int lastSpeedIndex = 1;
    StereoMeter mixStereo, referenceStereo;
    TruePeakMeter mixTruePeak, referenceTruePeak;
    std::array<BandSoloFilterState, 2> soloFilters;
    std::array<std::vector<float>, 4> processed;
    int appliedSolo = 0;
    int settleSamples = 0;
    int appliedListen = 0;
    int appliedFocus = -1;
    LoudnessMeter processedMixLoudness, processedReferenceLoudness;
    TruePeakMeter processedMixTruePeak, processedReferenceTruePeak;
    BandSoloFilterState dryMixFilter;
    std::array<std::vector<float>, 2> dryMixProcessed;
    PeakRmsMeter mixPeakRms, referencePeakRms;
    double peakRmsCoefficient = 0.0;
    std::atomic<int> scopeDecimation { 3 };
    int mixScopeCounter = 0;
    int referenceScopeCounter = 0;
    float matchGainLinear = 1.0f;

    mutable juce::SpinLock referenceLock;
    CurveData referenceCurve;
    bool referenceValid = false;

    mutable juce::SpinLock snapshotLock;
    AnalysisSnapshot snapshot;
    std::atomic<int> serial { 0 };
    std::atomic<bool> forcePublish { false };
    juce::uint32 lastPublishMs = 0;
    Clock clock;

    JUCE_DECLARE_NON_COPYABLE (AnalysisEngine)
};

} // namespace tn
