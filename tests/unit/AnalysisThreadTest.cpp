#include "engine/TonmirraProcessor.h"
#include "support/MessagePump.h"

#include <gtest/gtest.h>

TEST (AnalysisThread, RunsAtLowPriorityAndDrainsWhatTheAudioPathPushes)
{
    auto processor = std::make_unique<tn::TonmirraProcessor>();
    EXPECT_FALSE (processor->getAnalysisThread().isThreadRunning()) << "not before prepareToPlay";

    processor->prepareToPlay (48000.0, 512);
    const auto& thread = processor->getAnalysisThread();
    ASSERT_TRUE (thread.isThreadRunning());
    EXPECT_EQ (thread.getThreadName(), "Tonmirra analysis");

    juce::AudioBuffer<float> buffer (4, 512);
    juce::MidiBuffer midi;

    for (int block = 0; block < 40; ++block)
    {
        for (int ch = 0; ch < 4; ++ch)
            for (int i = 0; i < 512; ++i)
                buffer.setSample (ch, i, 0.5f * std::sin ((float) (block * 512 + i) * 0.13f));

        processor->processBlock (buffer, midi);
    }

    EXPECT_TRUE (tn::test::pumpUntil ([&] { return processor->engine.getNumPending() == 0
                                                  && processor->engine.getSerial() > 0; }, 5000));

    EXPECT_EQ (processor->getAnalysisPriority(), juce::Thread::Priority::low);

    tn::AnalysisSnapshot s;
    processor->engine.getSnapshot (s);
    EXPECT_TRUE (s.hasMix);
    EXPECT_EQ (processor->engine.getDroppedFrames(), 0u);

    // A second prepare stops and restarts the one thread.
    processor->prepareToPlay (44100.0, 256);
    EXPECT_TRUE (thread.isThreadRunning());
    EXPECT_EQ (processor->engine.getSampleRate(), 44100.0);
}

TEST (AnalysisThread, StopsWithinItsBoundWhileTheRingIsFull)
{
    auto processor = std::make_unique<tn::TonmirraProcessor>();
    processor->prepareToPlay (48000.0, 4096);
    juce::AudioBuffer<float> buffer (4, 4096);
    juce::MidiBuffer midi;
    juce::Random random (3);

    for (int block = 0; block < 40; ++block)
    {
        for (int ch = 0; ch < 4; ++ch)
            for (int i = 0; i < 4096; ++i)
                buffer.setSample (ch, i, random.nextFloat() - 0.5f);

        processor->processBlock (buffer, midi);
    }

    EXPECT_TRUE (processor->stopAnalysisThread());
    EXPECT_FALSE (processor->getAnalysisThread().isThreadRunning());
}
