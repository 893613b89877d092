/*
 * Runs the audio thread's block processing. Each block asks the play head once. A Send instance
 * then only hands its input to its send slot. Any other instance builds its reference from the
 * side-chain, the delayed link or an installed file, feeds the dry input, the reference and the
 * processed output to the engine, and shapes the output through match gain, the listen crossfade,
 * band solo and mono/side. The timeline position is the host's sample time when the host gives
 * one, else a running sample counter. Smoothed gains carry every on/off change across blocks, so
 * the switches ramp instead of jumping.
 */
#include "TonmirraProcessor.h"

#include <cmath>

namespace tn
{

TonmirraProcessor::HostPosition TonmirraProcessor::queryHostPosition()
{
    if (auto* head = getPlayHead())
        return head->getPosition();

    // Without a play head the position is empty: isHostPlaying treats that as playing, and
    // getTimelinePosition falls back to the sample counter.
    return {};
}

bool TonmirraProcessor::isHostPlaying (const HostPosition& host)
{
    return host ? host->getIsPlaying() : true;
}

int64_t TonmirraProcessor::getTimelinePosition (int numSamples)
{
    return getTimelinePosition (queryHostPosition(), numSamples);
}

int64_t TonmirraProcessor::getTimelinePosition (const HostPosition& host, int numSamples)
{
    // A missing or negative host time falls through to the counter.
    if (host)
        if (const auto time = host->getTimeInSamples(); time.hasValue() && *time >= 0)
            return *time;

    // The counter only advances in blocks that use it: blocks of 512 with no host time return 0,
    // 512, 1024 and so on.
    const auto position = sampleCounter;
    sampleCounter += numSamples;
    return position;
}

void TonmirraProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    const juce::ScopedNoDenormals noDenormals;
    const auto n = buffer.getNumSamples();

    if (n <= 0)
        return;

    // Six channels: the dry copy (0–1), the file reference or silence (2–3) and the link reference
    // (4–5). The buffer only grows, so a later shorter block reuses it.
    if (scratch.getNumSamples() < n)
        scratch.setSize (6, n, false, true, false);

    auto mainBus = getBusBuffer (buffer, true, 0);

    if (mainBus.getNumChannels() == 0)
        return;

    float* left = mainBus.getWritePointer (0);
    // With a mono main bus right stays null, and later steps pass left twice where a pair is
    // required.
    float* right = mainBus.getNumChannels() > 1 ? mainBus.getWritePointer (1) : nullptr;

    // The play head is asked once; everything in the block works from that one answer.
    const auto host = queryHostPosition();

    // A Send instance hands its input to its send slot and leaves its audio as it came.
    if (sending.load())
    {
        refAvailable = false;
        // A mono input is written as both channels of the slot.
        writeSendBlock (left, right != nullptr ? right : left, n, host);
        return;
    }

    // Read before the reference is taken from anywhere: a block that sees a new source number
    // takes its reference from the new source.
    const auto source = referenceSource.load();

    // The side-chain bus, when it carries audio, is the reference.
    const float* refL = nullptr;
    const float* refR = nullptr;

    // A buffer without the side-chain's channels (a caller that gives only the main bus) has no
    // side-chain: its channel pointers past the end are not audio.
    if (getBusCount (true) >= 2 && getChannelCountOfBus (true, 1) >= 1
        && buffer.getNumChannels() >= getChannelIndexInProcessBlockBuffer (true, 1, 0) + getChannelCountOfBus (true, 1))
    {
        auto sideBus = getBusBuffer (buffer, true, 1);
        refL = sideBus.getReadPointer (0);
        refR = sideBus.getReadPointer (sideBus.getNumChannels() > 1 ? 1 : 0);
    }

    const auto delay = linkLatency.load();
    const auto position = getTimelinePosition (host, n);

    // A new latency clears the delay line and restarts its write index, so audio delayed by the
    // old length is not played back at the new one.
    if (delay != lastLinkLatency)
    {
        linkDelay.clear();
        linkDelayWrite = 0;
        lastLinkLatency = delay;
    }

