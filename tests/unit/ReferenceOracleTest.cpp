// Whole-file results of the reference analysis against ffmpeg's ebur128 filter on the same
// file: integrated loudness, loudness range and true peak of generated programme material.

#include "engine/reference/ReferenceLoader.h"
#include "engine/meters/TruePeakMeter.h"
#include "support/ReferenceFiles.h"

#include <gtest/gtest.h>

namespace tn::test
{
namespace
{

struct Ebur128Summary
{
    double integrated = 0.0, range = 0.0, truePeak = 0.0;
    bool ok = false;
};

// Parses the number after the last occurrence of the label; `getDoubleValue` reads only the
// leading number and yields 0 when none follows.
double valueAfter (const juce::String& text, const juce::String& label)
{
    return text.fromLastOccurrenceOf (label, false, false).trimStart().getDoubleValue();
}

Ebur128Summary runFfmpegEbur128 (const juce::File& file)
{
    juce::ChildProcess ffmpeg;
    Ebur128Summary summary;

    // If ffmpeg cannot be started, `ok` stays false, so the test fails at its assert on `ok`
    // instead of being skipped.
    if (! ffmpeg.start (juce::StringArray { "ffmpeg", "-nostdin", "-hide_banner", "-nostats", "-i", file.getFullPathName(),
                                            "-af", "ebur128=peak=true", "-f", "null", "-" }))
        return summary;

    // Only the text after the final "Summary:" is searched, so labels printed earlier in the
    // output cannot be matched.
    const auto output = ffmpeg.readAllProcessOutput().fromLastOccurrenceOf ("Summary:", false, false);
    // Success needs exit code 0 and both the range and peak labels present in the summary.
    summary.ok = ffmpeg.getExitCode() == 0 && output.contains ("LRA:") && output.contains ("Peak:");
    summary.integrated = valueAfter (output, "I:");
    summary.range = valueAfter (output, "LRA:");
    summary.truePeak = valueAfter (output, "Peak:");
    return summary;
}

struct OracleCase { const char* extension; double rate; };

class ReferenceOracle : public ::testing::TestWithParam<OracleCase> {};

TEST_P (ReferenceOracle, WholeFileMatchesFfmpegEbur128)
{
    const auto [extension, rate] = GetParam();
    const auto folder = makeTempFolder ("oracle");
    const auto file = folder.getChildFile ("programme." + juce::String (extension));
    // The programme is written as a 24-bit file at the case's sample rate.
    ASSERT_TRUE (writeAudioFile (file, makeProgramme (rate), rate, 24));

    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    const auto slot = loadReferenceFile (file, formats, nullptr);
    ASSERT_TRUE (slot.analysis.valid) << slot.error;

    const auto oracle = runFfmpegEbur128 (file);
    ASSERT_TRUE (oracle.ok);

    // ffmpeg prints one decimal; the meters' tolerances are 0.1 LU and 1 LU.
    EXPECT_NEAR (slot.analysis.integrated, oracle.integrated, 0.1 + 0.05);
    EXPECT_NEAR (slot.analysis.range, oracle.range, 1.0);
    // The programme must vary by more than 5 LU, so that agreement on the range is not trivial.
    EXPECT_GT (slot.analysis.range, 5.0f);
    // The meter may read low by up to its stated maximum, plus 0.05 for ffmpeg's one-decimal
    // rounding.
    EXPECT_GE (slot.analysis.truePeakDb, oracle.truePeak - TruePeakMeter::maxUnderReadDb - 0.05);
    // Over-reading is allowed only up to 0.5 dB.
    EXPECT_LE (slot.analysis.truePeakDb, oracle.truePeak + 0.5);
}

INSTANTIATE_TEST_SUITE_P (Files, ReferenceOracle,
                          ::testing::Values (OracleCase { "wav", 48000.0 }, OracleCase { "flac", 44100.0 },
                                             OracleCase { "wav", 96000.0 }),
                          [] (const auto& testInfo)
                          {
                              // Test names take the form extension_rate, for example "flac_44100".
                              return juce::String (testInfo.param.extension).toStdString() + "_" + std::to_string ((int) testInfo.param.rate);
                          });

} // namespace
} // namespace tn::test
