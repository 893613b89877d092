// The processor's reference loader: jobs, cancellation, generations, sections, clearing and
// destruction while work is in flight.

#include "support/MessagePump.h"
#include "support/ReferenceFiles.h"

#include <gtest/gtest.h>

namespace tn::test
{
namespace
{

/** A stereo file whose first half is a loud tone and second half a quiet one. */
juce::File writeTwoLevelFile (const juce::File& folder, const juce::String& name, double rate, double seconds)
{
    // The length in samples is rate times seconds; for example, 48000 Hz times 6 s gives the
    // 288,000 samples checked in the first test.
    const auto length = (int) (rate * seconds);
    auto audio = makeSine (2, length, rate, 1000.0, 0.5f);
    // The quiet part gets a gain of 0.1, which is 20 dB down. It starts at length / 2 and runs for
    // length - length / 2 samples, so an odd length still reaches the last sample.
    audio.applyGain (length / 2, length - length / 2, 0.1f);
    const auto file = folder.getChildFile (name);
    writeAudioFile (file, audio, rate, 16);
    return file;
}

// Each test gets a fresh temp folder and processor. The change callback counts every notification
// and records each installed path once, so a test can tell whether an older request ever got
// installed.
struct LoaderFixture : public ::testing::Test
{
    void SetUp() override
    {
        folder = makeTempFolder ("loader");
        processor = std::make_unique<TonmirraProcessor>();
        processor->onReferenceChanged = [this]
        {
            ++changes;

            // A path is recorded only while a reference is held, and addIfNotAlreadyThere keeps
            // repeat notifications for the same file from adding it twice.
            if (processor->hasReference())
                installedPaths.addIfNotAlreadyThere (processor->getReferencePath());
        };
    }

    // This returns whether the loader went idle in time, not whether the file loaded. A failed
    // load still returns true.
    bool loadAndWait (const juce::File& file, double start = 0.0, double end = 0.0)
    {
        processor->loadReference (file, start, end);
        return waitForLoader();
    }

    // The wait is up to 120,000 ms for isLoading to turn false.
    bool waitForLoader()
    {
        // Generous: a two-minute file under the sanitisers on a busy machine takes a while.
        return pumpUntil ([this] { return ! processor->isLoading(); }, 120000);
    }

    /** Waits until the loader has run every job without letting the message thread handle the
        completions they posted. */
    void waitForJobsOnly()
    {
        // This polls the job count without pumping messages, so a finished job's completion stays
        // queued. A test can then make a newer request while the older completion is still in
        // flight.
        while (ReferenceTestAccess::loaderJobs (*processor) > 0)
            juce::Thread::sleep (1);
    }