    // A latency longer than the line's allocated length skips both the delay and the link
    // reference.
    if (delay > 0 && delay <= linkDelay.getNumSamples())
    {
        for (int ch = 0; ch < juce::jmin (2, mainBus.getNumChannels()); ++ch)
        {
            auto* samples = mainBus.getWritePointer (ch);
            auto* line = linkDelay.getWritePointer (ch);

            for (int i = 0, pos = linkDelayWrite; i < n; ++i)
            {
                // The swap makes the line a ring of length delay: each output sample is the input
                // from delay samples earlier. With delay 3, a cleared line outputs three zeros
                // first.
                std::swap (samples[i], line[pos]);

                if (++pos == delay)
                    pos = 0;
            }
        }

        // Wraps the index: write 2, n 512, delay 100 gives 514 % 100 = 14. The sum is taken in 64
        // bits.
        linkDelayWrite = (int) ((linkDelayWrite + (int64_t) n) % delay);

        // The sender's audio from the same distance behind replaces a side-chain.
        readLinkReference (position, isHostPlaying (host), delay, n);
        // The link reference always sits in channels 4–5, even when no slot is read.
        refL = scratch.getReadPointer (4);
        refR = scratch.getReadPointer (5);
    }

    const auto hasFile = hasReferenceFile.load();
    // An installed file counts as an available reference even in blocks where it plays nothing.
    refAvailable = refL != nullptr || hasFile;

    // The dry copy is taken before match gain, so the engine sees the unprocessed input next to
    // the processed output.
    scratch.copyFrom (0, 0, left, n);
    scratch.copyFrom (1, 0, right != nullptr ? right : left, n);

    applyMatchGain (left, right, n);

    // An installed reference file replaces any side-chain or link reference, also in the blocks
    // where it plays nothing.
    if (hasFile)
    {
        auto* fileL = scratch.getWritePointer (2);
        auto* fileR = scratch.getWritePointer (3);
        const auto played = renderReference (fileL, fileR, n, host);
        // A file that played nothing leaves no reference; the side-chain or link reference does
        // not come back.
        refL = played ? fileL : nullptr;
        refR = played ? fileR : nullptr;
    }

    const auto solo = getSoloBand();
    const auto listenMode = getListenMode();
    // The engine's inputs are set before pushAudio, so this block's analysis uses the same solo
    // and listen settings as its output.
    engine.soloModeIn = solo.mode;
    engine.soloLowHzIn = solo.lowHz;
    engine.soloHighHzIn = solo.highHz;
    engine.focusRegionIn = focusRegion.load();
    engine.listenModeIn = listenMode;
    engine.referenceSourceIn = source;
    engine.pushAudio (scratch.getReadPointer (0), scratch.getReadPointer (1), refL, refR,
                      left, right != nullptr ? right : left, n);

    const auto listening = listenParam.load() > 0.5f;
    listenMixGain.setTargetValue (listening ? 0.0f : 1.0f);
    listenRefGain.setTargetValue (listening ? 1.0f : 0.0f);

    // Keeps crossfading after listen is switched off, until the reference gain has settled at 0.
    if (listening || listenRefGain.isSmoothing() || listenRefGain.getCurrentValue() != 0.0f)
        applyListenCrossfade (left, right, refL, refR, scratch.getWritePointer (2), scratch.getWritePointer (3), n);

    // Band solo comes after the crossfade, so while listening it also applies to the reference.
    bandSoloFilter.process (left, right, n, (solo.mode & lowBand) != 0, (solo.mode & midBand) != 0,
                            (solo.mode & highBand) != 0, solo.lowHz, solo.highHz);

    applyMonoSide (listenMode, left, right, n);

    phoneStream.push (left, right, n);
}

