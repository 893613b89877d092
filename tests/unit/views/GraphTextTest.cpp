// The texts the spectrum graph draws and shows.

#include "views/graph/GraphText.h"

#include "support/NumberGlyphs.h"

#include <gtest/gtest.h>

namespace
{

// Expected strings in these tables are typed with an ASCII hyphen, while the formatters give
// negatives the glyph held in minus; this swaps each hyphen so the tables stay readable. A string
// with no hyphen comes back unchanged.
juce::String withMinus (const char* text)
{
    return juce::String (text).replace ("-", minus);
}

TEST (GraphText, Frequencies)
{
    // Each frequency in Hz has three expected renderings: the short axis tick, the axis label and
    // the more precise readout.
    struct Case { float hz; const char* tick; const char* label; const char* readout; };

    // Tick and label drop a trailing ".0" and keep one decimal in kHz: 2349 gives 2.3k and 9960
    // rounds up to 10k. The readout keeps three significant digits instead: 2349 gives 2.35 kHz,
    // 9960 gives 9.96 kHz and 20000 gives 20.0 kHz. Below 1 kHz all three round to whole hertz, so
    // 999.4 gives 999.
    const Case cases[] {
        { 20.0f, "20", "20 Hz", "20 Hz" },
        { 999.4f, "999", "999 Hz", "999 Hz" },
        { 1000.0f, "1k", "1 kHz", "1.00 kHz" },
        { 1500.0f, "1.5k", "1.5 kHz", "1.50 kHz" },
        { 2349.0f, "2.3k", "2.3 kHz", "2.35 kHz" },
        { 9960.0f, "10k", "10 kHz", "9.96 kHz" },
        { 12400.0f, "12k", "12 kHz", "12.4 kHz" },
        { 20000.0f, "20k", "20 kHz", "20.0 kHz" },
    };

    for (const auto& c : cases)
    {
        // Streaming c.hz names the failing row, because the table rows have no names of their own.
        EXPECT_EQ (tn::formatFrequencyTick (c.hz), c.tick) << c.hz;
        EXPECT_EQ (tn::formatFrequencyLabel (c.hz), c.label) << c.hz;
        EXPECT_EQ (tn::formatFrequencyReadout (c.hz), c.readout) << c.hz;
    }

    // A NaN frequency yields the placeholder glyph, spelled here as UTF-8 bytes, rather than a
    // number.
    EXPECT_EQ (tn::formatFrequencyTick (NAN), juce::String (juce::CharPointer_UTF8 ("\xc2\xb7")));
}

TEST (GraphText, SignedNumbersRoundFirstAndUseTheMinusSign)
{
    struct Case { float mixMinusRef; const char* readout; };

    // Values are rounded to one decimal before the sign is chosen, so ±0.04 both become 0.0 with
    // no sign. Anything that still rounds away from zero gets '+' or the minus glyph, e.g. 0.06
    // becomes +0.1.
    const Case cases[] {
        { 2.34f, "MIX +2.3 dB vs REF" },
        { 0.06f, "MIX +0.1 dB vs REF" },
        { 0.04f, "MIX 0.0 dB vs REF" },
        { -0.04f, "MIX 0.0 dB vs REF" },    // no "-0.0"
        { -0.06f, "MIX -0.1 dB vs REF" },
        { -12.0f, "MIX -12.0 dB vs REF" },
        { 0.0f, "MIX 0.0 dB vs REF" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (tn::formatReadoutDifference (c.mixMinusRef), withMinus (c.readout)) << c.mixMinusRef;

    // The callout joins the signed, rounded level with the frequency in the axis label's form:
    // 2500 Hz reads as 2.5 kHz.
    EXPECT_EQ (tn::formatCallout (3.44f, 2500.0f), "+3.4 dB @ 2.5 kHz");
    EXPECT_EQ (tn::formatCallout (-6.0f, 80.0f), withMinus ("-6.0 dB @ 80 Hz"));
    EXPECT_EQ (tn::formatCallout (-0.04f, 80.0f), "0.0 dB @ 80 Hz");

    struct Label { float v; bool relative; const char* text; };

    // In relative mode zero, and 0.004 once rounded, reads "0 dB" and other values carry a sign.
    // In absolute mode the numbers are plain, with no unit and no '+'.
    for (const auto& l : { Label { 0.0f, true, "0 dB" }, Label { 0.004f, true, "0 dB" }, Label { 6.0f, true, "+6" },
                           Label { -12.0f, true, "-12" }, Label { 0.0f, false, "0" }, Label { 6.0f, false, "6" },
                           Label { -24.0f, false, "-24" } })
        EXPECT_EQ (tn::formatLevelLabel (l.v, l.relative), withMinus (l.text)) << l.v << " " << l.relative;

    EXPECT_EQ (tn::formatLevel (NAN, 1, true), juce::String (juce::CharPointer_UTF8 ("\xc2\xb7")));
}

TEST (GraphText, Tags)
{
    // A given region name is upper-cased after SOLO. With no name the words come from the flags,
    // and with the first flag false and no name there is no tag at all.
    EXPECT_EQ (tn::makeBandTag ("Low Mids", false, false, false, false), "SOLO LOW MIDS");
    EXPECT_EQ (tn::makeBandTag ("", true, true, true, false), "SOLO LOW MID");
    EXPECT_EQ (tn::makeBandTag ("", true, false, false, true), "SOLO HIGH");
    EXPECT_EQ (tn::makeBandTag ("", true, true, false, true), "SOLO LOW HIGH");
    EXPECT_EQ (tn::makeBandTag ("", false, true, true, true), "");
    // Listen mode 0 draws no tag, 1 draws MONO and 2 draws SIDE ONLY.
    EXPECT_EQ (tn::makeListenTag (0), "");
    EXPECT_EQ (tn::makeListenTag (1), "MONO");
    EXPECT_EQ (tn::makeListenTag (2), "SIDE ONLY");
}

TEST (GraphText, TooltipsNameNoColours)
{
    // The general tooltip opens with a heading line and ends on its scroll hint, whose bullet
    // prefix is built from UTF-8 bytes followed by a space.
    const auto general = tn::GraphTooltips::general();
    EXPECT_TRUE (general.startsWith ("Spectrum\n"));
    EXPECT_TRUE (general.endsWith (juce::String (juce::CharPointer_UTF8 ("\xe2\x80\xa2 ")) + "Scroll to zoom"));

    // Only the default skin draws its differences in red and blue.
    for (const auto* colour : { "red", "blue", "orange", "yellow", "green", "purple" })
        EXPECT_FALSE (general.containsIgnoreCase (colour)) << colour;
}

} // namespace
