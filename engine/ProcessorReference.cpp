// The processor's reference file: loading and analysing on the loader thread, installing on the
// message thread, sections and clearing.

#include "TonmirraProcessor.h"

#include "reference/ReferenceAnalysis.h"
#include "reference/ReferenceLoader.h"

#include <cmath>

namespace tn
{

namespace
{
    // The longest wait, in milliseconds, for running loader jobs to stop.
    constexpr int loaderWaitMs = 3000;

    void nameLoaderThread()
    {
        juce::Thread::setCurrentThreadName ("Tonmirra loader");
    }
}

void TonmirraProcessor::cancelLoaderJobs()
{
    // Set while jobs are removed, so a running load or analysis can stop early and drop its
    // result. It is cleared afterwards so the next job starts uncancelled.
    cancelLoading = true;
    loaderPool.removeAllJobs (true, loaderWaitMs);
    cancelLoading = false;
}

void TonmirraProcessor::loadReference (const juce::File& file, double start, double end)
{
    // Non-finite bounds become 0, which applyLoadedReference treats as no section.
    pendingSectionStart = std::isfinite (start) ? start : 0.0;
    pendingSectionEnd = std::isfinite (end) ? end : 0.0;
    // A plain load drops the restore record; applyStateChildren sets it again after calling this.
    restoredReference = {};

    cancelLoaderJobs();
    // Each new job raises the generation, and a result is installed only while its generation is
    // still current, so results of older jobs are dropped.
    const auto generation = ++loaderGeneration;

    loading = true;
    referenceMessage = {};

    if (onReferenceChanged)
        onReferenceChanged();

    loaderPool.addJob ([this, file, generation, flag = alive]
    {
        nameLoaderThread();
        auto slot = loadReferenceFile (file, formatManager, &cancelLoading);

        if (cancelLoading.load())
            return;

        juce::MessageManager::callAsync ([this, generation, flag, slot = std::move (slot)]() mutable
        {
            // Checks both that the processor still exists and that no newer load or analysis has
            // started.
            if (flag->load() && generation == loaderGeneration)
                applyLoadedReference (std::move (slot));
        });
    });
}

void TonmirraProcessor::applyLoadedReference (ReferenceSlot slot)
{
    loading = false;

    // A file that a restore asked for and that could not be read stays the one this instance
    // stands for; one that loads is the installed reference from now on.
    const auto restored = restoredReference.path.isNotEmpty() && restoredReference.generation == loaderGeneration;

    if (slot.error.isNotEmpty())
    {
        referenceMessage = slot.error;
        // The failed restore keeps standing for the reference that the saved state names.
        restoredReference.standing = restored;
    }
    else if (slot.audio != nullptr && slot.sampleRate > 0.0)
    {
        restoredReference = {};
        referenceMessage = {};
        referencePath = slot.path;
        referenceAudio = slot.audio;
        referenceRate = slot.sampleRate;
        referenceOverview = std::move (slot.overview);
        referenceBlockPeaks = std::move (slot.blockPeaks);
        referenceBlockPower = std::move (slot.blockPower);
        sectionStart = 0.0;
        sectionEnd = 0.0;

        // The audio that stops playing and the analysis it replaces are released after the lock,
        // not while holding it.
        auto previous = slot.audio;
        // These start as the new values and hold the old ones after the swap, so the old audio and
        // analysis are released when this method returns, outside the spin lock.
        auto previousAnalysis = slot.analysis;
        {
            const juce::SpinLock::ScopedLockType lock (playbackLock);
            std::swap (playbackAudio, previous);
            std::swap (referenceAnalysis, previousAnalysis);
            playbackRate = slot.sampleRate;
            playCursor = 0.0;
            playPosition = 0.0;
        }

        referenceSourceChanged();
        engine.setReferenceAnalysis (slot.analysis);
        engine.referenceIsFile = true;
        hasReferenceFile = true;
        sectionChanged = true;

        updateLinkLatency();
        uiState.setProperty ("refStrip", true, nullptr);

        // A section passed in with the load applies now that the file's length is known; both zero
        // means the whole file.
        if (pendingSectionStart > 0.0 || pendingSectionEnd > 0.0)
            setSection (pendingSectionStart, pendingSectionEnd);

        pendingSectionStart = 0.0;
        pendingSectionEnd = 0.0;
    }
    else
    {
        referenceMessage = "Couldn't load that file.";
        restoredReference.standing = restored;
    }

    if (onReferenceChanged)
        onReferenceChanged();
}

void TonmirraProcessor::replaceReferenceAnalysis (tn::CurveData analysis)
{
    const juce::SpinLock::ScopedLockType lock (playbackLock);
    std::swap (referenceAnalysis, analysis);
}

void TonmirraProcessor::setSection (double start, double end)
{
    if (referenceAudio == nullptr || ! (referenceRate > 0.0) || ! std::isfinite (start) || ! std::isfinite (end))
        return;

    // Length in seconds.
    const auto length = referenceAudio->getNumSamples() / referenceRate;
    auto s = start < 0.0 ? 0.0 : juce::jmin (start, length);
    // An end of 0 or below means the file's end; an end before the start collapses onto the start.
    auto e = end <= 0.0 ? length : (end < s ? s : juce::jmin (end, length));

    // Keeps at least one second. With length 10, start 9.8 and end 9.9, e becomes 10 and s becomes
    // 9; a file shorter than a second gets its whole length.
    if (e - s < 1.0)
    {
        e = juce::jmin (s + 1.0, length);
        s = juce::jmax (e - 1.0, 0.0);
    }

    // An end within 10 ms of the file's end is stored as 0, meaning "to the end".
    if (e >= length - 0.01)
        e = 0.0;

    sectionStart = s;
    sectionEnd = e;
    sectionChanged = true;

    // Cancels any earlier job; loading stays true until the new analysis comes back.
    cancelLoaderJobs();
    loading = true;
    queueSectionAnalysis (s, e);
}

void TonmirraProcessor::queueSectionAnalysis (double start, double end)
{
    const auto generation = ++loaderGeneration;

    loaderPool.addJob ([this, audio = referenceAudio, rate = referenceRate, name = referenceAnalysis.name,
                        start, end, generation, flag = alive]
    {
        nameLoaderThread();
        auto analysis = analyseReferenceAudio (*audio, rate, name, &cancelLoading, start, end);

        if (cancelLoading.load())
            return;

        juce::MessageManager::callAsync ([this, generation, flag, analysis = std::move (analysis)]
        {
            if (! flag->load() || generation != loaderGeneration)
                return;

            loading = false;

            // An invalid analysis keeps the previous one, but loading is still cleared.
            if (analysis.valid)
            {
                replaceReferenceAnalysis (analysis);
                engine.setReferenceAnalysis (analysis);
            }

            if (onReferenceChanged)
                onReferenceChanged();
        });
    });
}

void TonmirraProcessor::clearReference()
{
    restoredReference = {};
    // Raising the generation drops any load result already queued on the message thread.
    ++loaderGeneration;
    cancelLoaderJobs();

    loading = false;
    referenceMessage = {};
    referencePath = {};
    hasReferenceFile = false;

    std::shared_ptr<juce::AudioBuffer<float>> previous;
    tn::CurveData previousAnalysis;
    {
        // The old buffer and analysis move into the locals and are released after the lock, when
        // the method returns.
        const juce::SpinLock::ScopedLockType lock (playbackLock);
        std::swap (playbackAudio, previous);
        std::swap (referenceAnalysis, previousAnalysis);
        playbackRate = 0.0;
        playPosition = -1.0;
    }

    referenceSourceChanged();

    referenceAudio = nullptr;
    referenceRate = 0.0;
    referenceOverview.clear();
    referenceBlockPeaks.clear();
    referenceBlockPower.clear();
    sectionStart = 0.0;
    sectionEnd = 0.0;

    engine.clearReferenceAnalysis();
    engine.referenceIsFile = false;
    updateLinkLatency();

    if (onReferenceChanged)
        onReferenceChanged();
}

} // namespace tn