void TonmirraProcessor::applyMatchGain (float* left, float* right, int n)
{
    const auto matchOnNow = matchParam.load() > 0.5f;
    const auto gainDb = engine.matchGainDb.load();
    // With match on the target is the engine's gain, so −6 dB gives about 0.501; with match off
    // the gain ramps back to 1.
    const auto target = matchOnNow ? juce::Decibels::decibelsToGain (gainDb) : 1.0f;
    matchGain.setTargetValue (target);

    // Once match is off and the gain has settled at 1, the block is left untouched.
    if (! matchOnNow && ! matchGain.isSmoothing() && matchGain.getCurrentValue() == 1.0f)
        return;

    if (! matchOnNow)
    {
        // The off path only ramps the gain; it does not clip.
        for (int i = 0; i < n; ++i)
        {
            const auto g = matchGain.getNextValue();
            left[i] *= g;

            if (right != nullptr)
                right[i] *= g;
        }

        return;
    }

    float peak = 0.0f;

    for (int i = 0; i < n; ++i)
    {
        const auto g = matchGain.getNextValue();
        const auto l = g * left[i];
        peak = juce::jmax (peak, std::abs (l));
        // Clipped to ±1 only while match is on; the peak records the level before clipping.
        left[i] = juce::jlimit (-1.0f, 1.0f, l);

        if (right != nullptr)
        {
            const auto r = g * right[i];
            peak = juce::jmax (peak, std::abs (r));
            right[i] = juce::jlimit (-1.0f, 1.0f, r);
        }
    }

    if (peak > 1.0f)
    {
        auto current = clipPeak.load();

        // Raises clipPeak to this block's peak without overwriting a larger value stored by
        // another thread. On failure compare_exchange_weak reloads current, and the loop ends once
        // current is at least peak.
        while (peak > current && ! clipPeak.compare_exchange_weak (current, peak)) {}
    }
}

void TonmirraProcessor::applyListenCrossfade (float* outL, float* outR, const float* srcL, const float* srcR,
                                              float* silenceL, float* silenceR, int n)
{
    // With no reference, the crossfade fades toward silence in the cleared scratch channels.
    if (srcL == nullptr)
    {
        juce::FloatVectorOperations::clear (silenceL, n);
        juce::FloatVectorOperations::clear (silenceR, n);
        srcL = silenceL;
        srcR = silenceR;
    }

    for (int i = 0; i < n; ++i)
    {
        const auto m = listenMixGain.getNextValue();
        const auto r = listenRefGain.getNextValue();
        // m ramps toward 0 as r ramps toward 1 when listening, and back the other way when
        // listening stops.
        outL[i] = r * srcL[i] + m * outL[i];

        if (outR != nullptr)
            outR[i] = r * srcR[i] + m * outR[i];
    }
}

void TonmirraProcessor::applyMonoSide (int mode, float* left, float* right, int n)
{
    // The targets are set even for mono output, so the ramps stay in step with the mode.
    monoGain.setTargetValue (mode == listenMono ? 1.0f : 0.0f);
    sideGain.setTargetValue (mode == listenSide ? 1.0f : 0.0f);

    if (right == nullptr)
        return;

    // Skipped only in stereo once both ramps have settled at 0.
    if (mode == listenStereo && ! monoGain.isSmoothing() && ! sideGain.isSmoothing()
        && monoGain.getCurrentValue() <= 0.0f && sideGain.getCurrentValue() <= 0.0f)
        return;

    for (int i = 0; i < n; ++i)
    {
        const auto m = monoGain.getNextValue();
        const auto s = sideGain.getNextValue();
        const auto l = left[i];
        const auto r = right[i];
        // At m=1 both channels become (l+r)/2; at s=1 both become (l−r)/2. Midway through a ramp
        // the weights blend: m=0.5 gives 0.5·l + 0.25·(l+r) on the left.
        const auto common = (l + r) * 0.5f * m + (l - r) * 0.5f * s;
        left[i] = (1.0f - m - s) * l + common;
        right[i] = (1.0f - m - s) * r + common;
    }
}

} // namespace tn
