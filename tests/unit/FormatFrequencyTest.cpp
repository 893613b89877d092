/*
 * Checks that formatFrequency writes whole hertz below 1 kHz and at most three significant digits
 * in kilohertz, dropping trailing zeros. Values that are not finite must read as the missing-value
 * text.
 */
#include "shared/FormatFrequency.h"

#include <gtest/gtest.h>

#include <limits>

namespace
{

TEST (FormatFrequency, HertzAndKilohertzTexts)
{
    // 999.6 is still below 1000, so it stays in hertz and rounds to "1000 Hz". 19960 becomes 19.96
    // kHz, which rounds to 20.0 and is shown as "20 kHz".
    const std::pair<float, const char*> cases[] {
        { 0.0f, "0 Hz" },
        { 20.0f, "20 Hz" },
        { 150.0f, "150 Hz" },
        { 999.4f, "999 Hz" },
        { 999.6f, "1000 Hz" },
        { 1000.0f, "1 kHz" },
        { 1006.0f, "1.01 kHz" },
        { 1250.0f, "1.25 kHz" },
        { 1999.0f, "2 kHz" },
        { 2500.0f, "2.5 kHz" },
        { 5000.0f, "5 kHz" },
        { 9990.0f, "9.99 kHz" },
        { 9996.0f, "10 kHz" },
        { 10000.0f, "10 kHz" },
        { 12345.0f, "12.3 kHz" },
        { 19960.0f, "20 kHz" },
        { 20000.0f, "20 kHz" },
        { 100000.0f, "100 kHz" },
    };

    for (const auto& [hz, text] : cases)
        EXPECT_EQ (vl::formatFrequency (hz), juce::String (text)) << hz;
}

TEST (FormatFrequency, ValueThatIsNoNumberReadsAsMissing)
{
    const juce::String missing (juce::CharPointer_UTF8 ("\xc2\xb7"));

    EXPECT_EQ (vl::formatFrequency (std::numeric_limits<float>::quiet_NaN()), missing);
    EXPECT_EQ (vl::formatFrequency (std::numeric_limits<float>::infinity()), missing);
}

} // namespace
