#pragma once

// A host's audio thread playing the real song in real time: blocks of 512 samples at 48 kHz, one
// every 10.7 ms, the mix on the main input and (when given) the reference on the side-chain, into
// every instance; the transport's play head advances while it plays. Stopped, the transport
// stands and the blocks are silent, as a host's are.

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <chrono>
#include <pthread.h>
#include <thread>
#include <vector>

namespace tn::windowload
{

/** The transport as the instances' play head reports it. */
class Transport : public juce::AudioPlayHead
{
public:
    juce::Optional<PositionInfo> getPosition() const override
    {
        PositionInfo info;
        info.setIsPlaying (playing.load());
        info.setTimeInSamples (samples.load());
        info.setTimeInSeconds ((double) samples.load() / 48000.0);
        info.setBpm (120.0);
        return info;
    }

    std::atomic<bool> playing { true };
    std::atomic<juce::int64> samples { 0 };
};

class SongFeed
{
public:
    static constexpr double sampleRate = 48000.0;
    static constexpr int blockSize = 512;

    /** sidechain: the reference for the side-chain input, or null for silence there. Both buffers
        outlive the feed. */
    SongFeed (std::vector<juce::AudioPluginInstance*> instancesToFeed, const juce::AudioBuffer<float>& mixToPlay,
              const juce::AudioBuffer<float>* sidechain)
        : instances (std::move (instancesToFeed)), mix (mixToPlay), reference (sidechain)
    {
        for (auto* instance : instances)
            instance->setPlayHead (&transport);

        thread = std::thread ([this] { run(); });
    }

    ~SongFeed()
    {
        running = false;
        thread.join();

        for (auto* instance : instances)
            instance->setPlayHead (nullptr);
    }

    void setPlaying (bool on) { transport.playing = on; }

private:
    void run()
    {
        pthread_setname_np (pthread_self(), "host-audio");
        const auto period = std::chrono::duration_cast<std::chrono::steady_clock::duration> (
            std::chrono::duration<double> (blockSize / sampleRate));
        auto next = std::chrono::steady_clock::now();
        juce::AudioBuffer<float> buffer;
        juce::MidiBuffer midi;
        juce::int64 position = 0;

        while (running)
        {
            const auto playing = transport.playing.load();

            for (auto* instance : instances)
            {
                const auto channels = juce::jmax (instance->getTotalNumInputChannels(), instance->getTotalNumOutputChannels());
                buffer.setSize (channels, blockSize, false, false, true);
                buffer.clear();

                if (playing)
                    for (int i = 0; i < blockSize; ++i)
                    {
                        const auto at = (int) ((position + i) % mix.getNumSamples());

                        for (int ch = 0; ch < 2 && ch < channels; ++ch)
                        {
                            buffer.setSample (ch, i, mix.getSample (ch, at));

                            if (reference != nullptr && 2 + ch < instance->getTotalNumInputChannels())
                                buffer.setSample (2 + ch, i, reference->getSample (ch, at % reference->getNumSamples()));
                        }
                    }

                instance->processBlock (buffer, midi);
            }

            if (playing)
            {
                position += blockSize;
                transport.samples = position;
            }

            next += period;
            std::this_thread::sleep_until (next);
        }
    }

    std::vector<juce::AudioPluginInstance*> instances;
    const juce::AudioBuffer<float>& mix;
    const juce::AudioBuffer<float>* reference;
    Transport transport;
    std::atomic<bool> running { true };
    std::thread thread;
};

} // namespace tn::windowload
