/*
 * Builds the value the window draws from the engine's state and publishes it under a new serial
 * number. publishSnapshot turns the averaged power curves into dB and takes the reference either
 * from the file analysis (copied under referenceLock) or from the live averages. It forms the
 * difference curve, then fills the stereo readings, the loudness readings and the hint text
 * through the helpers below. The snapshot is copied under snapshotLock before the serial is
 * raised, so a reader that sees the new serial and then copies gets that publication or a later
 * one.
 */
#include "AnalysisSnapshot.h"

#include "AnalysisEngine.h"
#include "../meters/LoudnessMeter.h"
#include "../meters/TruePeakMeter.h"

#include <algorithm>
#include <cmath>

namespace tn
{

namespace
{
    /** The difference curve is hidden where the reference is this far below its loudest point. */
    constexpr float differenceWindowDb = 55.0f;
    // Difference values are clamped to this; for example, a reference at -30 dB over a mix at -60
    // dB gives 30, shown as 24.
    constexpr float maxDifferenceDb = 24.0f;

    /** Short-term values below this are not measured yet (they need 3 s after a restart). */
    constexpr float shortTermMissing = -200.0f;

    // Returns an empty reading when nothing has been measured yet, or once the signal has been
    // silent for 10 windows or more.
    StereoReading currentReading (const StereoMeter& m)
    {
        // After 10 silent windows (0.5 s) the current means are stale.
        if (m.currentCount > 0 && m.silentWindows < 10)
            return computeStereoReading (m.currentLL, m.currentRR, m.currentLR);

        return {};
    }

