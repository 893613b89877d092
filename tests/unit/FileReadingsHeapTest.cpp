// Readings of a file never depend on what the heap held: the file-reading tables (odd headers,
// files cut short, damaged FLAC, AIFF and MP3 files, MP3 files joined from others, chained Ogg
// files, false granule positions, Ogg files of many channels and of other formats, hostile
// files, in both roles) run, a group at a time, in two child processes of this test binary,
// with every block the allocator hands out filled with different bytes (glibc's perturbation,
// with its per-thread cache off so that no block escapes it), and what they read is compared line
// by line (ReadingLog.h). The sanitizers' builds have allocators of their own and run the tables
// themselves; this test is the plain build's.

#include "support/ReadingLog.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <future>

namespace tn::test
{
namespace
{

/** A group of the file-reading tables, run in a pair of child processes of its own, and the
    fewest readings its tables log. */
struct TableGroup
{
    const char* name;
    const char* tables;
    int fewestReadings;
};

const TableGroup groups[] {
    { "FlacAiffAndWave",
      "ReferenceDamagedFlac.*:ReferenceAiffSoundData.*:ReferenceDepths.*:ReferenceCutShort.*:ReferenceFlac.*"
      ":ReferenceFuzzRegression.*",
      300 },
    { "OggChainsAndLengths", "ReferenceOggChains.*:ReferenceOggGranules.*:ReferenceOggChannels.*:ReferenceOggCodecs.*",
      70 },
    { "DamagedAndJoinedMp3", "Mp3Damage.*:Mp3Joined.*", 10 },
};

struct TablesRun
{
    int exitCode = -1;
    juce::StringArray readings;
    juce::String output;
};

/** Runs the tables in a child process with every new heap block filled with the byte (glibc
    fills with the complement of its perturbation byte). */
TablesRun runTables (const TableGroup& group, int fill)
{
    const auto home = juce::File::getSpecialLocation (juce::File::userHomeDirectory);
    const auto suffix = juce::String (group.name) + "-" + juce::String (fill) + ".txt";
    const auto log = home.getChildFile ("readings-" + suffix);
    const auto output = home.getChildFile ("tables-" + suffix);
    const auto quote = [] (const juce::String& s) { return "'" + s.replace ("'", "'\\''") + "'"; };

    const auto command = "GLIBC_TUNABLES=glibc.malloc.tcache_count=0:glibc.malloc.perturb=" + juce::String (fill ^ 0xff)
                         + " " + readingLogVariable + "=" + quote (log.getFullPathName()) + " "
                         + quote (juce::File::getSpecialLocation (juce::File::currentExecutableFile).getFullPathName())
                         + " --gtest_filter=" + quote (group.tables) + " > " + quote (output.getFullPathName()) + " 2>&1";

    TablesRun run;
    run.exitCode = std::system (command.toRawUTF8());
    run.readings = juce::StringArray::fromLines (log.loadFileAsString());
    run.output = output.loadFileAsString();
    return run;
}

// Zeros make a position that was never set a plausible one (the start of the file); 0xa5 makes
// it far outside any file. Each group is a test of its own, so that no one test holds every table
// twice over.
class FileReadings : public ::testing::TestWithParam<TableGroup>
{
};

TEST_P (FileReadings, DoNotDependOnWhatTheHeapHeld)
{
#if defined (__SANITIZE_ADDRESS__) || defined (__SANITIZE_THREAD__)
    GTEST_SKIP() << "glibc's allocator is replaced in this build";
#endif

    const auto& group = GetParam();
    auto zeros = std::async (std::launch::async, [&group] { return runTables (group, 0x00); });
    const auto pattern = runTables (group, 0xa5);
    const auto zeroed = zeros.get();

    EXPECT_EQ (zeroed.exitCode, 0) << zeroed.output;
    EXPECT_EQ (pattern.exitCode, 0) << pattern.output;
    ASSERT_GE (zeroed.readings.size(), group.fewestReadings);
    ASSERT_EQ (zeroed.readings.size(), pattern.readings.size());

    for (int i = 0; i < zeroed.readings.size(); ++i)
        EXPECT_EQ (zeroed.readings[i], pattern.readings[i]);
}

INSTANTIATE_TEST_SUITE_P (InTheirTables, FileReadings, ::testing::ValuesIn (groups),
                          [] (const auto& test) { return std::string (test.param.name); });

} // namespace
} // namespace tn::test
