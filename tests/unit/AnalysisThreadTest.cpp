#include "engine/TonmirraProcessor.h"
#include "support/MessagePump.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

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

    // The ring empties when the thread takes its last block, before the snapshot of that block
    // is published: wait for both.
    tn::AnalysisSnapshot s;
    EXPECT_TRUE (tn::test::pumpUntil ([&]
    {
        processor->engine.getSnapshot (s);
        return processor->engine.getNumPending() == 0 && s.hasMix;
    }, 5000));

    EXPECT_EQ (processor->getAnalysisPriority(), juce::Thread::Priority::low);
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

    EXPECT_TRUE (processor->runAnalysisOnCaller());
    EXPECT_FALSE (processor->getAnalysisThread().isThreadRunning());
}

TEST (AnalysisThread, StepsHandedToTheCallerNeverRunOnTheThread)
{
    // Offline rendering runs every step itself on the audio's own clock: one step taken by the
    // thread on its clock between prepareToPlay and the hand-over would publish at a time of its
    // own and change what the render gives from one run to the next.
    auto processor = std::make_unique<tn::TonmirraProcessor>();
    EXPECT_TRUE (processor->runAnalysisOnCaller());
    juce::uint32 now = 0;
    processor->engine.setClock ([&now] { return now; });

    juce::AudioBuffer<float> buffer (4, 512);
    juce::MidiBuffer midi;

    for (const auto rate : { 48000.0, 44100.0 })
    {
        processor->prepareToPlay (rate, 512);

        for (int ch = 0; ch < 4; ++ch)
            for (int i = 0; i < 512; ++i)
                buffer.setSample (ch, i, 0.5f * std::sin ((float) i * 0.13f));

        processor->processBlock (buffer, midi);
        juce::Thread::sleep (100);

        EXPECT_FALSE (processor->getAnalysisThread().isThreadRunning()) << rate;
        EXPECT_EQ (processor->engine.getSerial(), 0) << rate;
        EXPECT_EQ (processor->engine.getNumPending(), 512) << rate;
    }

    // The caller's own step, past the heartbeat on its clock, drains and publishes.
    now = tn::AnalysisEngine::heartbeatMs + 1;
    processor->engine.processPending();
    EXPECT_EQ (processor->engine.getNumPending(), 0);
    EXPECT_EQ (processor->engine.getSerial(), 1);
}

TEST (AnalysisThread, WindowReadsWhileTheThreadMeasures)
{
    // The window's side of the engine (serial polls, snapshot copies, scope reads, reference
    // hand-overs, reset requests) runs here while the analysis thread drains what the audio path
    // pushes from this thread too. A build with the thread sanitizer checks the sharing.
    auto processor = std::make_unique<tn::TonmirraProcessor>();
    processor->prepareToPlay (48000.0, 480);
    auto& engine = processor->engine;

    tn::CurveData analysis;
    analysis.valid = true;
    analysis.integrated = -14.0f;
    analysis.curve12.fill (1.0e-3f);
    analysis.curve6 = analysis.curve24 = analysis.curve12;

    juce::AudioBuffer<float> buffer (4, 480);
    juce::MidiBuffer midi;
    std::vector<float> left (16384), right (16384);
    tn::AnalysisSnapshot s;
    int lastSerial = 0;

    for (int block = 0; block < 600; ++block)
    {
        for (int ch = 0; ch < 4; ++ch)
            for (int i = 0; i < 480; ++i)
                buffer.setSample (ch, i, 0.25f * std::sin ((float) (block * 480 + i) * (0.05f + 0.02f * (float) ch)));

        processor->processBlock (buffer, midi);

        if (block % 50 == 0)
            engine.setReferenceAnalysis (analysis);
        else if (block % 50 == 25)
            engine.clearReferenceAnalysis();

        if (block == 300)
            engine.resetRequested = true;

        // A reader that sees a serial and then copies finds a snapshot at least that new.
        const auto seen = engine.getSerial();
        engine.getSnapshot (s);
        EXPECT_GE (s.serial, seen);
        EXPECT_GE (s.serial, lastSerial) << "serials only grow";
        lastSerial = s.serial;

        juce::int64 total = 0;
        EXPECT_LE (engine.mixScope.read (left.data(), right.data(), 16384, total), 16384);
        EXPECT_LE (engine.referenceScope.read (left.data(), right.data(), 16384, total), 16384);

        // Now and then let the thread catch up, so that its steps fall among these reads.
        if (block % 100 == 99)
        {
            EXPECT_TRUE (tn::test::pumpUntil ([&] { return engine.getNumPending() == 0; }, 5000));
        }
    }

    EXPECT_TRUE (tn::test::pumpUntil ([&] { return engine.getNumPending() == 0 && engine.getSerial() > lastSerial; }, 5000));
    engine.getSnapshot (s);
    EXPECT_TRUE (s.hasMix);
    EXPECT_TRUE (std::isfinite (s.mixIntegrated));
}
