/*
 * Measures a decoded reference span in stages. The section is turned from seconds into sample
 * indices, and then the loudness, true-peak and stereo meters each read that span in pieces. After
 * that, half-overlapping spectrum frames are averaged on the grid. Each stage checks the cancel
 * flag and returns the partly filled CurveData at once, and valid is set only at the very end.
 */
#include "ReferenceAnalysis.h"

#include "../analysis/AnalysisSnapshot.h"
#include "../meters/LoudnessMeter.h"
#include "../analysis/SpectrumAnalyser.h"
#include "../analysis/SpectrumGrid.h"
#include "../meters/StereoMeter.h"
#include "../meters/TruePeakMeter.h"

#include <array>
#include <cmath>
#include <utility>
#include <vector>

namespace tn
{

namespace
{
    // The longest run of samples a meter reads between two checks of the cancel flag.
    constexpr int meterPiece = 65536;
    // Frames overlap by half, so frame k starts at sample k times frameHop of the span.
    constexpr int frameHop = SpectrumAnalyser::frameSize / 2;
    // Frames whose mean square is at or below this are left out of the mean spectrum.
    constexpr double silentFrameMeanSquare = 1.0e-6;

    /** Feeds the span to a meter in pieces, checking for cancellation before each; false when
        cancelled. */
    template <typename Feed>
    bool feedInPieces (int numSamples, const std::atomic<bool>* cancel, Feed&& feed)
    {
        // For 150000 samples the pieces start at 0, 65536 and 131072, with counts 65536, 65536 and
        // 18928.
        for (int offset = 0; offset < numSamples; offset += meterPiece)
        {
            if (isCancelled (cancel))
                return false;

            feed (offset, juce::jmin (meterPiece, numSamples - offset));
        }

        return true;
    }
}

CurveData analyseReferenceAudio (const juce::AudioBuffer<float>& audio, double sampleRate,
                                 const juce::String& name, const std::atomic<bool>* cancel,
                                 double start, double end)
{
    CurveData c;
    c.name = name;
    c.sampleRate = sampleRate;

    const auto length = audio.getNumSamples();

    // Written as a negated comparison so that a NaN rate also fails; the result then carries only
    // the name and rate.
    if (! (sampleRate > 0.0) || ! std::isfinite (sampleRate) || audio.getNumChannels() < 1)
        return c;

    c.lengthSeconds = length / sampleRate;

    // Seconds are limited before they become sample indices, so no value overflows the cast.
    const auto toSample = [sampleRate, length] (double seconds, int lowest)
    {
        // Non-finite seconds count as 0; for example, 1.5 s at 48000 Hz rounds to sample 72000.
        const auto s = std::isfinite (seconds) ? std::round (sampleRate * seconds) : 0.0;
        // Limiting in double before the cast keeps the int in range; lowest stops the end from
        // landing before first.
        return (int) juce::jlimit ((double) lowest, (double) length, s);
    };

    const auto first = toSample (start, 0);
    int last = length;
    c.sectionStart = first / sampleRate;

    // When start is not below end, last stays at the file's end and sectionEnd is not set.
    if (start < end)
    {
        last = toSample (end, first);
        // An end that reaches the file's last sample leaves sectionEnd at 0.
        c.sectionEnd = last < length ? last / sampleRate : 0.0;
    }

    const auto n = last - first;

    // A span shorter than one spectrum frame returns before any meter runs.
    if (n < SpectrumAnalyser::frameSize)
        return c;

    const auto* left = audio.getReadPointer (0, first);
    // A mono buffer feeds its single channel as both left and right.
    const auto* right = audio.getReadPointer (audio.getNumChannels() > 1 ? 1 : 0, first);

    LoudnessMeter loudness;
    loudness.prepare (sampleRate);

    // Each meter is a fresh object that reads the same span from its first sample.
    if (! feedInPieces (n, cancel, [&] (int offset, int count) { loudness.process (left + offset, right + offset, count); }))
        return c;

    c.integrated = loudness.getIntegratedLoudness();
    c.range = loudness.getLoudnessRange();

    TruePeakMeter truePeak;

    if (! feedInPieces (n, cancel, [&] (int offset, int count) { truePeak.process (left + offset, right + offset, count); }))
        return c;

    c.truePeakDb = peakToDb (truePeak.truePeak);

    StereoMeter stereo;
    stereo.windowSeconds = 0.05;
    stereo.speedSeconds = -1.0f;
    stereo.prepare (sampleRate);

    if (! feedInPieces (n, cancel, [&] (int offset, int count) { stereo.process (left + offset, right + offset, count, 1.0f); }))
        return c;

    // With no averaged window there is no stereo reading to compute, so c.stereo keeps its
    // default.
    if (stereo.averageCount > 0)
        c.stereo = computeStereoReading (stereo.averageLL, stereo.averageRR, stereo.averageLR);

    SpectrumGrid grid;
    grid.prepare (sampleRate);
    SpectrumAnalyser analyser;
    SpectrumAccumulator accumulator;

    std::vector<float> frameA ((size_t) SpectrumAnalyser::frameSize), frameB ((size_t) SpectrumAnalyser::frameSize);
    std::vector<float> powerA ((size_t) SpectrumAnalyser::numBins), powerB ((size_t) SpectrumAnalyser::numBins);
    std::array<float, SpectrumGrid::numPoints> c12 {}, c6 {}, c24 {};

    const MonoSource source { n, left, right };
    // A span of exactly frameSize samples gives 1 frame; each further frameHop samples adds one
    // more.
    const auto numFrames = (n - SpectrumAnalyser::frameSize) / frameHop + 1;

    // Frames go in pairs, matching computePowerSpectra; an odd last frame is paired with zeros,
    // and its meanSquareB of 0 keeps it out of the sums.
    for (int frame = 0; frame < numFrames; frame += 2)
    {
        if (isCancelled (cancel))
            return c;

        const auto meanSquareA = readMonoBlock (source, frameA.data(), frame * frameHop);
        auto meanSquareB = 0.0;

        if (frame + 1 < numFrames)
            meanSquareB = readMonoBlock (source, frameB.data(), (frame + 1) * frameHop);
        else
            std::fill (frameB.begin(), frameB.end(), 0.0f);

        analyser.computePowerSpectra (frameA.data(), frameB.data(), powerA.data(), powerB.data());

        // Only frames above the silence threshold are mapped onto the grid and added.
        for (const auto& [power, meanSquare] : { std::pair { powerA.data(), meanSquareA }, std::pair { powerB.data(), meanSquareB } })
        {
            if (meanSquare > silentFrameMeanSquare)
            {
                grid.mapSpectrum (power, c12.data(), c6.data(), c24.data(), 1.0f);
                accumulator.add (c12.data(), c6.data(), c24.data());
            }
        }
    }

    // With no frame above the threshold the curves stay unset and the result is returned as it
    // stands.
    if (accumulator.frames == 0)
        return c;

    for (int i = 0; i < SpectrumGrid::numPoints; ++i)
    {
        // Each curve point is the mean of its summed values over the counted frames.
        c.curve12[(size_t) i] = (float) (accumulator.sum12[(size_t) i] / accumulator.frames);
        c.curve6[(size_t) i] = (float) (accumulator.sum6[(size_t) i] / accumulator.frames);
        c.curve24[(size_t) i] = (float) (accumulator.sum24[(size_t) i] / accumulator.frames);
    }

    // valid depends only on whether the loudness meter produced an integrated reading.
    c.valid = LoudnessMeter::isMeasured (c.integrated);
    return c;
}

} // namespace tn
