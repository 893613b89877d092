// Hosts save and restore the plug-in state on threads of their own while the audio thread runs
// and the message thread handles the window, presets and loader completions. Run under the
// thread sanitizer, this must report nothing.

#include "support/MessagePump.h"
#include "support/ProcessorHarness.h"
#include "support/ReferenceFiles.h"
#include "support/StateChunks.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace tn::test
{
namespace
{

TEST (StateThreads, RestoresAndSavesOnAHostThreadWhileAudioRuns)
{
    const auto file = makeTempFolder ("refs").getChildFile ("tone.wav");
    ASSERT_TRUE (writeAudioFile (file, makeSine (2, 44100, 44100.0, 440.0, 0.5f), 44100.0, 16));

    TonmirraProcessor::setMultiRefs (true);
    juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_AAX);
    ProcessorHarness harness;
    juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined);
    auto& p = harness.processor;

    // The analysis engine's thread has tests of its own; here only the state's threads meet.
    ProcessorTestAccess::analysisThread (p).stopThread (1000);

    const juce::MemoryBlock states[] {
        stateWith ("<PARAM id=\"tilt\" value=\"1\"/><PARAM id=\"mono\" value=\"1\"/><UI layout=\"4\" width=\"1300\"/>"
                   "<RefFile path=\"" + file.getFullPathName() + "\" start=\"0.0\" end=\"0.0\" mode=\"1\"/>"
                   "<Link send=\"1\" sendSlot=\"1\" refSlot=\"2\"/>"),
        stateWith ("<PARAM id=\"tilt\" value=\"4\"/><PARAM id=\"side\" value=\"1\"/><UI layout=\"3\" width=\"900\"/>"
                   "<RefFile path=\"\" mode=\"0\"/><Link send=\"0\" sendSlot=\"0\" refSlot=\"0\"/>"),
    };

    std::atomic<bool> stop { false };
    std::atomic<int> badSaves { 0 };
    std::atomic<int> rounds { 0 };

    std::thread audio ([&]
    {
        const auto main = constantSignal ({ 0.25f, -0.25f }, 512);
        const auto side = constantSignal ({ 0.1f, 0.1f }, 512);

        while (! stop.load())
            harness.run (main, side);
    });

    std::thread host ([&]
    {
        for (int i = 0; i < 200; ++i)
        {
            restoreState (p, states[i % 2]);
            const auto text = chunkText (saveState (p));

            if (! text.contains ("<UI ") || ! text.contains ("<RefFile ") || ! text.contains ("<Link "))
                ++badSaves;

            rounds = i + 1;
            juce::Thread::sleep (1);
        }
    });

    // Meanwhile the message thread does what the window and the menu do.
    while (rounds.load() < 200)
    {
        p.uiState.setProperty ("zxlo", 40.0 + rounds.load(), nullptr);

        if (rounds.load() % 50 == 25)
            p.resetToDefaults();

        saveState (p);
        pumpMessages (2);
    }

    host.join();

    // The last restore the host made is the one that stands once the message thread had its turn.
    ASSERT_TRUE (pumpUntil ([&p] { return ! p.isLoading(); }, 20000));
    pumpMessages (20);
    stop = true;
    audio.join();

    EXPECT_EQ (0, badSaves.load());
    EXPECT_EQ (4.0f, plainValue (p, ParamIds::tilt));
    EXPECT_EQ (900, (int) p.uiState.getProperty ("width"));
    EXPECT_FALSE (p.hasReference());
    EXPECT_FALSE (p.isSending());
    EXPECT_TRUE (chunkText (saveState (p)).contains ("<Link send=\"0\" sendSlot=\"0\" refSlot=\"0\"/>"));
}

} // namespace
} // namespace tn::test
