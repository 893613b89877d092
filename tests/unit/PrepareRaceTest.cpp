// Hosts call prepareToPlay on threads of their own while the message thread installs, re-sections
// and clears the reference. The analysis that prepareToPlay hands to the engine again must never
// be read while the message thread replaces it: in a Release build that race corrupted the heap
// within seconds, and the thread sanitizer must report nothing here.

#include "support/MessagePump.h"
#include "support/ReferenceFiles.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace tn::test
{
namespace
{

/** A loaded reference as the loader would hand it over, with a name of its own on the heap. */
ReferenceSlot makeLoadedSlot (const std::shared_ptr<juce::AudioBuffer<float>>& audio, double rate, int round)
{
    ReferenceSlot slot;
    slot.path = "/refs/song " + juce::String (round) + ".wav";
    slot.audio = audio;
    slot.sampleRate = rate;
    slot.overview.assign (1024, 0.5f);

    auto& a = slot.analysis;
    a.valid = true;
    a.name = "song number " + juce::String (round) + " of a long evening's session";
    a.sampleRate = rate;
    a.lengthSeconds = audio->getNumSamples() / rate;
    a.integrated = -14.0f - (float) (round % 7);
    a.curve12.fill (1.0e-3f * (float) (round % 11 + 1));
    a.curve6 = a.curve12;
    a.curve24 = a.curve12;
    return slot;
}

TEST (PrepareRace, HostThreadPreparesWhileTheMessageThreadChangesTheReference)
{
    constexpr double rate = 48000.0;
    const auto audio = std::make_shared<juce::AudioBuffer<float>> (makeSine (2, (int) (3 * rate), rate, 1000.0, 0.5f));

    TonmirraProcessor processor;
    processor.prepareToPlay (rate, 512);

    std::atomic<bool> stop { false };
    std::atomic<int> prepares { 0 };

    std::thread host ([&]
    {
        for (int i = 0; ! stop.load(); ++i)
        {
            processor.prepareToPlay (i % 2 == 0 ? 44100.0 : 48000.0, 512);
            ++prepares;
        }
    });

    // Installs and clears as fast as the message thread can, with a section analysis (whose
    // completion installs its own analysis) every few rounds, for a bounded time.
    const auto end = juce::Time::getMillisecondCounter() + 2000;
    int rounds = 0, sections = 0;

    while (juce::Time::getMillisecondCounter() < end || prepares.load() < 20)
    {
        processor.applyLoadedReference (makeLoadedSlot (audio, rate, rounds));

        if (rounds % 8 == 3)
        {
            processor.setSection (1.0, 2.5);

            if (pumpUntil ([&] { return ! processor.isLoading(); }, 60000))
                ++sections;
        }

        if (rounds % 2 == 1)
            processor.clearReference();

        ++rounds;
    }

    stop = true;
    host.join();

    EXPECT_GT (prepares.load(), 20);
    EXPECT_GT (sections, 0);

    // The engine ends up holding what the processor installed last.
    processor.applyLoadedReference (makeLoadedSlot (audio, rate, 7));
    processor.prepareToPlay (rate, 512);
    EXPECT_TRUE (processor.getReferenceAnalysis().valid);
    EXPECT_NEAR (processor.engine.getReferenceLoudness(), -14.0f, 1.0e-6f);
}

} // namespace
} // namespace tn::test