    juce::File folder;
    std::unique_ptr<TonmirraProcessor> processor;
    int changes = 0;
    juce::StringArray installedPaths;
};

TEST_F (LoaderFixture, InstallsAFileAndOpensTheStrip)
{
    const auto file = writeTwoLevelFile (folder, "song.wav", 48000.0, 6.0);
    // The strip is closed first, so the check below shows that the load opened it.
    processor->uiState.setProperty ("refStrip", false, nullptr);

    ASSERT_TRUE (loadAndWait (file));

    EXPECT_TRUE (processor->hasReference());
    EXPECT_EQ (processor->getReferencePath(), file.getFullPathName());
    EXPECT_TRUE (processor->getReferenceMessage().isEmpty());
    EXPECT_EQ (processor->getReferenceRate(), 48000.0);
    EXPECT_EQ (processor->getReferenceOverview().size(), 1024u);
    ASSERT_NE (processor->getReferenceAudio(), nullptr);
    // 48000 Hz times 6 s is 288,000 samples.
    EXPECT_EQ (processor->getReferenceAudio()->getNumSamples(), 288000);
    EXPECT_TRUE (processor->getReferenceAnalysis().valid);
    EXPECT_EQ (processor->getReferenceAnalysis().name, "song");
    EXPECT_TRUE ((bool) processor->uiState.getProperty ("refStrip"));
    EXPECT_TRUE (processor->engine.referenceIsFile.load());
    EXPECT_EQ (processor->getSectionStart(), 0.0);
    EXPECT_EQ (processor->getSectionEnd(), 0.0);
    EXPECT_EQ (processor->getLinkLatency(), 0);
    EXPECT_GE (changes, 2);  // loading started, file installed
}

TEST_F (LoaderFixture, LoaderThreadIsNamed)
{
    ASSERT_TRUE (loadAndWait (writeTwoLevelFile (folder, "song.wav", 48000.0, 2.0)));

    juce::StringArray names;

    // Each thread of this process has a directory under /proc/self/task, and its comm file holds
    // the thread's name. This only works on Linux.
    for (const auto& task : juce::File ("/proc/self/task").findChildFiles (juce::File::findDirectories, false))
        names.add (task.getChildFile ("comm").loadFileAsString().trim());

    EXPECT_TRUE (names.contains ("Tonmirra loader")) << names.joinIntoString (", ");
}

TEST_F (LoaderFixture, FailedLoadKeepsThePreviousReference)
{
    const auto good = writeTwoLevelFile (folder, "good.wav", 48000.0, 3.0);
    ASSERT_TRUE (loadAndWait (good));

    auto bad = folder.getChildFile ("bad.wav");
    bad.replaceWithText ("nothing");
    // This passes although the load fails, because loadAndWait only reports that the loader
    // finished.
    ASSERT_TRUE (loadAndWait (bad));

    EXPECT_EQ (processor->getReferenceMessage(), "Couldn't read bad.wav. Try WAV, AIFF, FLAC or MP3.");
    EXPECT_TRUE (processor->hasReference());
    EXPECT_EQ (processor->getReferencePath(), good.getFullPathName());

    // The next load starts with no error text.
    processor->loadReference (good);
    // The message is already empty before the job runs, so loadReference clears it at once.
    EXPECT_TRUE (processor->getReferenceMessage().isEmpty());
    ASSERT_TRUE (waitForLoader());
}

TEST_F (LoaderFixture, SecondLoadWhileTheFirstDecodesInstallsOnlyTheSecond)
{
    // At 96 kHz for 120 s, the first file is over eleven million samples per channel, so it is
    // still decoding when the second request arrives.
    const auto first = writeTwoLevelFile (folder, "first.wav", 96000.0, 120.0);
    const auto second = writeTwoLevelFile (folder, "second.wav", 48000.0, 3.0);

    processor->loadReference (first);
    juce::Thread::sleep (20);  // let the first job start decoding
    ASSERT_TRUE (loadAndWait (second));
    // The extra pumping gives any late completion from the first job the chance to install and
    // show up in installedPaths.
    pumpMessages (100);

    EXPECT_EQ (processor->getReferencePath(), second.getFullPathName());
    EXPECT_EQ (installedPaths, juce::StringArray (second.getFullPathName()));
}

// Every completion carries the number of the request that queued it; one that was already on its
// way to the message thread when something newer was asked for is dropped.
TEST_F (LoaderFixture, CompletionsOfOlderRequestsAreDropped)
{
    const auto a = writeTwoLevelFile (folder, "a.wav", 48000.0, 3.0);
    const auto b = writeTwoLevelFile (folder, "b.wav", 48000.0, 3.0);

    // A newer load.
    processor->loadReference (a);
    // Job a has run, but its completion is not yet handled, so the load of b makes that completion
    // the older one.
    waitForJobsOnly();
    ASSERT_TRUE (loadAndWait (b));
    pumpMessages (100);
    EXPECT_EQ (installedPaths, juce::StringArray (b.getFullPathName()));

    // A clear after a load.
    processor->loadReference (a);
    waitForJobsOnly();
    // The clear comes while a's completion is still queued. Handling that completion afterwards
    // must not install a.
    processor->clearReference();
    pumpMessages (200);
    EXPECT_FALSE (processor->hasReference());
    EXPECT_FALSE (processor->isLoading());
    EXPECT_EQ (installedPaths, juce::StringArray (b.getFullPathName()));

    // A newer section after a section.
    ASSERT_TRUE (loadAndWait (a));
    processor->setSection (0.0, 1.0);
    waitForJobsOnly();
    // The second section is asked for after the first one's completion was posted, so only the
    // analysis starting at 2 s may stand.
    processor->setSection (2.0, 0.0);
    ASSERT_TRUE (waitForLoader());
    pumpMessages (100);
    EXPECT_NEAR (processor->getReferenceAnalysis().sectionStart, 2.0, 1.0e-9);
}

TEST_F (LoaderFixture, SectionChangeReanalyses)
{
    // At 8000 Hz for 60 s, the first 30 s are loud and the last 30 s are quiet, so sections ending
    // at 29 s or starting at 31 s hold one level only.
    const auto file = writeTwoLevelFile (folder, "levels.wav", 8000.0, 60.0);
    ASSERT_TRUE (loadAndWait (file));
    const auto whole = processor->getReferenceAnalysis();

    processor->setSection (0.0, 29.0);
    // The re-analysis is queued at once, so isLoading is already true on return.
    EXPECT_TRUE (processor->isLoading());
    ASSERT_TRUE (waitForLoader());
    const auto loud = processor->getReferenceAnalysis();

    // An end of 0 means the section runs to the end of the file.
    processor->setSection (31.0, 0.0);
    ASSERT_TRUE (waitForLoader());
    const auto quiet = processor->getReferenceAnalysis();

    // The quiet half lies 20 dB below the loud one and falls under the whole file's relative gate.
    EXPECT_NEAR (loud.integrated, -6.02f, 0.5f);
    // A gain of 0.1 is 20 * log10 (0.1) = -20 dB.
    EXPECT_NEAR (quiet.integrated - loud.integrated, -20.0f, 0.1f);
    EXPECT_NEAR (whole.integrated, loud.integrated, 0.1f);
    EXPECT_EQ (loud.sectionStart, 0.0);
    EXPECT_NEAR (loud.sectionEnd, 29.0, 1.0e-9);
    EXPECT_NEAR (quiet.sectionStart, 31.0, 1.0e-9);
    EXPECT_EQ (quiet.sectionEnd, 0.0);
    EXPECT_EQ (processor->getReferencePath(), file.getFullPathName());
}

TEST_F (LoaderFixture, SectionRules)
{
    ASSERT_TRUE (loadAndWait (writeTwoLevelFile (folder, "minute.wav", 8000.0, 60.0)));

    struct Case { double start, end, expectedStart, expectedEnd; };
    // The expected values, for a 60 s file: 10 to 10.5 widens to a 1 s section, 10 to 11. A start
    // of 59.5 moves back to 59. A negative start becomes 0. An end before its start becomes start
    // + 1. An end within 5 ms of the file's end, or a start past it, gives an end of 0.
    const Case cases[] {
        { 10.0, 10.5, 10.0, 11.0 },
        { 59.5, 0.0, 59.0, 0.0 },
        { -5.0, 2.0, 0.0, 2.0 },
        { 30.0, 20.0, 30.0, 31.0 },
        { 0.0, 59.995, 0.0, 0.0 },
        { 70.0, 80.0, 59.0, 0.0 },
    };

    for (const auto& c : cases)
    {
        processor->setSection (c.start, c.end);
        EXPECT_NEAR (processor->getSectionStart(), c.expectedStart, 1.0e-9) << c.start << " " << c.end;
        EXPECT_NEAR (processor->getSectionEnd(), c.expectedEnd, 1.0e-9) << c.start << " " << c.end;
        // Each case's analysis finishes before the next case sets a section.
        ASSERT_TRUE (waitForLoader());
    }

    // A start or end that is not a number changes nothing and queues nothing.
    processor->setSection (10.0, 20.0);
    // A known section of 10 to 20 s, against which the bad values must change nothing.
    ASSERT_TRUE (waitForLoader());

    for (auto bad : { std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity() })
    {
        processor->setSection (bad, 30.0);
        processor->setSection (5.0, bad);
        // isLoading stays false, which shows that no analysis was queued.
        EXPECT_FALSE (processor->isLoading());
        EXPECT_EQ (processor->getSectionStart(), 10.0);
        EXPECT_EQ (processor->getSectionEnd(), 20.0);
    }
}

TEST_F (LoaderFixture, PendingSectionIsAppliedAfterInstall)
{
    const auto file = writeTwoLevelFile (folder, "restored.wav", 8000.0, 60.0);
    // The section is given with the load and is only applied once the file is installed.
    processor->loadReference (file, 31.0, 0.0);
    ASSERT_TRUE (pumpUntil ([this] { return processor->hasReference() && ! processor->isLoading(); }, 20000));

    EXPECT_NEAR (processor->getSectionStart(), 31.0, 1.0e-9);
    // The quiet half's level is the loud level of -6.02 minus 20 dB.
    EXPECT_NEAR (processor->getReferenceAnalysis().integrated, -26.02f, 0.5f);
}

TEST_F (LoaderFixture, ClearingDuringAnAnalysisLeavesNoTrace)
{
    const auto file = writeTwoLevelFile (folder, "long.wav", 48000.0, 120.0);
    ASSERT_TRUE (loadAndWait (file));

    processor->setSection (10.0, 100.0);
    // The clear comes right after a section change has queued an analysis. That analysis's result
    // must not bring any state back.
    processor->clearReference();
    pumpMessages (300);

    EXPECT_FALSE (processor->hasReference());
    EXPECT_FALSE (processor->isLoading());
    EXPECT_EQ (processor->getReferenceAudio(), nullptr);
    EXPECT_TRUE (processor->getReferenceOverview().empty());
    EXPECT_TRUE (processor->getReferencePath().isEmpty());
    EXPECT_TRUE (processor->getReferenceMessage().isEmpty());
    EXPECT_FALSE (processor->getReferenceAnalysis().valid);
    // With no analysis, the integrated level reads as -999.
    EXPECT_EQ (processor->getReferenceAnalysis().integrated, -999.0f);
    EXPECT_FALSE (processor->engine.referenceIsFile.load());
    EXPECT_EQ (processor->getSectionStart(), 0.0);
    EXPECT_EQ (processor->getSectionEnd(), 0.0);

    float left[64], right[64];
    // With no reference, rendering reports false.
    EXPECT_FALSE (processor->renderReference (left, right, 64));
}

TEST_F (LoaderFixture, DestructionWithALoadInFlightIsClean)
{
    const auto file = writeTwoLevelFile (folder, "big.wav", 96000.0, 120.0);

    processor->loadReference (file);
    juce::Thread::sleep (20);
    // The processor is destroyed after 20 ms, while the large file is still being decoded.
    processor.reset();

    // A completion posted before the destructor finds the processor gone and does nothing.
    auto another = std::make_unique<TonmirraProcessor>();
    another->loadReference (writeTwoLevelFile (folder, "small.wav", 48000.0, 2.0));

    // The small file's job runs, but its completion is left queued.
    while (ReferenceTestAccess::loaderJobs (*another) > 0)
        juce::Thread::sleep (1);

    another.reset();
    // Pumping now delivers the completion posted before the second processor was destroyed.
    pumpMessages (200);
    // The test passes if the destruction and the orphaned completion cause no crash or sanitiser
    // report.
    SUCCEED();
}

} // namespace
} // namespace tn::test
