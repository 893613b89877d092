// The processor's feed into the phone stream: a phone on loopback receives exactly what the host
// gets back from each block (after listen, band solo and mono or side); a Send instance feeds it
// nothing.

#include "support/PhoneTestClient.h"
#include "support/ProcessorHarness.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace tn;
using namespace tn::test;

namespace
{

constexpr int feedBlockSize = 480;
constexpr int numFrames = 4800;

/** A sample as the stream packs it into 24 bits. */
int packed (float x)
{
    return (int) std::nearbyint (juce::jlimit (-1.0, 8388607.0 / 8388608.0, (double) x) * 8388608.0);
}

juce::AudioBuffer<float> noise (int numChannels, int seed)
{
    juce::Random random (seed);
    juce::AudioBuffer<float> buffer (numChannels, numFrames);

    for (int ch = 0; ch < numChannels; ++ch)
        for (int i = 0; i < numFrames; ++i)
            buffer.setSample (ch, i, random.nextFloat() * 1.6f - 0.8f);

    return buffer;
}

/** Starts the processor's stream on loopback and connects one phone to it. */
bool connectPhone (TonmirraProcessor& processor, RawClient& phone)
{
    auto& stream = processor.phoneStream;
    return startOnLoopback (stream) && phone.openStream (StreamAddress (stream.getURL()))
           && waitFor ([&] { return stream.getClientCount() == 1; });
}

} // namespace

TEST (PhoneFeed, ThePhoneHearsExactlyWhatTheHostGets)
{
    const struct
    {
        const char* parameter;   // set to 1 before the run, or none
        juce::AudioChannelSet main;
    } cases[] = {
        { nullptr, juce::AudioChannelSet::stereo() },
        { "side", juce::AudioChannelSet::stereo() },
        { "mono", juce::AudioChannelSet::stereo() },
        { "listen", juce::AudioChannelSet::stereo() },    // no reference: fades to silence
        { "bandSolo", juce::AudioChannelSet::stereo() },  // the low band alone
        { nullptr, juce::AudioChannelSet::mono() },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << (c.parameter != nullptr ? c.parameter : "at rest") << ", "
                                         << c.main.size() << " channel(s)");
        ProcessorHarness h (c.main, juce::AudioChannelSet::disabled(), 48000.0, feedBlockSize);

        if (c.parameter != nullptr)
            setPlainParameter (h.processor, c.parameter, 1.0f);

        RawClient phone;
        ASSERT_TRUE (connectPhone (h.processor, phone)) << h.processor.phoneStream.getError();

        const auto input = noise (c.main.size(), 3);
        const auto output = h.run (input, feedBlockSize);

        if (c.parameter != nullptr)
        {
            EXPECT_NE (output.getSample (0, numFrames - 1), input.getSample (0, numFrames - 1)) << "the setting changes the audio";
        }

        const auto frames = decodeFrames (phone.readBytes ((size_t) numFrames * 6));
        ASSERT_EQ (frames.size(), (size_t) numFrames);

        const auto* left = output.getReadPointer (0);
        const auto* right = output.getReadPointer (output.getNumChannels() - 1);

        for (int i = 0; i < numFrames; ++i)
        {
            ASSERT_EQ (frames[(size_t) i].first, packed (left[i])) << "frame " << i;
            ASSERT_EQ (frames[(size_t) i].second, packed (right[i])) << "frame " << i;
        }
    }
}

TEST (PhoneFeed, ASendInstanceFeedsNoPhone)
{
    juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_AAX);
    TonmirraProcessor processor;
    juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined);
    processor.prepareToPlay (48000.0, feedBlockSize);

    RawClient phone;
    ASSERT_TRUE (connectPhone (processor, phone)) << processor.phoneStream.getError();

    auto play = [&]
    {
        auto input = noise (2, 5);
        juce::MidiBuffer midi;

        for (int start = 0; start < numFrames; start += feedBlockSize)
        {
            juce::AudioBuffer<float> block (input.getArrayOfWritePointers(), 2, start, feedBlockSize);
            processor.processBlock (block, midi);
        }
    };

    processor.setSend (true, true);
    ASSERT_TRUE (processor.isSending());
    play();
    EXPECT_EQ (phone.readBytes (6, 200), "");

    // The same instance without Send feeds the phone again.
    processor.setSend (false, true);
    play();
    EXPECT_EQ (phone.readBytes ((size_t) numFrames * 6).size(), (size_t) numFrames * 6);
}
