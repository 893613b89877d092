// The waveform's levels per column on crafted files, when they are computed again, and how the
// strip tells one reference buffer from the next.

#include "views/refstrip/WaveformColumns.h"

#include "support/RefStripWindow.h"

#include <new>

namespace tn::test
{
namespace
{

struct LevelsStrip : RefStripWindow
{
    void SetUp() override
    {
        strip.setSize (1000, 124);
        install (makeLoudThenQuiet(), 48000.0);
        renderComponent (strip);
    }

    const std::vector<float>& peaks() const   { return RefStripTestAccess::peakHeights (strip); }
    const std::vector<float>& rms() const     { return RefStripTestAccess::rmsHeights (strip); }
    int builds() const                        { return RefStripTestAccess::curveBuilds (strip); }
};

TEST_F (LevelsStrip, LoudHalfFillsTheHeightQuietHalfLiesOnTheFloor)
{
    // 972 pixels in columns of 1.5: 648 columns over ten seconds.
    ASSERT_EQ (peaks().size(), 648u);
    ASSERT_EQ (rms().size(), 648u);
    const auto middle = 324;

    for (size_t j = 0; j < 648; ++j)
    {
        if ((int) j < middle - 2)
        {
            EXPECT_NEAR (peaks()[j], 1.0f, 1e-5f) << j;
            EXPECT_NEAR (rms()[j], 0.9f, 2e-3f) << j;     // 3 dB below the peak: 0.9 of the height
        }
        else if ((int) j > middle + 1)
        {
            EXPECT_EQ (peaks()[j], 0.02f) << j;           // 40 dB down: flat, on the floor
            EXPECT_EQ (rms()[j], 0.01f) << j;
        }

        EXPECT_LT (rms()[j], peaks()[j]) << j;
    }

    // The raw levels: peaks from the overview, RMS from the block table.
    const auto& peakLevels = RefStripTestAccess::peakCurve (strip);
    const auto& rmsLevels = RefStripTestAccess::rmsCurve (strip);
    EXPECT_NEAR (peakLevels[10], juce::Decibels::decibelsToGain (-6.0f), 1e-6f);
    EXPECT_NEAR (rmsLevels[10], juce::Decibels::decibelsToGain (-6.0f) / std::sqrt (2.0f), 1e-3f);
    EXPECT_NEAR (peakLevels[600], juce::Decibels::decibelsToGain (-46.0f), 1e-6f);
}

TEST_F (LevelsStrip, ASingleSampleClickShowsInExactlyOneColumnAtDeepZoom)
{
    auto audio = makeLoudThenQuiet();
    audio.setSample (0, 240000, 1.0f);   // 5.000 s
    install (std::move (audio), 48000.0);

    // 3572 pixels: 2381 columns; half a second from 4.8 s gives columns of ten samples, each
    // read from the samples themselves.
    strip.setSize (3600, 124);
    strip.setView (4.8, 5.3);
    renderComponent (strip);

    const auto& levels = RefStripTestAccess::peakCurve (strip);
    ASSERT_EQ (levels.size(), 2381u);
    std::vector<size_t> clicked;

    for (size_t j = 0; j < levels.size(); ++j)
        if (levels[j] > 0.9f)
            clicked.push_back (j);

    ASSERT_EQ (clicked.size(), 1u);
    EXPECT_NEAR (strip.xToTime (RefStripTestAccess::layout (strip).waveArea.getX() + ((float) clicked[0] + 0.5f) * 1.5f), 5.0, 0.0003);
    EXPECT_EQ (levels[clicked[0]], 1.0f);
    EXPECT_GT (levels[clicked[0] - 2], 0.2f);               // the loud half before it
    EXPECT_LE (levels[clicked[0] - 2], 0.51f);
    EXPECT_LT (levels[clicked[0] + 2], 0.006f);             // the quiet half after it

    // A little less deep, a column spans blocks of the table; the click's block shows.
    strip.setView (3.0, 7.0);
    renderComponent (strip);
    EXPECT_EQ (*std::max_element (levels.begin(), levels.end()), 1.0f);
}

TEST_F (LevelsStrip, CurvesAreComputedOnlyForANewWidthViewOrAudio)
{
    const auto start = builds();
    renderComponent (strip);
    renderComponent (strip);
    EXPECT_EQ (builds(), start);

    // Nothing that only moves marks: section, play position, loading, play mode.
    processor.setSection (2.0, 4.0);
    strip.tick();
    processor.setPlayMode (1);
    strip.tick();
    renderComponent (strip);
    ASSERT_TRUE (settle());
    renderComponent (strip);
    EXPECT_EQ (builds(), start);

    strip.setSize (900, 124);           // another column count
    renderComponent (strip);
    EXPECT_EQ (builds(), start + 1);
    strip.setSize (900, 150);           // the same columns, taller
    renderComponent (strip);
    EXPECT_EQ (builds(), start + 1);

    strip.setView (1.0, 3.0);           // another view
    renderComponent (strip);
    renderComponent (strip);
    EXPECT_EQ (builds(), start + 2);

    install (makeLoudThenQuiet(), 48000.0);   // another buffer of the same length
    renderComponent (strip);
    EXPECT_EQ (builds(), start + 3);
}

TEST (WaveformColumns, WithoutAudioOrTablesTheColumnsAreFlat)
{
    const std::vector<float> overview (1024, 0.5f), none;
    std::vector<float> peaks, rms;

    computeColumnLevels ({ nullptr, 0.0, overview, none, none }, { 0.0, 0.0 }, 10, peaks, rms);
    EXPECT_EQ (peaks, std::vector<float> (10, 0.0f));
    EXPECT_EQ (rms, std::vector<float> (10, 0.0f));
    computeColumnLevels ({ nullptr, 0.0, overview, none, none }, { 0.0, 0.0 }, 0, peaks, rms);
    EXPECT_TRUE (peaks.empty());
    EXPECT_TRUE (rms.empty());

    // A reference installed without block tables: the overview's peaks, no RMS; where the
    // columns would need the tables, nothing.
    const auto audio = makeLoudThenQuiet();
    computeColumnLevels ({ &audio, 10.0, overview, none, none }, { 0.0, 10.0 }, 100, peaks, rms);
    EXPECT_EQ (peaks, std::vector<float> (100, 0.5f));
    EXPECT_EQ (rms, std::vector<float> (100, 0.0f));
    computeColumnLevels ({ &audio, 10.0, overview, none, none }, { 4.0, 4.5 }, 100, peaks, rms);
    EXPECT_EQ (peaks, std::vector<float> (100, 0.0f));

    // Without an overview no peaks, even from the samples.
    computeColumnLevels ({ &audio, 10.0, none, none, none }, { 4.0, 4.5 }, 10000, peaks, rms);
    EXPECT_EQ (peaks, std::vector<float> (10000, 0.0f));
    EXPECT_GT (*std::max_element (rms.begin(), rms.end()), 0.3f);
}

TEST (WaveformColumns, EachLevelComesFromWhereTheZoomAsks)
{
    // Ten seconds at 48 kHz: a column spans an overview point from 1/1024 of the file (9.8 ms),
    // a block from 1/16384 (0.6 ms); below that it reads its samples.
    auto audio = makeLoudThenQuiet();
    const auto slot = makeReferenceSlot (std::move (audio), 48000.0);
    const WaveformSource source { slot.audio.get(), 10.0, slot.overview, slot.blockPeaks, slot.blockPower };
    std::vector<float> peaks, rms;

    computeColumnLevels (source, { 0.0, 10.0 }, 512, peaks, rms);          // 19.5 ms a column
    EXPECT_EQ (peaks[3], std::max (slot.overview[6], slot.overview[7]));
    EXPECT_NEAR (rms[3], std::sqrt ((slot.blockPower[96] + slot.blockPower[97] + slot.blockPower[98] + slot.blockPower[99]
                                     + slot.blockPower[100] + slot.blockPower[101] + slot.blockPower[102] + slot.blockPower[103]
                                     + slot.blockPower[104] + slot.blockPower[105] + slot.blockPower[106] + slot.blockPower[107]
                                     + slot.blockPower[108] + slot.blockPower[109] + slot.blockPower[110] + slot.blockPower[111]
                                     + slot.blockPower[112] + slot.blockPower[113] + slot.blockPower[114] + slot.blockPower[115]
                                     + slot.blockPower[116] + slot.blockPower[117] + slot.blockPower[118] + slot.blockPower[119]
                                     + slot.blockPower[120] + slot.blockPower[121] + slot.blockPower[122] + slot.blockPower[123]
                                     + slot.blockPower[124] + slot.blockPower[125] + slot.blockPower[126] + slot.blockPower[127]) / 32.0), 1e-6);

    computeColumnLevels (source, { 0.0, 1.0 }, 512, peaks, rms);           // 1.95 ms a column
    EXPECT_EQ (peaks[3], *std::max_element (slot.blockPeaks.begin() + 9, slot.blockPeaks.begin() + 13));

    computeColumnLevels (source, { 0.0, 0.5 }, 2048, peaks, rms);          // 0.24 ms: samples
    const SampleSpan column3 { 35, 47 };                                    // 3 x 11.72 .. 4 x 11.72
    EXPECT_EQ (peaks[3], blockPeak (*slot.audio, column3));
    EXPECT_EQ (rms[3], (float) std::sqrt (blockMeanSquare (*slot.audio, column3)));
}

TEST (WaveformColumns, LevelsToHeights)
{
    const std::pair<float, float> cases[] {
        { 1.0f, 1.0f }, { 0.5f, 0.8f }, { 0.0316228f, 0.0f }, { 0.001f, 0.0f }, { 0.0f, 0.0f }, { 2.0f, 1.0f },
    };

    for (const auto& [level, height] : cases)
        EXPECT_NEAR (levelToHeight (level, 1.0f), height, 2e-3f) << level;

    EXPECT_NEAR (levelToHeight (0.25f, getLoudestScale ({ 0.1f, 0.5f, 0.2f })), 0.8f, 2e-3f);
    EXPECT_EQ (getLoudestScale ({ 0.0f, 0.0f }), 1.0f);
    EXPECT_EQ (getLoudestScale ({}), 1.0f);

    // Each drawn height is the mean of three; the RMS never rises above the peak.
    std::vector<float> peakHeights, rmsHeights;
    computeDrawnHeights ({ 1.0f, 0.0f, 0.0f, 1.0f }, { 0.0f, 1.0f, 1.0f, 1.0f }, 1.0f, peakHeights, rmsHeights);
    EXPECT_NEAR (peakHeights[0], 2.0f / 3.0f, 1e-6f);
    EXPECT_NEAR (peakHeights[1], 1.0f / 3.0f, 1e-6f);
    EXPECT_NEAR (peakHeights[2], 1.0f / 3.0f, 1e-6f);
    EXPECT_NEAR (peakHeights[3], 2.0f / 3.0f, 1e-6f);
    EXPECT_NEAR (rmsHeights[0], 1.0f / 3.0f, 1e-6f);
    EXPECT_NEAR (rmsHeights[1], 1.0f / 3.0f, 1e-6f);   // 2/3, held to the peak's 1/3
    EXPECT_NEAR (rmsHeights[3], 2.0f / 3.0f, 1e-6f);
}

/** Room for one audio buffer object: each buffer made here lands at the same address. */
struct OneAddress
{
    alignas (juce::AudioBuffer<float>) unsigned char bytes[sizeof (juce::AudioBuffer<float>)];

