/*
 * Analyses mix, reference and output audio for meters, spectra and match gain. pushAudio copies
 * the six channels into a FIFO-indexed ring and records where the reference source changed.
 * processPending drains the ring in chunks, splitting at that mark. For each chunk it cleans the
 * samples, runs the loudness, peak, auto-gain, band-solo and listen-mode stages, and builds
 * spectrum frames every hop. It then publishes a snapshot. Settings arrive through atomics and are
 * read once per step, and a file reference's analysis is exchanged under a spin lock.
 */
#include "AnalysisEngine.h"

#include "../ListenMode.h"
#include "../meters/MeterInput.h"
#include "../Parameters.h"

#include <algorithm>
#include <cmath>

namespace tn
{

namespace
{
    // Caps the match offset both ways: a reference at -8 LUFS against a mix at -40 LUFS gives 32
    // dB, which is clamped to 24.
    constexpr float maxMatchDb = 24.0f;

    // These indices fix the channel order of the input ring and of the pointer arrays built in
    // pushAudio and analyseBlock.
    enum RingChannel { mixLeft, mixRight, refLeft, refRight, outLeft, outRight, numRingChannels };
}

AnalysisEngine::AnalysisEngine()
    : clock ([] { return juce::Time::getMillisecondCounter(); })
{
    inputBuffer.clear();

    // Both threads reach the ring through these pointers only: the buffer's own accessors keep a
    // shared "is clear" flag that the writer and the reader would both write.
    for (int ch = 0; ch < numRingChannels; ++ch)
        ringChannels[(size_t) ch] = inputBuffer.getWritePointer (ch);

    // Starting at 48 kHz sizes the buffers and filters before any rate is supplied.
    prepare (48000.0);
}

void AnalysisEngine::setClock (Clock newClock)
{
    // A null clock restores the millisecond counter, so processPending can always call clock().
    clock = newClock != nullptr ? std::move (newClock) : Clock ([] { return juce::Time::getMillisecondCounter(); });
}

void AnalysisEngine::prepare (double newSampleRate)
{
    // A rate that is not finite, is at most 1 kHz, or is above maximumRate falls back to 48 kHz; 0
    // and NaN both give 48000.
    const auto usable = std::isfinite (newSampleRate) && newSampleRate > 1000.0 && newSampleRate <= maximumRate;
    sampleRate = usable ? newSampleRate : 48000.0;

    mixLoudness.prepare (sampleRate);
    referenceLoudness.prepare (sampleRate);
    outputLoudness.prepare (sampleRate);

    mixStereo.prepare (sampleRate);
    referenceStereo.prepare (sampleRate);

    for (auto& filter : soloFilters)
        filter.prepare (sampleRate);

    for (auto& buffer : processed)
        buffer.assign ((size_t) chunkFrames, 0.0f);

    processedMixLoudness.prepare (sampleRate);
    processedReferenceLoudness.prepare (sampleRate);
    dryMixFilter.prepare (sampleRate);
    // This is a one-pole coefficient with a 50 ms time constant: at 48 kHz it is 1 - exp(-1/2400),
    // about 0.000417.
    peakRmsCoefficient = 1.0 - std::exp (-1.0 / (sampleRate * 0.05));

    for (auto& buffer : dryMixProcessed)
        buffer.assign ((size_t) chunkFrames, 0.0f);

    // The scope keeps about one sample in every sampleRate / 16000: 48 kHz gives 3, 44.1 kHz
    // rounds 2.76 to 3, and at 1001 Hz the 0 is raised to 1.
    scopeDecimation = std::max (1, (int) std::lround (sampleRate / 16000.0));
    mixScope.clear();
    referenceScope.clear();

    grid.prepare (sampleRate);
    // A spectrum frame comes every 50 ms but never fewer than 256 samples apart: 48 kHz gives
    // 2400, and 4 kHz raises 200 to 256.
    hopSize = std::max (256, (int) std::lround (sampleRate * 0.05));

    inputFifo.reset();
    framesStored = 0;
    framesDrained = 0;
    referenceRestartAt = 0;
    appliedRestart = 0;
    // Taking the current source here means a change made before prepare raises no restart mark in
    // the next pushAudio.
    pushedReferenceSource = referenceSourceIn.load();
    reset();
}

void AnalysisEngine::reset()
{
    mixLoudness.reset();
    referenceLoudness.reset();
    outputLoudness.reset();
    clearStereoMeters();
    mixTruePeak.reset();
    referenceTruePeak.reset();
    processedMixLoudness.reset();
    processedReferenceLoudness.reset();
    processedMixTruePeak.reset();
    processedReferenceTruePeak.reset();
    mixPeakRms = {};
    referencePeakRms = {};
    mixFrames = 0;
    referenceFrames = 0;
    autoGainDb = 0.0f;
    samplesSinceFrame = 0;
    std::fill (mixRing.begin(), mixRing.end(), 0.0f);
    std::fill (referenceRing.begin(), referenceRing.end(), 0.0f);
    std::fill (outputRing.begin(), outputRing.end(), 0.0f);
}

void AnalysisEngine::clearStereoMeters()
{
    mixStereo.reset();
    referenceStereo.reset();
}

void AnalysisEngine::pushAudio (const float* mixL, const float* mixR,
                                const float* refL, const float* refR,
                                const float* outL, const float* outR, int numSamples)
{
    if (numSamples <= 0)
        return;

    // The mark goes in before the frames it describes are published.
    if (const auto source = referenceSourceIn.load(); source != pushedReferenceSource)
    {
        pushedReferenceSource = source;
        // The mark is stored plus one so that 0 means no mark: with 1000 frames stored it is 1001,
        // and takeReferenceRestart subtracts the one to find frame 1000.
        referenceRestartAt = framesStored + 1;
    }

    const float* sources[numRingChannels] = { mixL, mixR, refL, refR, outL, outR };
    // Frames that do not fit are dropped and counted rather than waited for: offering 512 with 300
    // free stores 300 and adds 212 to droppedFrames.
    const auto stored = std::min (numSamples, inputFifo.getFreeSpace());

    if (stored < numSamples)
        droppedFrames.fetch_add ((std::uint64_t) (numSamples - stored), std::memory_order_relaxed);

    if (stored <= 0)
        return;

    framesStored += (std::uint64_t) stored;
    // The ring wraps, so the write can span two regions; the second copy continues the sources
    // from offset blockSize1.
    const auto scope = inputFifo.write (stored);

    auto copy = [&] (int ringStart, int count, int sourceOffset)
    {
        if (count <= 0)
            return;

        for (int ch = 0; ch < numRingChannels; ++ch)
        {
            auto* dest = ringChannels[(size_t) ch] + ringStart;

            // A null source writes silence, so the reader never sees the previous contents of the
            // ring for that channel.
            if (sources[ch] != nullptr)
                juce::FloatVectorOperations::copy (dest, sources[ch] + sourceOffset, count);
            else
                juce::FloatVectorOperations::clear (dest, count);
        }
    };

    copy (scope.startIndex1, scope.blockSize1, 0);
    copy (scope.startIndex2, scope.blockSize2, scope.blockSize1);
}

void AnalysisEngine::processPending (const std::function<bool()>& shouldStop)
{
    // The band-solo filters and the averages decay towards denormal numbers in silence, which are
    // slow to compute: the whole step runs with them flushed to zero.
    const juce::ScopedNoDenormals noDenormals;

    // exchange consumes the request, so one request gives exactly one reset, done on this thread
    // before any block is analysed.
    if (resetRequested.exchange (false))
        reset();

    // Settings are read once per step, so every chunk analysed in this call sees the same values.
    StepSettings settings;
    applySettingChanges (settings);
    settings.hold = holdOn.load();

    bool newFrame = false;

    // The ready count is read again on each pass, so frames pushed while this loop runs are
    // drained too unless shouldStop asks to stop.
    for (auto available = inputFifo.getNumReady(); available > 0; available = inputFifo.getNumReady())
    {
        if (shouldStop != nullptr && shouldStop())
            break;

        // A chunk is at most chunkFrames long and ends at a pending reference restart, so no chunk
        // holds frames from both the old and the new reference source.
        const auto scope = inputFifo.read (takeReferenceRestart (std::min (available, chunkFrames)));
        framesDrained += (std::uint64_t) (scope.blockSize1 + scope.blockSize2);

        // analyseBlock sits on the left of ||, so it runs even when newFrame is already true.
        if (scope.blockSize1 > 0)
            newFrame = analyseBlock (scope.startIndex1, scope.blockSize1, settings) || newFrame;

        if (scope.blockSize2 > 0)
            newFrame = analyseBlock (scope.startIndex2, scope.blockSize2, settings) || newFrame;
    }

    const auto gain = referenceOffsetDb (getReferenceLoudness(), mixLoudness.getIntegratedLoudness(),
                                         settings.match ? autoGainDb : 0.0f);

    // updateAutoGain reads this copy during the next step.
    matchGainDbLocal = gain;
    matchGainDb = gain;

    const auto now = clock();
    const auto forced = forcePublish.exchange (false);

    // A snapshot goes out when a spectrum frame was made, when a publish was forced, or when
    // heartbeatMs have passed since the last one.
    if (newFrame || forced || now - lastPublishMs > heartbeatMs)
    {
        lastPublishMs = now;
        publishSnapshot();
    }
}

// Returns how many frames to read. With mark 1001 and 800 frames drained, a 512-frame request is
// cut to 200. On the next call 1000 frames are drained, so the live reference restarts and the
// mark counts as applied. A mark already passed restarts at once.
int AnalysisEngine::takeReferenceRestart (int available)
{
    const auto restart = referenceRestartAt.load();

    if (restart == appliedRestart)
        return available;

    const auto first = restart - 1;

    if (first > framesDrained)
        return (int) std::min ((std::uint64_t) available, first - framesDrained);

    restartLiveReference();
    appliedRestart = restart;
    return available;
}

// The mono reference ring is cleared too, so the next spectrum frame holds no audio from the
// previous source.
void AnalysisEngine::restartLiveReference()
{
    referenceLoudness.reset();
    referenceTruePeak.reset();
    referenceStereo.reset();
    processedReferenceLoudness.reset();
    processedReferenceTruePeak.reset();
    referencePeakRms = {};
    referenceScope.clear();
    referenceFrames = 0;
    std::fill (referenceRing.begin(), referenceRing.end(), 0.0f);
}

void AnalysisEngine::applySettingChanges (StepSettings& settings)
{
    // A stored index outside speedSeconds is clamped to its ends.
    const auto speed = std::clamp (speedIndex.load(), 0, (int) speedSeconds.size() - 1);

    if (speed != lastSpeedIndex)
    {
        // Long term continues from the current averages as if they were a single frame.
        if (speed == 3)
        {
            mixFrames = std::min (mixFrames, 1);
            referenceFrames = std::min (referenceFrames, 1);
        }

        lastSpeedIndex = speed;
    }

    mixStereo.speedSeconds = speedSeconds[(size_t) speed];
    referenceStereo.speedSeconds = speedSeconds[(size_t) speed];

    settings.match = matchOn.load();

    // Equality means match has just changed state, so the mix average restarts: runSpectrumFrame
    // switches between the mix ring and the output ring with it.
    if (settings.match == lastMatchOff)
    {
        mixFrames = 0;
        lastMatchOff = ! settings.match;
    }

    const auto isFile = referenceIsFile.load();
    settings.isFile = isFile;

    // Switching between a file and a live reference clears the live reference's meters and scope.
    if (isFile != lastReferenceIsFile)
    {
        referenceStereo.reset();
        referenceLoudness.reset();
        referenceTruePeak.reset();
        referenceScope.clear();
        lastReferenceIsFile = isFile;
    }

    auto solo = soloModeIn.load();

    // Soloing all three bands is the same as no solo, so both are stored as 0 and do not count as
    // shaping.
    if (solo == 0 || solo == (lowBand | midBand | highBand))
        solo = 0;

    const auto listen = std::clamp (listenModeIn.load(), 0, 2);
    // Focus counts only while a band is soloed; otherwise it is -1, so moving it alone clears
    // nothing.
    const auto focus = solo != 0 ? focusRegionIn.load() : -1;

    if (solo != appliedSolo || listen != appliedListen || focus != appliedFocus)
    {
        appliedFocus = focus;
        clearStereoMeters();
        processedMixLoudness.reset();
        processedReferenceLoudness.reset();
        processedMixTruePeak.reset();
        processedReferenceTruePeak.reset();
        appliedSolo = solo;
        appliedListen = listen;
        // Shaped meters pause for 100 ms, 4800 samples at 48 kHz, so the filter transients after a
        // change do not reach them.
        settleSamples = (int) (sampleRate * 0.1);
    }

    settings.solo = solo;
    settings.listen = listen;
    settings.soloLowHz = soloLowHzIn.load();
    settings.soloHighHz = soloHighHzIn.load();
}

bool AnalysisEngine::analyseBlock (int start, int numFrames, const StepSettings& settings)
{
    float* in[numRingChannels];

    // Non-finite samples are silence and huge ones are limited, so one bad block cannot turn the
    // running averages into NaN or infinity for good.
    for (int ch = 0; ch < numRingChannels; ++ch)
    {
        in[ch] = ringChannels[(size_t) ch] + start;

        for (int i = 0; i < numFrames; ++i)
            in[ch][i] = meterSample (in[ch][i]);
    }

    mixLoudness.process (in[mixLeft], in[mixRight], numFrames);
    outputLoudness.process (in[outLeft], in[outRight], numFrames);
    mixTruePeak.process (in[mixLeft], in[mixRight], numFrames);
    referenceLoudness.process (in[refLeft], in[refRight], numFrames);

    if (! settings.isFile)
        referenceTruePeak.process (in[refLeft], in[refRight], numFrames);

    // Auto gain runs after the loudness meters, so it sees this block's momentary values.
    if (settings.match)
        updateAutoGain();

    processSignals (in, numFrames, settings);

    for (int i = 0; i < numFrames; ++i)
    {
        const auto w = (size_t) ringWrite;
        mixRing[w] = (in[mixLeft][i] + in[mixRight][i]) * 0.5f;
        referenceRing[w] = (in[refLeft][i] + in[refRight][i]) * 0.5f;
        outputRing[w] = (in[outLeft][i] + in[outRight][i]) * 0.5f;
        // After this loop ringWrite points at the oldest sample, which runSpectrumFrame relies on
        // to put the ring in time order.
        ringWrite = (ringWrite + 1) % monoRingSize;
    }

    samplesSinceFrame += numFrames;

    // With a hop of 2400 and 512-frame blocks, a frame comes on the fifth block, with 2560 elapsed
    // samples.
    if (samplesSinceFrame < hopSize)
        return false;

    // Frames fall on block ends, so the time between them depends on the host's block size: the
    // averages weigh each frame by the samples that actually passed since the one before.
    const auto elapsed = samplesSinceFrame;
    samplesSinceFrame = 0;
    // This offset leaves out autoGainDb; it scales the scope and the mix curves when match is off.
    const auto offset = referenceOffsetDb (getReferenceLoudness(), mixLoudness.getIntegratedLoudness());
    // This converts dB to an amplitude ratio: an offset of 6 dB gives about 1.995.
    matchGainLinear = std::pow (10.0f, offset * 0.05f);

    if (! settings.hold)
        runSpectrumFrame (! settings.match, settings.isFile, offset, elapsed);

    return true;
}

void AnalysisEngine::updateAutoGain()
{
    // The term grows when the output ends up quieter than the gain asked for (the audio path
    // limits it to full scale) and adds that loss to the match gain.
    const auto& mixValues = mixLoudness.momentaryValues;
    const auto& outValues = outputLoudness.momentaryValues;
    const auto count = std::min (mixValues.size(), outValues.size());

    for (size_t i = 0; i < count; ++i)
    {
        // Only momentary values where the mix is above -45 and the output above -70 count, so
        // quiet passages do not move the term.
        if (mixValues[i] > -45.0f && outValues[i] > -70.0f)
        {
            // The loss is the expected output level minus the measured one: a mix at -20 with 6 dB
            // of match and an output at -16.5 gives 2.5. The term then moves 3% of the way towards
            // it and never drops below 0.
            const auto d = std::clamp (mixValues[i] + matchGainDbLocal - outValues[i], -1.0f, 10.0f);
            autoGainDb += (d - autoGainDb) * 0.03f;
            autoGainDb = std::max (autoGainDb, 0.0f);
        }
    }
}

// Fills processed with the output (match on) or the mix (match off) as pair 0 and the reference as
// pair 1, then band-solos and listen-shapes each pair in place. It then feeds the shaped meters,
// peak/RMS, stereo meters and scopes from the results.
void AnalysisEngine::processSignals (const float* const* in, int numFrames, const StepSettings& settings)
{
    const auto n = (size_t) numFrames;
    const bool low = (settings.solo & lowBand) != 0;
    const bool mid = (settings.solo & midBand) != 0;
    const bool high = (settings.solo & highBand) != 0;

    auto copyInto = [n] (std::vector<float>& dest, const float* source)
    {
        std::copy (source, source + n, dest.begin());
    };

    copyInto (processed[0], in[settings.match ? outLeft : mixLeft]);
    copyInto (processed[1], in[settings.match ? outRight : mixRight]);
    copyInto (processed[2], in[refLeft]);
    copyInto (processed[3], in[refRight]);

    for (size_t pair = 0; pair < 2; ++pair)
    {
        auto* left = processed[pair * 2].data();
        auto* right = processed[pair * 2 + 1].data();
        soloFilters[pair].process (left, right, numFrames, low, mid, high, settings.soloLowHz, settings.soloHighHz);
        applyListenMode (settings.listen, left, right, numFrames);
    }

    // The count is taken before it is lowered, so a block still counts as settling when the count
    // crosses zero inside it; meters resume on the next block.
    const auto settling = settleSamples;

    if (settling > 0)
        settleSamples -= numFrames;

    const auto shaped = appliedSolo != 0 || appliedListen != 0;
    const float* shapedMix[2] = { in[mixLeft], in[mixRight] };

    if (shaped)
    {
        // With match on, processed holds the output, so the dry mix gets its own filter, whose
        // state stays separate from the output's.
        if (settings.match)
        {
            copyInto (dryMixProcessed[0], in[mixLeft]);
            copyInto (dryMixProcessed[1], in[mixRight]);
            dryMixFilter.process (dryMixProcessed[0].data(), dryMixProcessed[1].data(), numFrames,
                                  low, mid, high, settings.soloLowHz, settings.soloHighHz);
            applyListenMode (settings.listen, dryMixProcessed[0].data(), dryMixProcessed[1].data(), numFrames);
            shapedMix[0] = dryMixProcessed[0].data();
            shapedMix[1] = dryMixProcessed[1].data();
        }
        else
        {
            shapedMix[0] = processed[0].data();
            shapedMix[1] = processed[1].data();
        }

        if (settling < 1)
        {
            processedMixLoudness.process (shapedMix[0], shapedMix[1], numFrames);
            processedMixTruePeak.process (shapedMix[0], shapedMix[1], numFrames);
            processedReferenceLoudness.process (processed[2].data(), processed[3].data(), numFrames);
            processedReferenceTruePeak.process (processed[2].data(), processed[3].data(), numFrames);
        }
    }

    // The mix peak and RMS describe the dry mix, before the match gain.
    mixPeakRms.process (shapedMix[0], shapedMix[1], numFrames, peakRmsCoefficient);

    if (shaped)
        referencePeakRms.process (processed[2].data(), processed[3].data(), numFrames, peakRmsCoefficient);
    else
        referencePeakRms.process (in[refLeft], in[refRight], numFrames, peakRmsCoefficient);

    // Hold freezes only the stereo meters and scopes; loudness, true peak and peak/RMS kept
    // running above.
    if (settings.hold)
        return;

    if (settling < 1)
    {
        mixStereo.process (processed[0].data(), processed[1].data(), numFrames, 1.0f);
        referenceStereo.process (processed[2].data(), processed[3].data(), numFrames, 1.0f);
    }

    // The scope shows the mix at the reference's loudness whether or not match is on.
    mixScope.push (processed[0].data(), processed[1].data(), numFrames,
                   settings.match ? 1.0f : matchGainLinear, scopeDecimation, mixScopeCounter);
    referenceScope.push (processed[2].data(), processed[3].data(), numFrames, 1.0f,
                         scopeDecimation, referenceScopeCounter);
}

float AnalysisEngine::referenceOffsetDb (float referenceLufs, float mixLufs, float extraDb) const
{
    // An offset of 0 is returned when either loudness is not yet measured.
    if (! LoudnessMeter::isMeasured (referenceLufs) || ! LoudnessMeter::isMeasured (mixLufs))
        return 0.0f;

    return std::clamp (referenceLufs - mixLufs + extraDb, -maxMatchDb, maxMatchDb);
}

// Unrolls the mono rings into time order and takes their power spectra. When a frame is not
// silent, it maps the spectra onto the grid at three resolutions and folds them into the running
// averages, weighted by the time since the previous frame.
void AnalysisEngine::runSpectrumFrame (bool useMix, bool referenceFromFile, float offsetDb, int elapsedSamples)
{
    const auto& sourceA = useMix ? mixRing : outputRing;
    const auto oldest = (size_t) ringWrite;
    const auto tail = (size_t) monoRingSize - oldest;

    auto timeOrdered = [&] (const std::vector<float>& ring, std::vector<float>& frame)
    {
        std::copy (ring.begin() + (std::ptrdiff_t) oldest, ring.end(), frame.begin());
        std::copy (ring.begin(), ring.begin() + (std::ptrdiff_t) oldest, frame.begin() + (std::ptrdiff_t) tail);

        // Four running sums keep several additions in flight.
        double sums[4] {};

        // The loop reads four samples at a time, so the frame length must be a multiple of four.
        for (size_t i = 0; i < frame.size(); i += 4)
            for (size_t j = 0; j < 4; ++j)
                sums[j] += (double) frame[i + j] * frame[i + j];

        return ((sums[0] + sums[1]) + (sums[2] + sums[3])) / monoRingSize;
    };

    const auto meanSquareA = timeOrdered (sourceA, frameA);
    const auto meanSquareB = timeOrdered (referenceRing, frameB);

    analyser.computePowerSpectra (frameA.data(), frameB.data(), powerA.data(), powerB.data());

    const auto seconds = speedSeconds[(size_t) lastSpeedIndex];
    // A negative speed passes -1 to averageCurve. Otherwise the weight follows the elapsed time:
    // 2560 samples at 48 kHz is 0.0533 s, which with a speed of 1 s gives about 0.052.
    const auto coefficient = seconds < 0.0f ? -1.0f
                                            : 1.0f - std::exp (-((float) elapsedSamples / (float) sampleRate) / seconds);

    // A silent frame (a stopped transport) leaves the averages as they were.
    constexpr double silence = 1.0e-6;

    if (meanSquareA > silence)
    {
        // With match off the mix curves are shown at the reference's loudness; with match on the
        // output already carries the gain.
        const auto gain = useMix ? std::pow (10.0f, offsetDb / 10.0f) : 1.0f;
        grid.mapSpectrum (powerA.data(), mixInstant12.data(), mixInstant6.data(), mixInstant24.data(), gain);
        ++mixFrames;
        averageCurve (mixAverage12.data(), mixInstant12.data(), mixFrames, coefficient);
        averageCurve (mixAverage6.data(), mixInstant6.data(), mixFrames, coefficient);
        averageCurve (mixAverage24.data(), mixInstant24.data(), mixFrames, coefficient);
    }

    // While the reference is a file, the live reference averages are left as they are.
    if (! referenceFromFile && meanSquareB > silence)
    {
        grid.mapSpectrum (powerB.data(), refInstant12.data(), refInstant6.data(), refInstant24.data(), 1.0f);
        ++referenceFrames;
        averageCurve (refAverage12.data(), refInstant12.data(), referenceFrames, coefficient);
        averageCurve (refAverage6.data(), refInstant6.data(), referenceFrames, coefficient);
        averageCurve (refAverage24.data(), refInstant24.data(), referenceFrames, coefficient);
    }
}

float AnalysisEngine::getReferenceLoudness() const
{
    if (! referenceIsFile.load())
        return referenceLoudness.getIntegratedLoudness();

    const juce::SpinLock::ScopedLockType lock (referenceLock);
    // -999 stands for no measured loudness while the file analysis is not valid.
    return referenceValid ? referenceCurve.integrated : -999.0f;
}

void AnalysisEngine::setReferenceAnalysis (const CurveData& c)
{
    {
        const juce::SpinLock::ScopedLockType lock (referenceLock);
        referenceCurve = c;
        referenceValid = c.valid;
    }

    // forcePublish makes the next processPending publish even without a new spectrum frame.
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

void AnalysisEngine::getSnapshot (AnalysisSnapshot& out) const
{
    // The snapshot is copied whole under snapshotLock, so the reader never gets a half-updated
    // one.
    const juce::SpinLock::ScopedLockType lock (snapshotLock);
    out = snapshot;
}

} // namespace tn
