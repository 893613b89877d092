// Playback of an installed reference file: loop and follow modes, rates, section fades,
// resynchronisation, the transport, the interpolation and the playback lock.

#include "engine/CatmullRom.h"
#include "support/HostTransport.h"
#include "support/ReferenceFiles.h"

#include <gtest/gtest.h>

namespace tn::test
{
namespace
{

TEST (CatmullRom, SmallFixture)
{
    const float s[] = { 1.0f, 2.0f, 4.0f, 8.0f };

    struct Case { double x; float expected; };
    const Case cases[] {
        { 0.0, 1.0f }, { 1.0, 2.0f }, { 3.0, 8.0f },  // integer positions give the sample itself
        { 0.5, 1.4375f },                              // y(-1) counts as 0 at the start
        { 1.5, 2.8125f },
        { 3.5, 4.25f },                                // samples past the end count as 0
        { -0.5, 0.4375f }, { -1.0, 0.0f }, { 5.0, 0.0f }, { -3.0, 0.0f },
    };

    for (const auto& c : cases)
        EXPECT_FLOAT_EQ (interpolateCatmullRom (s, 4, c.x), c.expected) << c.x;
}

/** Installs a file whose samples count up (sample k holds k / scale in both channels), so every
    output sample tells the file position it came from. */
void installRamp (TonmirraProcessor& p, double fileRate, int length, float scale = 1.0e6f, float dc = 0.0f)
{
    ReferenceSlot slot;
    slot.path = "/ramp.wav";
    slot.sampleRate = fileRate;
    slot.audio = std::make_shared<juce::AudioBuffer<float>> (2, length);

    for (int i = 0; i < length; ++i)
    {
        const auto v = dc != 0.0f ? dc : (float) i / scale;
        slot.audio->setSample (0, i, v);
        slot.audio->setSample (1, i, -v);
    }

    p.applyLoadedReference (slot);
}

struct PlaybackFixture : public ::testing::Test
{
    void prepare (double hostRate, int block = 512)
    {
        processor.prepareToPlay (hostRate, block);
        processor.setPlayHead (&head);
    }

    void TearDown() override { processor.setPlayHead (nullptr); }

    bool render (int n)
    {
        left.assign ((size_t) n, 0.0f);
        right.assign ((size_t) n, 0.0f);
        return processor.renderReference (left.data(), right.data(), n);
    }

