/*
 * Tests the text the stereo views show: plain number formatting, the correlation, width and
 * balance strings, the verdict line with its tone, and the caption of soloed bands and listen
 * mode. Each test runs a table of inputs against expected strings and names the case in the
 * failure message. Two small helpers build valid readings and turn a level difference in dB into a
 * balance value.
 */
#include "views/NumberText.h"
#include "views/scope/ListenCaption.h"
#include "views/scope/StereoText.h"

#include "support/NumberGlyphs.h"
#include "support/SnapshotBuilder.h"

#include <gtest/gtest.h>

namespace
{

using tn::StereoReading;
using tn::VerdictTone;

// Builds a valid reading; the defaults of -20 dB width and centred balance let each test vary only
// the field it checks.
StereoReading stereoReading (float correlation, float sideToMidDb = -20.0f, float balance = 0.0f)
{
    StereoReading r;
    r.valid = true;
    r.correlation = correlation;
    r.sideToMidDb = sideToMidDb;
    r.balance = balance;
    return r;
}

/** The balance whose level difference (right over left) is db. */
float balanceOfDb (float db)
{
    // Inverts balance = (R - L) / (R + L) for the amplitude ratio R/L; for example 6 dB gives a
    // ratio of about 1.995 and a balance of 0.995 / 2.995, about 0.332, and a positive dB value
    // gives a right-leaning balance.
    const auto ratio = std::pow (10.0f, db / 20.0f);
    return (ratio - 1.0f) / (ratio + 1.0f);
}

TEST (NumberText, RoundsFirstAndSignsTheRoundedValue)
{
    struct Case { double value; int decimals; bool plus; const char* text; };

    // The value is rounded before its sign is chosen: -0.004 at two decimals rounds to zero and so
    // gets no minus, and 0.02 with the plus flag rounds to 0.0 and so gets no plus.
    const Case cases[] {
        { -14.0, 1, false, "-14.0" },
        { -0.004, 2, false, "0.00" },     // not "−0.00"
        { -0.004, 2, true, "0.00" },
        { 0.02, 1, true, "0.0" },         // not "+0.0"
        { 0.05, 1, true, "+0.1" },
        { -0.05, 1, false, "-0.1" },
        { 0.0, 2, true, "0.00" },
        { 3.04, 1, false, "3.0" },
        { 0.3, 1, true, "+0.3" },
        { -39.96, 1, false, "-40.0" },
        { -3.0, 0, false, "-3" },
        { 0.0, 0, false, "0" },
        { -0.4, 0, false, "0" },
        { 12345.678, 2, false, "12345.68" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (tn::formatNumber (c.value, c.decimals, c.plus), shown (c.text))
            << c.value << " with " << c.decimals << " decimals, plus " << c.plus;

    // Neither NaN nor infinity yields a number; both give the same text as an invalid reading.
    EXPECT_EQ (tn::formatNumber (std::nan (""), 1), dot);
    EXPECT_EQ (tn::formatNumber (HUGE_VAL, 1), dot);
}

TEST (StereoText, Correlation)
{
    struct Case { float correlation; const char* text; };

    // Two decimals, with a plus only when the rounded value is above zero: 0.006 gives +0.01 but
    // 0.004 gives 0.00.
    const Case cases[] {
        { 0.0f, "0.00" }, { 1.0f, "+1.00" }, { 0.874f, "+0.87" }, { -0.5f, "-0.50" },
        { -0.004f, "0.00" }, { 0.004f, "0.00" }, { 0.006f, "+0.01" }, { -1.0f, "-1.00" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (tn::formatCorrelation (stereoReading (c.correlation)), shown (c.text)) << c.correlation;

    EXPECT_EQ (tn::formatCorrelation (StereoReading {}), dot);
}

TEST (StereoText, WidthIsMonoOnTheRoundedValue)
{
    struct Case { float sideToMidDb; const char* text; };

    // The mono test uses the rounded value: -39.96 rounds to -40.0 and reads mono, while -39.94
    // rounds to -39.9 and is shown in dB.
    const Case cases[] {
        { -60.0f, "mono" }, { -40.0f, "mono" }, { -39.96f, "mono" }, { -39.94f, "-39.9 dB" },
        { -12.34f, "-12.3 dB" }, { -0.04f, "0.0 dB" }, { 0.0f, "0.0 dB" }, { 3.0f, "3.0 dB" }, { 30.0f, "30.0 dB" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (tn::formatWidth (stereoReading (1.0f, c.sideToMidDb)), shown (c.text)) << c.sideToMidDb;

    EXPECT_EQ (tn::formatWidth (StereoReading {}), dot);
}

TEST (StereoText, Balance)
{
    struct Case { float balanceDb; const char* text; };

    // Anything that rounds to 0.0 dB reads centre, so 0.09 dB does but 0.11 dB shows as R 0.1 dB.
    const Case cases[] {
        { 0.0f, "centre" }, { 0.09f, "centre" }, { -0.09f, "centre" }, { 0.11f, "R 0.1 dB" },
        { 3.04f, "R 3.0 dB" }, { -3.04f, "L 3.0 dB" }, { -12.0f, "L 12.0 dB" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (tn::formatBalance (stereoReading (1.0f, -20.0f, balanceOfDb (c.balanceDb))), c.text) << c.balanceDb;

    // One channel alone: the balance is clamped, about 66 dB.
    EXPECT_EQ (tn::formatBalance (stereoReading (0.0f, 0.0f, -1.0f)), "L 66.0 dB");
    EXPECT_EQ (tn::formatBalance (StereoReading {}), dot);
}

TEST (StereoText, Verdicts)
{
    // A default-constructed reading serves as the missing mix or reference in the cases below.
    const StereoReading invalid;

    struct Case
    {
        const char* name;
        int listenMode;
        StereoReading mix, ref;
        const char* text;
        VerdictTone tone;
    };

    // The out-of-phase warning needs correlation below -0.05 and does not need a reference; a
    // listen mode replaces any width comparison; a mix at -45 dB with the reference at -25 dB
    // reads almost mono, whereas at -31 dB it reads 14.0 dB narrower; a gap of 0.9 dB still
    // matches.
    const Case cases[] {
        { "no mix", 0, invalid, stereoReading (1.0f, -20.0f), "", VerdictTone::neutral },
        { "out of phase, whatever the ref", 0, stereoReading (-0.06f, -20.0f), invalid, "Mix is out of phase: check polarity", VerdictTone::warning },
        { "just in phase", 0, stereoReading (-0.05f, -20.0f), stereoReading (1.0f, -20.0f), "Width matches the reference", VerdictTone::neutral },
        { "no ref", 0, stereoReading (0.5f, -20.0f), invalid, "", VerdictTone::neutral },
        { "almost mono", 0, stereoReading (1.0f, -45.0f), stereoReading (0.5f, -25.0f), "Mix is almost mono", VerdictTone::referenceMore },
        { "narrower, ref not wide", 0, stereoReading (1.0f, -45.0f), stereoReading (0.9f, -31.0f), "Mix is 14.0 dB narrower than the ref", VerdictTone::referenceMore },
        { "wider", 0, stereoReading (0.5f, -10.0f), stereoReading (0.9f, -22.5f), "Mix is 12.5 dB wider than the ref", VerdictTone::mixMore },
        { "matches", 0, stereoReading (0.5f, -20.0f), stereoReading (0.5f, -20.9f), "Width matches the reference", VerdictTone::neutral },
        { "mono listening", 1, stereoReading (-0.5f, -20.0f), stereoReading (0.5f, -5.0f), "Mono is on: you hear the centre only", VerdictTone::neutral },
        { "side listening", 2, invalid, invalid, "Side is on: you hear the sides only", VerdictTone::neutral },
    };

    for (const auto& c : cases)
    {
        // The tone starts as warning so that the neutral cases prove the function writes it.
        auto tone = VerdictTone::warning;
        EXPECT_EQ (tn::stereoVerdictLine (c.listenMode, c.mix, c.ref, tone), c.text) << c.name;
        EXPECT_EQ (tone, c.tone) << c.name;
    }
}

TEST (ListenCaption, BandsRegionAndListenMode)
{
    using tn::test::SnapshotBuilder;

    struct Case { int bits; int region; int listen; const char* text; };

    // Bits 1, 2 and 4 name LOW, MID and HIGH joined by " + ", and the listen mode follows after
    // two spaces; a region of zero or more replaces the bits, 9 falls back to the last region and
    // -5 counts as none.
    const Case cases[] {
        { 0, -1, 0, "" },
        { 1, -1, 0, "LOW" },
        { 3, -1, 0, "LOW + MID" },
        { 5, -1, 2, "LOW + HIGH  SIDE" },
        { 7, -1, 1, "LOW + MID + HIGH  MONO" },
        { 0, -1, 1, "MONO" },
        { 0, -1, 2, "SIDE" },
        { 2, 2, 0, "LOW MIDS" },          // the region replaces the bits
        { 2, 4, 0, "HIGH MIDS" },         // same bits, another region: another caption
        { 4, 6, 1, "AIR  MONO" },
        { 4, 9, 0, "AIR" },               // beyond the table: the last region
        { 1, -5, 0, "LOW" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (tn::buildListenCaption (SnapshotBuilder().solo (c.bits, c.region).listen (c.listen)), c.text)
            << c.bits << ", region " << c.region << ", listen " << c.listen;
}

} // namespace
