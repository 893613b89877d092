#include "OfflineRender.h"

#include "engine/files/AudioFormats.h"

namespace tn::offline
{

namespace
{
    void copyLooped (const juce::AudioBuffer<float>& source, int sourceChannel, juce::int64 start,
                     juce::AudioBuffer<float>& dest, int destChannel)
    {
        const auto length = source.getNumSamples();
        auto position = (int) (start % length);

        for (int done = 0; done < dest.getNumSamples(); position = 0)
        {
            const auto n = juce::jmin (dest.getNumSamples() - done, length - position);
            dest.copyFrom (destChannel, done, source, sourceChannel, position, n);
            done += n;
        }
    }
}

void OfflineSession::fillBlock (juce::int64 start, juce::AudioBuffer<float>& block) const
{
    for (int ch = 0; ch < 2; ++ch)
    {
        copyLooped (mix.audio, ch, start, block, ch);

        if (sidechain.audio.getNumSamples() == 0)
            block.clear (ch + 2, 0, block.getNumSamples());
        else
            copyLooped (sidechain.audio, ch, start, block, ch + 2);
    }
}

juce::String openSession (const OfflineOptions& options, OfflineSession& session)
{
    juce::AudioFormatManager formats;
    registerAudioFormats (formats);

    session.mix = readAudioFile (options.mix, options.rate, formats);

    if (session.mix.error.isNotEmpty())
        return session.mix.error;

    if (options.sidechain != juce::File())
    {
        session.sidechain = readAudioFile (options.sidechain, session.mix.rate, formats);

        if (session.sidechain.error.isNotEmpty())
            return session.sidechain.error;
    }

    session.processor = std::make_unique<TonmirraProcessor>();

    for (const auto& setting : options.settings)
    {
        auto* parameter = session.processor->parameters.getParameter (setting.id);

        if (parameter == nullptr)
            return "unknown parameter id \"" + setting.id + "\"";

        parameter->setValueNotifyingHost (parameter->convertTo0to1 ((float) setting.value));
    }

    // Loaded as a drop would load it; its completion arrives through this (the message) thread's
    // loop. A file that fails to load leaves its error text on the processor.
    if (options.reference != juce::File())
    {
        session.processor->loadReference (options.reference, options.sectionStart, options.sectionEnd);

        while (session.processor->isLoading())
            juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
    }

    return {};
}

juce::String renderOffline (const OfflineOptions& options, AnalysisSnapshot& result, ReferenceOutcome& reference,
                            const RunHooks& hooks)
{
    OfflineSession session;

    if (const auto problem = openSession (options, session); problem.isNotEmpty())
        return problem;

    auto& processor = session.processor;
    const auto rate = session.mix.rate;
    const auto blockSize = options.blockSize;

    // The engine's steps run here instead, after every block, timed by the audio itself: none
    // runs on the analysis thread, which would take its own time for the first one.
    processor->runAnalysisOnCaller();
    juce::int64 framesDone = 0;
    juce::uint32 extraMs = 0;
    processor->engine.setClock ([&] { return (juce::uint32) (framesDone * 1000 / (juce::int64) rate) + extraMs; });
    processor->prepareToPlay (rate, blockSize);

    const auto total = session.mix.audio.getNumSamples();
    juce::AudioBuffer<float> buffer (4, blockSize);
    juce::MidiBuffer midi;
    auto serialBeforeStep = processor->engine.getSerial();

    if (hooks.begin)
        hooks.begin (*processor);

    // Display frames fall every 1/60 s of processed audio; each sees the newest snapshot once.
    constexpr double frameSeconds = 1.0 / 60.0;
    double nextFrame = frameSeconds;
    int shownSerial = -1;
    AnalysisSnapshot frameSnapshot;

    const auto runFrames = [&]
    {
        while (hooks.frame && (double) framesDone / rate >= nextFrame)
        {
            nextFrame += frameSeconds;
            const auto isNew = processor->engine.getSerial() != shownSerial;

            if (isNew)
            {
                processor->engine.getSnapshot (frameSnapshot);
                shownSerial = frameSnapshot.serial;
            }

            hooks.frame (isNew ? &frameSnapshot : nullptr, frameSeconds);
        }
    };

    for (int start = 0; start < total; start += blockSize)
    {
        const auto n = juce::jmin (blockSize, total - start);
        juce::AudioBuffer<float> block (buffer.getArrayOfWritePointers(), 4, n);
        session.fillBlock (start, block);
        processor->processBlock (block, midi);
        framesDone += n;
        serialBeforeStep = processor->engine.getSerial();
        processor->engine.processPending();
        runFrames();
    }

    // When the last step did not publish, one more step past the heartbeat publishes everything
    // the mix held. After a step that did, another publication would describe only the silent
    // interval since: no sample peak and no RMS.
    if (processor->engine.getSerial() == serialBeforeStep)
    {
        extraMs = AnalysisEngine::heartbeatMs + 1;
        processor->engine.processPending();
    }
    processor->engine.getSnapshot (result);
    reference = { processor->getReferenceAnalysis(), processor->getReferenceMessage() };

    if (hooks.end)
        hooks.end (*processor);

    return {};
}

} // namespace tn::offline
