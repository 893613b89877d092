// The reference strip's texts, and the file names and ranges the reference views share.

#include "views/RangeText.h"
#include "views/ReferenceFileName.h"
#include "views/refstrip/RefStripText.h"

#include <gtest/gtest.h>

namespace tn
{
namespace
{

// The dash every range text uses, built from its UTF-8 bytes so that the expected strings compare
// equal to what the formatters return.
const juce::String enDash (juce::CharPointer_UTF8 ("\xe2\x80\x93"));

TEST (RefStripText, MinutesAndSeconds)
{
    // Seconds round to the nearest whole second before minutes are split off, so 59.5 gives 1:00
    // but 59.49 gives 0:59. Minutes never roll over into hours (7384 s is 123:04). Negative, NaN
    // and infinite times all show as 0:00.
    const std::pair<double, const char*> cases[] {
        { 65.4, "1:05" }, { 59.5, "1:00" }, { 59.49, "0:59" }, { 3599.6, "60:00" }, { 0.0, "0:00" },
        { -3.0, "0:00" }, { 0.5, "0:01" }, { 1200.0, "20:00" }, { 7384.0, "123:04" },
        { std::numeric_limits<double>::quiet_NaN(), "0:00" }, { std::numeric_limits<double>::infinity(), "0:00" },
    };

    for (const auto& [seconds, text] : cases)
        EXPECT_EQ (formatMinutesSeconds (seconds), text) << seconds;
}

TEST (RefStripText, SectionLabelIsTheWholeSongWithinAGraceOfBothEnds)
{
    struct Case { double start, end, length; juce::String label; };

    // The grace at each end lies between 0.049 and 0.05 s: a start of 0.049 still counts as the
    // whole song, but 0.05 does not. A file of length zero is always the whole song.
    const Case cases[] {
        { 0.0, 180.0, 180.0, "Whole song" },
        { 0.049, 179.951, 180.0, "Whole song" },
        { 0.05, 180.0, 180.0, "0:00 " + enDash + " 3:00" },
        { 0.0, 179.949, 180.0, "0:00 " + enDash + " 3:00" },
        { 65.4, 130.0, 180.0, "1:05 " + enDash + " 2:10" },
        { 0.0, 0.0, 0.0, "Whole song" },
    };

    for (const auto& c : cases)
    {
        EXPECT_EQ (formatSectionLabel (c.start, c.end, c.length), c.label) << c.start << " to " << c.end;
        // isWholeSong must agree with the label, so both take the same grace.
        EXPECT_EQ (isWholeSong (c.start, c.end, c.length), c.label == "Whole song");
    }

    EXPECT_EQ (formatSectionCaption (true), "Analysing...   Section ");
    EXPECT_EQ (formatSectionCaption (false), "Section ");
    EXPECT_TRUE (getWaveformHint (true).startsWith ("Zoomed in: scroll to zoom"));
    EXPECT_TRUE (getWaveformHint (false).startsWith ("Drag across the waveform"));
}

TEST (RefStripText, RangesUseOneDashEverywhere)
{
    EXPECT_EQ (formatRange ("20 Hz", "150 Hz"), "20 Hz " + enDash + " 150 Hz");
    // A section label is the range text of its two times, so it carries the same dash.
    EXPECT_EQ (formatSectionLabel (10.0, 20.0, 60.0), formatRange ("0:10", "0:20"));
}

TEST (ReferenceFileName, TheLastPartOfAnAbsolutePath)
{
    // The name after the last backslash would be the whole path on this system.
    struct Case { const char* path; const char* name; const char* shown; };

    // Only the last extension is dropped (my.mix.v2.flac shows as my.mix.v2). A backslash stays
    // part of the name. A relative or empty path gives empty strings for both.
    const Case cases[] {
        { "/home/someone/Music/Reference Song.wav", "Reference Song.wav", "Reference Song" },
        { "/music/my.mix.v2.flac", "my.mix.v2.flac", "my.mix.v2" },
        { "/music/no extension", "no extension", "no extension" },
        { "/music/back\\slash.wav", "back\\slash.wav", "back\\slash" },
        { "relative/song.wav", "", "" },
        { "C:\\Music\\song.wav", "", "" },   // a path of another system is not a path here
        { "", "", "" },
    };

    for (const auto& c : cases)
    {
        EXPECT_EQ (referenceFileName (c.path), c.name) << c.path;
        EXPECT_EQ (referenceDisplayName (c.path), c.shown) << c.path;
    }
}

} // namespace
} // namespace tn