    StereoReading averageReading (const StereoMeter& m)
    {
        // The average has no silence check; it is empty only while averageCount is zero.
        if (m.averageCount > 0)
            return computeStereoReading (m.averageLL, m.averageRR, m.averageLR);

        return {};
    }
}

// For example, a power of 1e-3 gives -30 dB; zero, negative and NaN inputs fail the comparison and
// give -300.
float powerToDb (float power) noexcept
{
    return power > 1.0e-30f ? 10.0f * std::log10 (power) : -300.0f;
}

float amplitudeToDb (float amplitude) noexcept
{
    // The negated comparison also sends NaN to -999, not only small values.
    if (! (amplitude > 1.0e-6f))
        return -999.0f;

    // For example, an amplitude of 2e-6 gives about -114 dB, which is reported as -100.
    return std::max (20.0f * std::log10 (amplitude), -100.0f);
}

float peakToDb (float peak) noexcept
{
    // Any positive peak passes, so 1e-7 (-140 dB) reads -100 rather than -999.
    if (! (peak > 0.0f))
        return -999.0f;

    return std::max (20.0f * std::log10 (peak), -100.0f);
}

LoudnessReading makeLoudnessReading (const LoudnessMeter& loudness, const TruePeakMeter& truePeak)
{
    LoudnessReading r;
    r.integrated = loudness.getIntegratedLoudness();
    r.shortTerm = loudness.shortTermLufs;
    r.momentary = loudness.momentaryLufs;
    r.range = loudness.getLoudnessRange();
    r.truePeakDb = peakToDb (truePeak.truePeak);
    // Validity follows the integrated value alone; shortTerm and momentary may still be
    // unmeasured.
    r.valid = LoudnessMeter::isMeasured (r.integrated);
    return r;
}

void AnalysisEngine::publishSnapshot()
{
    AnalysisSnapshot s;
    s.frequencyHz = grid.getFrequencies();
    const auto isFile = referenceIsFile.load();
    const auto hold = holdOn.load();

    CurveData c;
    auto refValid = false;

    // Only a file reference is copied; otherwise c keeps its defaults and the live curves are
    // used.
    if (isFile)
    {
        const juce::SpinLock::ScopedLockType lock (referenceLock);
        c = referenceCurve;
        refValid = referenceValid;
    }

    s.hasMix = mixFrames > 0;

    for (size_t i = 0; i < s.mixDb.size(); ++i)
    {
        s.mixDb[i] = powerToDb (mixAverage12[i]);
        s.mixFineDb[i] = powerToDb (mixAverage24[i]);
    }

    // A file counts as present only when its analysis is valid; a live reference counts once at
    // least one reference frame has been averaged.
    s.hasReference = isFile ? refValid : referenceFrames > 0;
    const auto& ref12 = isFile ? c.curve12 : refAverage12;
    const auto& ref6 = isFile ? c.curve6 : refAverage6;
    const auto& ref24 = isFile ? c.curve24 : refAverage24;

    if (s.hasReference)
    {
        auto peak = -300.0f;

        for (size_t i = 0; i < s.referenceDb.size(); ++i)
        {
            s.referenceDb[i] = powerToDb (ref12[i]);
            s.referenceFineDb[i] = powerToDb (ref24[i]);
            peak = std::max (peak, s.referenceDb[i]);
        }

        if (s.hasMix)
        {
            for (size_t i = 0; i < s.differenceDb.size(); ++i)
            {
                const auto r = powerToDb (ref6[i]);
                const auto m = powerToDb (mixAverage6[i]);
                // Points where the reference lies more than 55 dB below its loudest point get -999
                // and are hidden. For example, with a peak of -10 dB, r = -70 is hidden and r =
                // -60 is shown. The peak comes from ref12, while r comes from ref6.
                s.differenceDb[i] = r < peak - differenceWindowDb ? -999.0f
                                                                  : std::clamp (r - m, -maxDifferenceDb, maxDifferenceDb);
            }

            s.hasDifference = true;
        }
    }

    s.referenceIntegrated = getReferenceLoudness();
    s.mixIntegrated = mixLoudness.getIntegratedLoudness();
    s.outputIntegrated = outputLoudness.getIntegratedLoudness();
    s.matchGainDb = matchGainDbLocal;

    buildStereoReadings (s, c, isFile, refValid);

    s.soloBits = appliedSolo;
    s.listenMode = appliedListen;
    s.focusRegion = appliedFocus;

    buildLoudnessReadings (s, c, isFile, refValid);

    // Each snapshot reports the sample peak and highest RMS since the previous one.
    mixPeakRms.peak = mixPeakRms.maxRms = 0.0f;
    referencePeakRms.peak = referencePeakRms.maxRms = 0.0f;

    s.matchOn = matchOn.load();
    s.holdOn = hold;
    s.referenceIsFile = isFile;
    s.status = statusText (hold, isFile, refValid);
    // Carries one past the published number, so the first snapshot is numbered 1.
    s.serial = serial.load() + 1;

    {
        const juce::SpinLock::ScopedLockType lock (snapshotLock);
        snapshot = s;
    }

    serial.exchange (s.serial);
}

void AnalysisEngine::buildStereoReadings (AnalysisSnapshot& s, const CurveData& c, bool isFile, bool refValid) const
{
    s.mixStereoNow = currentReading (mixStereo);
    s.mixStereoAverage = averageReading (mixStereo);

    // A file reference without a valid analysis gets no reference stereo reading at all, not even
    // the live current one.
    if (isFile && ! refValid)
        return;

    s.referenceStereoNow = currentReading (referenceStereo);

    // The file's whole-span reading stands for the average unless solo or listen reshapes what
    // is measured.
    if (isFile && c.stereo.valid && appliedSolo == 0 && appliedListen == 0)
        s.referenceStereoAverage = c.stereo;
    else
        s.referenceStereoAverage = averageReading (referenceStereo);
}

void AnalysisEngine::buildLoudnessReadings (AnalysisSnapshot& s, const CurveData& c, bool isFile, bool refValid) const
{
    // While solo or listen is applied, loudness comes from the meters fed with the processed
    // signals.
    const auto shaped = appliedSolo != 0 || appliedListen != 0;
    s.mixReading = shaped ? makeLoudnessReading (processedMixLoudness, processedMixTruePeak)
                          : makeLoudnessReading (mixLoudness, mixTruePeak);

    if (shaped)
    {
        // A file reference without a valid analysis leaves referenceReading at its defaults.
        if (! isFile || refValid)
            s.referenceReading = makeLoudnessReading (processedReferenceLoudness, processedReferenceTruePeak);

        // After a change the short-term value needs 3 s; the momentary one stands in meanwhile.
        for (auto* reading : { &s.mixReading, &s.referenceReading })
            if (reading->shortTerm < shortTermMissing)
                reading->shortTerm = reading->momentary;
    }
    else if (! isFile)
    {
        s.referenceReading = makeLoudnessReading (referenceLoudness, referenceTruePeak);
    }
    else if (refValid)
    {
        // For an unshaped file reference, integrated, range and true peak come from the file
        // analysis, while short-term and momentary come from the live reference meter.
        s.referenceReading.valid = LoudnessMeter::isMeasured (c.integrated);
        s.referenceReading.integrated = c.integrated;
        s.referenceReading.range = c.range;
        s.referenceReading.truePeakDb = c.truePeakDb;
        s.referenceReading.shortTerm = referenceLoudness.shortTermLufs;
        s.referenceReading.momentary = referenceLoudness.momentaryLufs;
    }

    // The sample peak and RMS are set in every branch, including after an early default reading.
    s.mixReading.samplePeakDb = amplitudeToDb (mixPeakRms.peak);
    s.mixReading.maxRmsDb = amplitudeToDb (mixPeakRms.maxRms);
    s.referenceReading.samplePeakDb = amplitudeToDb (referencePeakRms.peak);
    s.referenceReading.maxRmsDb = amplitudeToDb (referencePeakRms.maxRms);
}

juce::String AnalysisEngine::statusText (bool hold, bool isFile, bool refValid) const
{
    // Hold suppresses every hint.
    if (hold)
        return {};

    if (isFile && ! refValid)
        return StatusText::dropReference;

    // With a reference present, a hint appears only until the first mix frame has been analysed.
    if (isFile || referenceFrames > 0)
        return mixFrames > 0 ? juce::String() : juce::String (StatusText::playMix);

    return linkCapable.load() ? StatusText::noReferenceSend : StatusText::noReferenceSidechain;
}

} // namespace tn
