// The advanced panel's frequency texts: what they show, what they read, and that every shown text
// reads back to the value it shows.

#include "editor/panels/RangeText.h"

#include <gtest/gtest.h>

#include <limits>

namespace
{

// Below 1 kHz whole hertz; 999.6 rounds to 1000 and so shows as "1 kHz". Above that, kilohertz
// with up to three decimals and no trailing zeros: 10050 shows "10.05 kHz". Values that are not
// finite show a single placeholder character.
TEST (RangeText, FormatTable)
{
    const struct { float hz; const char* text; } cases[] {
        { 30.0f, "30 Hz" }, { 20.0f, "20 Hz" }, { 999.4f, "999 Hz" }, { 999.6f, "1 kHz" }, { 1000.0f, "1 kHz" },
        { 1200.0f, "1.2 kHz" }, { 1234.0f, "1.234 kHz" }, { 2500.0f, "2.5 kHz" }, { 16000.0f, "16 kHz" },
        { 19995.0f, "19.995 kHz" }, { 20000.0f, "20 kHz" }, { 12345.4f, "12.345 kHz" }, { 10050.0f, "10.05 kHz" },
        { std::numeric_limits<float>::quiet_NaN(), "\xc2\xb7" }, { std::numeric_limits<float>::infinity(), "\xc2\xb7" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (tn::formatRangeFrequency (c.hz), juce::String (juce::CharPointer_UTF8 (c.text))) << c.hz;
}

// Accepts an optional "k" or "Hz" suffix in any case, blanks around it and exponents, and rounds
// to whole hertz (99.5 gives 100, 12.3456 kHz gives 12346). Zero, negatives, values rounding to 0,
// non-finite text and "1e40" all give 0.
TEST (RangeText, ParseTable)
{
    const struct { const char* text; float hz; } cases[] {
        { "2.5k", 2500.0f }, { "16 kHz", 16000.0f }, { "100Hz", 100.0f }, { "10000", 10000.0f },
        { "2.5 KHZ", 2500.0f }, { " 1 k ", 1000.0f }, { "1e3", 1000.0f }, { "99.5", 100.0f },
        { "12.3456 kHz", 12346.0f }, { "1.234 kHz", 1234.0f }, { "19.995 kHz", 19995.0f }, { "30 Hz", 30.0f },
        { "50", 50.0f }, { "3 hz", 3.0f },
        // Not a frequency: 0.
        { "abc", 0.0f }, { "", 0.0f }, { "0", 0.0f }, { "-5", 0.0f }, { "0.4", 0.0f }, { "k", 0.0f },
        { "nan", 0.0f }, { "NaN", 0.0f }, { "inf", 0.0f }, { "-inf", 0.0f }, { "infinity", 0.0f }, { "1e40", 0.0f },
    };

    for (const auto& c : cases)
        EXPECT_EQ (tn::parseRangeFrequency (c.text), c.hz) << "\"" << c.text << "\"";
}

// Every whole frequency up to 25 kHz; ASSERT stops at the first text that fails to read back,
// instead of reporting thousands.
TEST (RangeText, EveryShownTextReadsBackToItsValue)
{
    for (int hz = 1; hz <= 25000; ++hz)
    {
        const auto text = tn::formatRangeFrequency ((float) hz);
        ASSERT_EQ (tn::parseRangeFrequency (text), (float) hz) << text;
    }
}

} // namespace