    TonmirraProcessor processor;
    tn::test::HostTransport head;
    std::vector<float> left, right;
};

struct RateCase { double fileRate, hostRate; };

class LoopRates : public PlaybackFixture, public ::testing::WithParamInterface<RateCase> {};

// Loop 10 s to 12 s: the block after the transport starts begins at the section start with gain
// 0, reaches full gain after 5 ms of file time, fades out over the last 5 ms and wraps.
TEST_P (LoopRates, LoopsTheSectionWithEdgeFades)
{
    const auto [fileRate, hostRate] = GetParam();
    const auto step = fileRate / hostRate;
    installRamp (processor, fileRate, (int) (fileRate * 20.0), 1.0f, 1.0f);  // constant 1: output = fade gain
    prepare (hostRate);
    processor.setSection (10.0, 12.0);

    const auto start = 10.0 * fileRate, end = 12.0 * fileRate, fade = 0.005 * fileRate;
    const auto total = (int) std::ceil ((end - start) / step) + 1000;
    ASSERT_TRUE (render (total));

    for (int i = 0; i < total; i += 7)
    {
        auto x = start + i * step;

        if (x >= end)
            x = start + std::fmod (x - start, end - start);

        const auto expected = (float) juce::jlimit (0.0, 1.0, juce::jmin (x - start, end - x) / fade);
        ASSERT_NEAR (left[(size_t) i], expected, 2.0e-3f) << i;
        ASSERT_NEAR (right[(size_t) i], -expected, 2.0e-3f) << i;
    }

    EXPECT_EQ (left[0], 0.0f);
    const auto fullGainAt = (size_t) std::ceil (fade / step) + 1;
    EXPECT_FLOAT_EQ (left[fullGainAt], 1.0f);
}

TEST_P (LoopRates, AdvancesByTheRateRatio)
{
    const auto [fileRate, hostRate] = GetParam();
    const auto step = fileRate / hostRate;
    installRamp (processor, fileRate, (int) (fileRate * 20.0));
    prepare (hostRate);
    processor.setSection (10.0, 12.0);

    ASSERT_TRUE (render (512));
    ASSERT_TRUE (render (512));  // a second block continues where the first stopped

    for (int i = 300; i < 512; i += 53)
    {
        const auto x = 10.0 * fileRate + (512 + i) * step;
        EXPECT_NEAR (left[(size_t) i], x / 1.0e6, 1.0e-6) << i;
        EXPECT_NEAR (right[(size_t) i], -x / 1.0e6, 1.0e-6) << i;
    }

    EXPECT_NEAR (processor.getPlayPosition(), 10.0 + 1024 * step / fileRate, 1.0e-9);
}

INSTANTIATE_TEST_SUITE_P (Rates, LoopRates,
                          ::testing::Values (RateCase { 48000.0, 48000.0 }, RateCase { 48000.0, 44100.0 },
                                             RateCase { 44100.0, 96000.0 }));

class FollowRates : public PlaybackFixture, public ::testing::WithParamInterface<RateCase> {};

TEST_P (FollowRates, FollowsTheHostTimeline)
{
    const auto [fileRate, hostRate] = GetParam();
    const auto step = fileRate / hostRate;
    const auto n = 480;
    installRamp (processor, fileRate, (int) (fileRate * 60.0));
    prepare (hostRate);
    processor.setPlayMode (1);

    // Row: host time at the block, the file position the block must start at.
    struct Row { double hostSeconds; double expectedStart; const char* what; };
    const auto blockSeconds = n / hostRate;
    const auto atThirty = 30.0 * fileRate;
    const Row rows[] {
        { 30.0, atThirty, "starts at the host time" },
        { 30.0 + blockSeconds, atThirty + n * step, "continues" },
        { 30.0 + 2 * blockSeconds + 0.02, atThirty + 2 * n * step, "a 20 ms jump is not followed" },
        { 40.0, 40.0 * fileRate, "a jump beyond 50 ms resynchronises" },
        { 10.0, 10.0 * fileRate, "so does a jump back" },
    };

    for (const auto& row : rows)
    {
        head.seconds = row.hostSeconds;
        ASSERT_TRUE (render (n)) << row.what;
        EXPECT_NEAR (left[0], row.expectedStart / 1.0e6, 2.0e-6) << row.what;
        EXPECT_NEAR (left[(size_t) n - 1], (row.expectedStart + (n - 1) * step) / 1.0e6, 2.0e-6) << row.what;
    }

    // Beyond the end of the file the block plays nothing.
    head.seconds = 61.0;
    EXPECT_FALSE (render (n));
    EXPECT_EQ (processor.getPlayPosition(), -1.0);

    // Just before the start the block plays silence, then the file's first samples.
    head.seconds = -100.0 / hostRate;
    ASSERT_TRUE (render (n));
    EXPECT_EQ (left[0], 0.0f);
    EXPECT_NEAR (left[(size_t) n - 1], ((n - 1) - 100) * step / 1.0e6, 2.0e-6);
}

INSTANTIATE_TEST_SUITE_P (Rates, FollowRates,
                          ::testing::Values (RateCase { 48000.0, 48000.0 }, RateCase { 48000.0, 44100.0 }));

TEST_F (PlaybackFixture, FollowWithoutHostTimeLoopsTheWholeFile)
{
    installRamp (processor, 48000.0, 48000);
    prepare (48000.0);
    processor.setPlayMode (1);
    head.seconds.reset();

    ASSERT_TRUE (render (40000));
    EXPECT_EQ (left[0], 0.0f);
    ASSERT_TRUE (render (10000));
    EXPECT_NEAR (left[7999], 47999.0f / 1.0e6f, 1.0e-7f);  // the last sample, then past the end
    ASSERT_TRUE (render (100));
    EXPECT_EQ (left[0], 0.0f);  // starts over
    EXPECT_NEAR (left[99], 99.0f / 1.0e6f, 1.0e-7f);
}

TEST_F (PlaybackFixture, NonFiniteHostTimeIsIgnored)
{
    installRamp (processor, 48000.0, 48000 * 10);
    prepare (48000.0);
    processor.setPlayMode (1);
    head.seconds = 1.0;
    ASSERT_TRUE (render (100));

    head.seconds = std::numeric_limits<double>::quiet_NaN();
    ASSERT_TRUE (render (100));
    EXPECT_NEAR (left[0], 48100.0f / 1.0e6f, 1.0e-7f);
}

TEST_F (PlaybackFixture, TransportStopAndStart)
{
    installRamp (processor, 48000.0, 48000 * 20);
    prepare (48000.0);
    processor.setSection (2.0, 4.0);

    ASSERT_TRUE (render (1000));
    ASSERT_TRUE (render (1000));
    EXPECT_NEAR (left[0], 97000.0f / 1.0e6f, 1.0e-6f);

    // Stopped: nothing plays, the position reads -1.
    head.playing = false;
    EXPECT_FALSE (render (1000));
    EXPECT_EQ (processor.getPlayPosition(), -1.0);

    // Started again: the loop restarts at the section start.
    head.playing = true;
    ASSERT_TRUE (render (1000));
    EXPECT_EQ (left[0], 0.0f);  // faded in from the start
    EXPECT_NEAR (left[500], 96500.0f / 1.0e6f, 1.0e-6f);

    // A section change restarts at the new start on the next block.
    processor.setSection (5.0, 7.0);
    ASSERT_TRUE (render (1000));
    EXPECT_NEAR (left[500], 240500.0f / 1.0e6f, 1.0e-6f);

    // So does switching the play mode.
    ASSERT_TRUE (render (1000));
    processor.setPlayMode (0);
    ASSERT_TRUE (render (1000));
    EXPECT_NEAR (left[500], 240500.0f / 1.0e6f, 1.0e-6f);
}

TEST_F (PlaybackFixture, NothingPlaysWithoutAFile)
{
    prepare (48000.0);
    EXPECT_FALSE (render (64));
    EXPECT_EQ (processor.getPlayPosition(), -1.0);
}

// The audio thread only tries the playback lock: while another thread holds it, the block plays
// nothing instead of waiting (a wait here would hang the test).
TEST_F (PlaybackFixture, BusyLockCostsOneBlock)
{
    installRamp (processor, 48000.0, 48000 * 4);
    prepare (48000.0);
    ASSERT_TRUE (render (64));

    {
        const juce::SpinLock::ScopedLockType lock (ReferenceTestAccess::playbackLock (processor));
        EXPECT_FALSE (render (64));
        EXPECT_EQ (processor.getPlayPosition(), -1.0);

        juce::AudioBuffer<float> block (4, 64);  // main and side-chain
        block.clear();
        juce::MidiBuffer midi;
        processor.processBlock (block, midi);
        EXPECT_TRUE (processor.isReferenceAvailable());
    }

    EXPECT_TRUE (render (64));
}

// With "listen" on, what the host hears is the file, resampled; a side-chain is ignored.
TEST_F (PlaybackFixture, ListeningHearsTheFile)
{
    installRamp (processor, 48000.0, 48000 * 4, 1.0f, 0.25f);
    processor.parameters.getParameter ("listen")->setValueNotifyingHost (1.0f);
    prepare (44100.0, 256);

    juce::AudioBuffer<float> block (4, 256);  // main and side-chain, stereo each
    juce::MidiBuffer midi;

    for (int b = 0; b < 4; ++b)
    {
        for (int ch = 0; ch < 4; ++ch)
            juce::FloatVectorOperations::fill (block.getWritePointer (ch), 0.5f, 256);

        processor.processBlock (block, midi);
    }

    EXPECT_NEAR (block.getSample (0, 200), 0.25f, 1.0e-6f);
    EXPECT_NEAR (block.getSample (1, 200), -0.25f, 1.0e-6f);
}

} // namespace
} // namespace tn::test