    std::shared_ptr<juce::AudioBuffer<float>> make (juce::AudioBuffer<float> content)
    {
        auto* buffer = new (bytes) juce::AudioBuffer<float> (std::move (content));
        return std::shared_ptr<juce::AudioBuffer<float>> (buffer, [] (juce::AudioBuffer<float>* b) { b->~AudioBuffer(); });
    }
};

TEST_F (LevelsStrip, ANewBufferAtAFreedBuffersAddressIsStillANewReference)
{
    // The strip once knew its reference by the buffer's address: after Clear, a new file whose
    // buffer lands where the old one lay kept the old zoom and the old waveform.
    OneAddress place;

    for (const auto zoomed : { true, false })
    {
        auto first = place.make (makeLoudThenQuiet());
        const auto* address = first.get();
        processor.applyLoadedReference (makeReferenceSlot (std::move (first), 48000.0, "/music/First.wav"));
        strip.tick();
        renderComponent (strip);
        EXPECT_NEAR (RefStripTestAccess::peakHeights (strip)[600], 0.02f, 1e-6f);

        if (zoomed)
            strip.setView (1.0, 2.0);

        renderComponent (strip);
        ASSERT_EQ (strip.isZoomed(), zoomed);

        // Cleared while the strip is hidden (no frames reach it), then another file of the same
        // length whose second half is the loud one.
        processor.clearReference();
        auto second = place.make (makeSineLevels (48000.0, 10.0, { { 0.0, -46.0f }, { 5.0, -6.0f } }));
        ASSERT_EQ (second.get(), address);
        processor.applyLoadedReference (makeReferenceSlot (std::move (second), 48000.0, "/music/Second.wav"));
        strip.tick();
        renderComponent (strip);

        EXPECT_FALSE (strip.isZoomed()) << "zoomed before: " << zoomed;
        ASSERT_EQ (RefStripTestAccess::peakHeights (strip).size(), 648u);
        EXPECT_NEAR (RefStripTestAccess::peakHeights (strip)[600], 1.0f, 1e-5f) << "zoomed before: " << zoomed;
        EXPECT_NEAR (RefStripTestAccess::peakHeights (strip)[10], 0.02f, 1e-6f) << "zoomed before: " << zoomed;

        processor.clearReference();
    }
}

} // namespace
} // namespace tn::test
