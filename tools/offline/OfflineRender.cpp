#include "OfflineRender.h"

#include "AudioFileInput.h"

#include "engine/TonmirraProcessor.h"

#include <memory>

namespace tn::offline
{

juce::String renderOffline (const OfflineOptions& options, AnalysisSnapshot& result)
{
    juce::AudioFormatManager formats;
    formats.registerBasicFormats();

    const auto mix = readAudioFile (options.mix, options.rate, formats);

    if (mix.error.isNotEmpty())
        return mix.error;

    AudioFileInput sidechain;

    if (options.sidechain != juce::File())
    {
        sidechain = readAudioFile (options.sidechain, mix.rate, formats);

        if (sidechain.error.isNotEmpty())
            return sidechain.error;
    }

    auto processor = std::make_unique<TonmirraProcessor>();

    for (const auto& setting : options.settings)
    {
        auto* parameter = processor->parameters.getParameter (setting.id);

        if (parameter == nullptr)
            return "unknown parameter id \"" + setting.id + "\"";

        parameter->setValueNotifyingHost (parameter->convertTo0to1 ((float) setting.value));
    }

    const auto rate = mix.rate;
    const auto blockSize = options.blockSize;
    processor->prepareToPlay (rate, blockSize);

    // The engine's steps run here instead, after every block, timed by the audio itself.
    processor->stopAnalysisThread();
    juce::int64 framesDone = 0;
    juce::uint32 extraMs = 0;
    processor->engine.setClock ([&] { return (juce::uint32) (framesDone * 1000 / (juce::int64) rate) + extraMs; });

    const auto total = mix.audio.getNumSamples();
    const auto sideLength = sidechain.audio.getNumSamples();
    juce::AudioBuffer<float> buffer (4, blockSize);
    juce::MidiBuffer midi;

    for (int start = 0; start < total; start += blockSize)
    {
        const auto n = juce::jmin (blockSize, total - start);
        juce::AudioBuffer<float> block (buffer.getArrayOfWritePointers(), 4, n);

        for (int ch = 0; ch < 2; ++ch)
        {
            block.copyFrom (ch, 0, mix.audio, ch, start, n);

            if (sideLength == 0)
            {
                block.clear (ch + 2, 0, n);
                continue;
            }

            for (int i = 0; i < n; ++i)
                block.setSample (ch + 2, i, sidechain.audio.getSample (ch, (int) ((start + (juce::int64) i) % sideLength)));
        }

        processor->processBlock (block, midi);
        framesDone += n;
        processor->engine.processPending();
    }

    // One more step past the heartbeat publishes everything the mix held.
    extraMs = AnalysisEngine::heartbeatMs + 1;
    processor->engine.processPending();
    processor->engine.getSnapshot (result);
    return {};
}

} // namespace tn::offline
