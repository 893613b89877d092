#pragma once

// Drives a TonmirraProcessor the way a host does: a bus layout, blocks whose buffer holds the main
// bus channels first and the side-chain channels after them, and runs of consecutive blocks.

#include "engine/TonmirraProcessor.h"

#include <initializer_list>

namespace tn
{

/** What the tests look at inside the processor. */
struct ProcessorTestAccess
{
    static juce::Thread& analysisThread (TonmirraProcessor& p) { return p.analysisThread; }
    static const juce::AudioBuffer<float>& scratch (const TonmirraProcessor& p) { return p.scratch; }
    static const juce::AudioBuffer<float>& linkDelay (const TonmirraProcessor& p) { return p.linkDelay; }
    static int linkDelayLength (const TonmirraProcessor& p) { return p.linkDelayLength; }

    static bool isAnyGainRamping (const TonmirraProcessor& p)
    {
        return p.matchGain.isSmoothing() || p.listenMixGain.isSmoothing() || p.listenRefGain.isSmoothing()
            || p.monoGain.isSmoothing() || p.sideGain.isSmoothing();
    }
};

} // namespace tn

namespace tn::test
{

/** The channel sets the bus tests lay out. */
inline const auto monoSet = juce::AudioChannelSet::mono();
inline const auto stereoSet = juce::AudioChannelSet::stereo();
inline const auto disabledSet = juce::AudioChannelSet::disabled();

/** A layout with the main bus in and out and the side-chain input (disabled for no channels). */
inline juce::AudioProcessor::BusesLayout busesLayout (const juce::AudioChannelSet& main,
                                                      const juce::AudioChannelSet& sideChain)
{
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add (main);
    layout.inputBuses.add (sideChain);
    layout.outputBuses.add (main);
    return layout;
}

/** A buffer of constant channels, one value per channel. */
inline juce::AudioBuffer<float> constantSignal (std::initializer_list<float> channelValues, int numSamples)
{
    juce::AudioBuffer<float> buffer ((int) channelValues.size(), numSamples);
    int ch = 0;

    for (auto value : channelValues)
        juce::FloatVectorOperations::fill (buffer.getWritePointer (ch++), value, numSamples);

    return buffer;
}

/** Sets a parameter the way the host's automation does. */
inline void setParameter (TonmirraProcessor& p, const char* id, float normalisedValue)
{
    p.parameters.getParameter (id)->setValueNotifyingHost (normalisedValue);
}

/** Sets a parameter to a plain value (choice index, 0/1 for switches, Hz for the crossovers). */
inline void setPlainParameter (TonmirraProcessor& p, const char* id, float plainValue)
{
    auto* parameter = p.parameters.getParameter (id);
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (plainValue));
}

/** A processor with a bus layout, prepared like a host prepares it. */
class ProcessorHarness
{
public:
    explicit ProcessorHarness (const juce::AudioChannelSet& main = juce::AudioChannelSet::stereo(),
                               const juce::AudioChannelSet& sideChain = juce::AudioChannelSet::stereo(),
                               double sampleRate = 48000.0, int maximumBlockSize = 512)
    {
        if (! processor.setBusesLayout (busesLayout (main, sideChain)))
            throw std::runtime_error ("bus layout refused");

        processor.prepareToPlay (sampleRate, maximumBlockSize);
    }

    /** Drives the loudness-match gain. The analysis thread is stopped first, so that the engine
        does not publish a measured gain over it; the next prepareToPlay starts it again. */
    void setMatchGainDb (float gainDb)
    {
        ProcessorTestAccess::analysisThread (processor).stopThread (1000);
        processor.engine.matchGainDb = gainDb;
    }

    int getNumMainChannels() const { return processor.getChannelCountOfBus (true, 0); }
    int getNumSideChainChannels() const { return processor.getChannelCountOfBus (true, 1); }

    /** One block as the framework hands it: main channels, then side-chain channels. */
    juce::AudioBuffer<float> makeBlock (const juce::AudioBuffer<float>& main, const juce::AudioBuffer<float>& sideChain,
                                        int start, int numSamples) const
    {
        const auto mainChannels = getNumMainChannels();
        const auto sideChannels = getNumSideChainChannels();
        juce::AudioBuffer<float> block (juce::jmax (1, mainChannels + sideChannels), numSamples);
        block.clear();

        for (int ch = 0; ch < mainChannels; ++ch)
            block.copyFrom (ch, 0, main, ch, start, numSamples);

        for (int ch = 0; ch < sideChannels && sideChain.getNumChannels() > 0; ++ch)
            block.copyFrom (mainChannels + ch, 0, sideChain, juce::jmin (ch, sideChain.getNumChannels() - 1),
                            start, numSamples);

        return block;
    }

    /** Runs the signals through consecutive blocks; returns the main bus output. A side-chain
        signal with no channels feeds silence. */
    juce::AudioBuffer<float> run (const juce::AudioBuffer<float>& main, const juce::AudioBuffer<float>& sideChain,
                                  int blockSize = 512)
    {
        const auto total = main.getNumSamples();
        juce::AudioBuffer<float> output (getNumMainChannels(), total);
        juce::MidiBuffer midi;

        for (int start = 0; start < total; start += blockSize)
        {
            const auto n = juce::jmin (blockSize, total - start);
            auto block = makeBlock (main, sideChain, start, n);
            processor.processBlock (block, midi);

            for (int ch = 0; ch < output.getNumChannels(); ++ch)
                output.copyFrom (ch, start, block, ch, 0, n);
        }

        return output;
    }

    juce::AudioBuffer<float> run (const juce::AudioBuffer<float>& main, int blockSize = 512)
    {
        return run (main, juce::AudioBuffer<float>(), blockSize);
    }

    TonmirraProcessor processor;
};

} // namespace tn::test
