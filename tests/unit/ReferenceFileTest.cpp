// Reading reference files: every format from real files, the limits on what a file may claim,
// and the error texts.

#include "engine/reference/ReferenceLoader.h"
#include "support/ReferenceFiles.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace tn::test
{
namespace
{

// One parameter set for the format test: the file extension, the channel count and sample rate of
// the written sine, and whether the codec keeps samples exactly.
struct FormatCase
{
    // Given without a dot. It names the temporary file and chooses the writer: "mp3" goes through
    // writeMp3File, and every other extension goes through writeAudioFile.
    const char* extension;
    int channels;
    double rate;
    // Set by allFormatCases for wav, aiff and flac. When true, the test compares samples exactly
    // and uses the tighter 0.05 LU tolerance on integrated loudness instead of 0.2.
    bool lossless;
};

// Parameterised fixture with no state of its own; each FormatCase from allFormatCases runs
// DecodesAndMeasuresTheFile once.
class ReferenceFormats : public ::testing::TestWithParam<FormatCase> {};

// A 1 kHz sine at -6 dBFS in every channel reads about -6.02 LUFS: a mono file counts as
// two identical channels.
TEST_P (ReferenceFormats, DecodesAndMeasuresTheFile)
{
    const auto c = GetParam();
    // Three seconds of audio, e.g. 132300 samples at 44.1 kHz or 288000 at 96 kHz.
    const auto length = (int) (3.0 * c.rate);
    // Amplitude 0.5 is 20·log10(0.5) ≈ -6.02 dBFS, which both the loudness and true-peak
    // expectations below rely on.
    const auto source = makeSine (c.channels, length, c.rate, 1000.0, 0.5f);
    const auto folder = makeTempFolder ("formats");
    const auto file = folder.getChildFile ("tone." + juce::String (c.extension));

    const auto written = juce::String (c.extension) == "mp3" ? writeMp3File (file, source, c.rate)
                                                              : writeAudioFile (file, source, c.rate);
    ASSERT_TRUE (written);

    juce::AudioFormatManager formats;
    registerAudioFormats (formats);
    // A null cancel flag means the load cannot be stopped and runs to completion.
    const auto slot = loadReferenceFile (file, formats, nullptr);

    ASSERT_TRUE (slot.error.isEmpty()) << slot.error;
    ASSERT_NE (slot.audio, nullptr);
    // The slot is expected to hold two channels even when the source is mono.
    EXPECT_EQ (slot.audio->getNumChannels(), 2);
    EXPECT_EQ (slot.sampleRate, c.rate);
    EXPECT_EQ (slot.path, file.getFullPathName());
    EXPECT_EQ (slot.overview.size(), 1024u);
    // The analysis is named after the file without its extension, so "tone.flac" gives "tone".
    EXPECT_EQ (slot.analysis.name, "tone");
    EXPECT_TRUE (slot.analysis.valid);

    if (c.lossless)
    {
        EXPECT_EQ (slot.audio->getNumSamples(), length);

        // Checks every 997th sample. jmin maps both output channels to source channel 0 for a mono
        // file, so both must equal the one written channel.
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < length; i += 997)
                ASSERT_NEAR (slot.audio->getSample (ch, i), source.getSample (juce::jmin (ch, c.channels - 1), i), 1.0e-6f);
    }
    else
    {
        // Codecs add their own delay and padding.
        EXPECT_NEAR (slot.audio->getNumSamples(), length, 4096);
    }

    EXPECT_NEAR (slot.analysis.integrated, -6.02f, c.lossless ? 0.05f : 0.2f);
    EXPECT_NEAR (slot.analysis.truePeakDb, -6.02f, 0.2f);
    // Measured against the decoded sample count, not the written length, so codec delay and
    // padding count towards the reported length.
    EXPECT_NEAR (slot.analysis.lengthSeconds, slot.audio->getNumSamples() / c.rate, 1.0e-9);
    ASSERT_TRUE (slot.analysis.stereo.valid);
    // A mono source yields two identical channels, so the tolerance is zero; a stereo sine of
    // identical channels is allowed 1e-3.
    EXPECT_NEAR (slot.analysis.stereo.correlation, 1.0f, c.channels == 1 ? 0.0f : 1.0e-3f);

    // The overview holds the block peaks of the sine.
    EXPECT_NEAR (slot.overview[512], 0.5f, 0.02f);
}

// Cartesian product of 5 extensions, 3 rates and 2 channel counts is 30 cases. The two mp3 cases
// at 96 kHz are dropped, leaving 28.
std::vector<FormatCase> allFormatCases()
{
    std::vector<FormatCase> cases;

    for (auto* extension : { "wav", "aiff", "flac", "ogg", "mp3" })
        for (auto rate : { 44100.0, 48000.0, 96000.0 })
            for (auto channels : { 1, 2 })
                if (! (juce::String (extension) == "mp3" && rate > 48000.0))  // MPEG audio stops at 48 kHz
                    cases.push_back ({ extension, channels, rate, juce::String ("wav aiff flac").contains (extension) });

    return cases;
}

// Each instance is named extension_channels_rate, e.g. "flac_2ch_96000". The rate is truncated to
// an int, which is exact for these whole rates.
INSTANTIATE_TEST_SUITE_P (AllFormats, ReferenceFormats, ::testing::ValuesIn (allFormatCases()),
                          [] (const auto& testInfo)
                          {
                              return juce::String (testInfo.param.extension).toStdString() + "_"
                                     + std::to_string (testInfo.param.channels) + "ch_" + std::to_string ((int) testInfo.param.rate);
                          });

/** The framework's formats and the claiming one. */
struct FormatsWithClaims : public juce::AudioFormatManager
{
    // Registers the framework's basic formats first and the claiming format last, not as the
    // default. Files with the ".fake" extension reach it because none of the basic formats claim
    // that extension.
    FormatsWithClaims()
    {
        registerBasicFormats();
        registerFormat (new ClaimingFormat(), false);
    }
};

struct ErrorCase
{
    const char* what;
    // Creates the case's file inside the given folder and returns it. For "missing file" it
    // returns a path that never exists.
    std::function<juce::File (const juce::File& folder)> make;
    const char* expected;  // "{}" stands for the file's name
};

// Every case loads through one FormatsWithClaims. The error must match the expected text with "{}"
// replaced by the file name, and no audio may be returned.
TEST (ReferenceErrors, EveryFailureHasItsText)
{
    const auto folder = makeTempFolder ("errors");
    const auto sine = [] (int length, double rate) { return makeSine (2, length, rate, 1000.0, 0.5f); };

    // Claim texts read as rate, sample count, channels and content. "20:00.1" claims 9600800
    // samples at 8 kHz, 1200.1 s, just past 1200 s. "a day" claims 4147200000 samples at 48 kHz,
    // 86400 s. A rate of 0 or nan reports "no audio", while 4000 and 5000000 report the
    // unsupported rate with its value. "8191 samples" is one short of the 8192 that make a
    // spectrum frame. Amplitude 1e-4 is -80 dBFS, below the -69 LUFS floor.
    const std::vector<ErrorCase> cases {
        { "not audio", [] (auto& f) { auto x = f.getChildFile ("notes.txt"); x.replaceWithText ("hello"); return x; },
          "Couldn't read {}. Try WAV, AIFF, FLAC or MP3." },
        { "garbage with an audio extension", [] (auto& f) { auto x = f.getChildFile ("noise.wav"); x.replaceWithText ("RIFF but not really"); return x; },
          "Couldn't read {}. Try WAV, AIFF, FLAC or MP3." },
        { "missing file", [] (auto& f) { return f.getChildFile ("missing.wav"); }, "{} wasn't found." },
        { "a folder", [] (auto& f) { auto x = f.getChildFile ("folder.wav"); x.createDirectory(); return x; },
          "Couldn't read {}. Try WAV, AIFF, FLAC or MP3." },
        // Opening a pipe would wait for a writer that never comes.
        { "a pipe", [] (auto& f) { auto x = f.getChildFile ("pipe.wav"); mkfifo (x.getFullPathName().toRawUTF8(), 0600); return x; },
          "Couldn't read {}. Try WAV, AIFF, FLAC or MP3." },
        { "no samples", [] (auto& f) { auto x = f.getChildFile ("empty.wav"); writeAudioFile (x, juce::AudioBuffer<float> (2, 0), 48000.0); return x; },
          "{} has no audio." },
        { "rate 0", [] (auto& f) { return writeClaimFile (f, "rate0.fake", "0 48000 2 sine"); }, "{} has no audio." },
        { "no channels", [] (auto& f) { return writeClaimFile (f, "nochannels.fake", "48000 48000 0 sine"); }, "{} has no audio." },
        { "20:00.1", [] (auto& f) { return writeClaimFile (f, "long.fake", "8000 9600800 2 silent"); },
          "{} is longer than 20 minutes." },
        { "a day claimed", [] (auto& f) { return writeClaimFile (f, "day.fake", "48000 4147200000 2 silent"); },
          "{} is longer than 20 minutes." },
        { "rate below 8 kHz", [] (auto& f) { return writeClaimFile (f, "slow.fake", "4000 40000 2 sine", 4096); },
          "{} has an unsupported sample rate (4000 Hz)." },
        { "rate above 768 kHz", [] (auto& f) { return writeClaimFile (f, "fast.fake", "5000000 400000 2 sine", 4096); },
          "{} has an unsupported sample rate (5000000 Hz)." },
        { "rate not a number", [] (auto& f) { return writeClaimFile (f, "nan.fake", "nan 40000 2 sine", 4096); },
          "{} has no audio." },
        { "too many channels", [] (auto& f) { return writeClaimFile (f, "wide.fake", "48000 48000 65 sine", 4096); },
          "{} is damaged." },
        { "length without data", [] (auto& f) { return writeClaimFile (f, "hollow.fake", "48000 48000000 2 sine"); },
          "{} is damaged." },
        { "read error", [] (auto& f) { return writeClaimFile (f, "broken.fake", "48000 48000 2 fail", 4096); },
          "{} is damaged." },
        { "silent", [] (auto& f) { auto x = f.getChildFile ("quiet.wav"); juce::AudioBuffer<float> silence (2, 96000); silence.clear(); writeAudioFile (x, silence, 48000.0); return x; },
          "{} is silent or too short to analyse." },
        { "8191 samples", [sine] (auto& f) { auto x = f.getChildFile ("short.wav"); writeAudioFile (x, sine (8191, 8000.0), 8000.0); return x; },
          "{} is silent or too short to analyse." },
        { "below -69 LUFS", [] (auto& f) { auto x = f.getChildFile ("faint.wav"); writeAudioFile (x, makeSine (2, 96000, 48000.0, 1000.0, 1.0e-4f), 48000.0); return x; },
          "{} is silent or too short to analyse." },
    };

    FormatsWithClaims formats;

    for (const auto& c : cases)
    {
        // Each case writes a distinct file name, so cases in the shared folder do not overwrite
        // one another.
        const auto file = c.make (folder);
        const auto slot = loadReferenceFile (file, formats, nullptr);

        EXPECT_EQ (slot.error, juce::String (c.expected).replace ("{}", file.getFileName())) << c.what;
        EXPECT_EQ (slot.audio, nullptr) << c.what;
    }
}

// Loads exactly at the lower limit (8192 samples) and the upper limit (20 minutes) that the error
// cases fail just beyond.
TEST (ReferenceErrors, EnoughSamplesAndTwentyMinutesLoad)
{
    const auto folder = makeTempFolder ("limits");
    FormatsWithClaims formats;

    // 8192 samples make one spectrum frame; at 8 kHz they also last long enough for loudness.
    auto shortest = folder.getChildFile ("shortest.wav");
    // 8192 samples at 8 kHz last 1.024 s.
    ASSERT_TRUE (writeAudioFile (shortest, makeSine (2, 8192, 8000.0, 1000.0, 0.5f), 8000.0));
    const auto one = loadReferenceFile (shortest, formats, nullptr);
    EXPECT_TRUE (one.error.isEmpty()) << one.error;
    EXPECT_TRUE (one.analysis.valid);

    // Exactly 20 minutes at 8 kHz, padded so the file could hold that much compressed audio.
    const auto longest = writeClaimFile (folder, "longest.fake", "8000 9600000 2 sine", 9600000 / 256);
    // 9600000 samples at 8 kHz are exactly 1200 s. This is accepted where 9600800 was refused. The
    // padding is 9600000 / 256 = 37500 bytes.
    const auto twenty = loadReferenceFile (longest, formats, nullptr);
    EXPECT_TRUE (twenty.error.isEmpty()) << twenty.error;
    ASSERT_NE (twenty.audio, nullptr);
    EXPECT_EQ (twenty.audio->getNumSamples(), 9600000);
    EXPECT_NEAR (twenty.analysis.integrated, -6.02f, 0.05f);
}

/** A WAV file whose header is patched after writing. */
juce::File patchedWav (const juce::File& folder, const juce::String& name, const std::function<void (juce::MemoryBlock&)>& patch)
{
    auto file = folder.getChildFile (name);
    // A 16-bit stereo file uses 4 bytes per frame, so one second at 48 kHz is 192000 data bytes.
    // The hollow case scales this size.
    writeAudioFile (file, makeSine (2, 48000, 48000.0, 1000.0, 0.5f), 48000.0, 16);
    juce::MemoryBlock data;
    file.loadFileAsData (data);
    // The patch works on the file's whole bytes in memory, which are then written back over the
    // file.
    patch (data);
    file.replaceWithData (data.getData(), data.getSize());
    return file;
}

TEST (ReferenceErrors, HeadersClaimingMoreThanTheFileHolds)
{
    const auto folder = makeTempFolder ("headers");
    juce::AudioFormatManager formats;
    formats.registerBasicFormats();

    // The data chunk claims 100 times the samples that follow it: the file loads what it holds,
    // and nothing is allocated for the rest.
    const auto hollow = patchedWav (folder, "hollow.wav", [] (juce::MemoryBlock& data)
    {
        // findChunk gives the offset of the chunk's four-letter id; its 32-bit size field follows
        // at offset at + 4.
        const auto at = findChunk (data, "data");
        ASSERT_GT (at, 0);
        // 48000 × 4 × 100 = 19200000 bytes, a hundred times the 192000 bytes actually present.
        const auto size = (juce::uint32) (48000 * 4 * 100);
        data.copyFrom (&size, at + 4, 4);
    });

    const auto loaded = loadReferenceFile (hollow, formats, nullptr);
    EXPECT_TRUE (loaded.error.isEmpty()) << loaded.error;
    ASSERT_NE (loaded.audio, nullptr);
    EXPECT_EQ (loaded.audio->getNumSamples(), 48000);

    // A metadata chunk of almost 4 GB in front of the audio: its claim alone would be allocated.
    const auto bloated = patchedWav (folder, "bloated.wav", [] (juce::MemoryBlock& data)
    {
        // Rebuilds the file with an 8-byte "bext" chunk header inserted just before the data
        // chunk. The header has no body.
        const auto at = findChunk (data, "data");
        ASSERT_GT (at, 0);
        juce::MemoryBlock result (data.getData(), (size_t) at);
        // The size bytes f0 ff ff ff, read little-endian, are 0xfffffff0, 16 bytes under 4 GiB.
        const char header[] = { 'b', 'e', 'x', 't', (char) 0xf0, (char) 0xff, (char) 0xff, (char) 0xff };
        result.append (header, 8);
        result.append (static_cast<const char*> (data.getData()) + at, data.getSize() - (size_t) at);
        data = result;
    });

    const auto refused = loadReferenceFile (bloated, formats, nullptr);
    // The oversized metadata claim is refused as damage rather than skipped or allocated.
    EXPECT_EQ (refused.error, "bloated.wav is damaged.");
    EXPECT_EQ (refused.audio, nullptr);
}

// A NaN and an infinity written at 32 bits must read back as 0, while a neighbouring sample keeps
// its value.
TEST (ReferenceErrors, NonFiniteSamplesAreSilenced)
{
    const auto folder = makeTempFolder ("nonfinite");
    auto audio = makeSine (2, 48000, 48000.0, 1000.0, 0.5f);
    audio.setSample (0, 100, std::numeric_limits<float>::quiet_NaN());
    audio.setSample (1, 200, std::numeric_limits<float>::infinity());
    const auto file = folder.getChildFile ("float.wav");
    ASSERT_TRUE (writeAudioFile (file, audio, 48000.0, 32));

    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    const auto slot = loadReferenceFile (file, formats, nullptr);

    ASSERT_NE (slot.audio, nullptr) << slot.error;
    EXPECT_EQ (slot.audio->getSample (0, 100), 0.0f);
    EXPECT_EQ (slot.audio->getSample (1, 200), 0.0f);
    EXPECT_EQ (slot.audio->getSample (0, 101), audio.getSample (0, 101));
}

// Because the flag is already true before the call, the load stops. The empty error distinguishes
// a cancel from a failure, which always carries text.
TEST (ReferenceErrors, CancelledLoadReturnsNeitherAudioNorError)
{
    const auto folder = makeTempFolder ("cancel");
    const auto file = folder.getChildFile ("tone.wav");
    ASSERT_TRUE (writeAudioFile (file, makeSine (2, 96000, 48000.0, 1000.0, 0.5f), 48000.0));

    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    const std::atomic<bool> cancel { true };
    const auto slot = loadReferenceFile (file, formats, &cancel);

    EXPECT_TRUE (slot.error.isEmpty());
    EXPECT_EQ (slot.audio, nullptr);
}

// ".aifc" is an AIFF file's other name: the same bytes load under both, and so does an AIFC
// file in each of its uncompressed encodings.
TEST (ReferenceAifc, LoadsAsAiff)
{
    const auto folder = makeTempFolder ("aifc");
    TonmirraProcessor processor;

    // The processor's format manager must accept ".aifc" both by lookup and in its wildcard for
    // file choosers.
    EXPECT_NE (processor.formatManager.findFormatForFileExtension ("aifc"), nullptr);
    EXPECT_TRUE (processor.formatManager.getWildcardForAllFormats().contains ("*.aifc"));

    // One set of 24-bit AIFF bytes, written under two names, so any difference between the loads
    // comes from the extension alone.
    const auto aiffBytes = encodeAudioFile ("aiff", makeSine (2, 96000, 48000.0, 1000.0, 0.5f), 48000.0, 24);
    const auto aiff = loadReferenceFile (writeBytes (folder, "tone.aiff", aiffBytes), processor.formatManager, nullptr);
    const auto renamed = loadReferenceFile (writeBytes (folder, "tone.aifc", aiffBytes), processor.formatManager, nullptr);

    ASSERT_NE (aiff.audio, nullptr) << aiff.error;
    ASSERT_NE (renamed.audio, nullptr) << renamed.error;
    EXPECT_EQ (renamed.error, "");
    // Exact equality holds because both loads decode identical bytes.
    EXPECT_EQ (renamed.analysis.integrated, aiff.analysis.integrated);

    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < 96000; i += 331)
            ASSERT_EQ (renamed.audio->getSample (ch, i), aiff.audio->getSample (ch, i));

    // Calls the external sox tool, which must be on the path. The system call must return 0. Each
    // run synthesises 2 s of a 1 kHz sine at volume 0.5, about -6.02 LUFS, as 16-bit integer and
    // as 32-bit float AIFC.
    for (auto* encoding : { "-e signed-integer -b 16", "-e floating-point -b 32" })
    {
        // Both encodings write the same path; the second run overwrites the first.
        const auto file = folder.getChildFile ("sox.aifc");
        const auto command = "sox -n -r 48000 -c 2 " + juce::String (encoding) + " -t aifc '" + file.getFullPathName()
                             + "' synth 2 sine 1000 vol 0.5";
        ASSERT_EQ (std::system (command.toRawUTF8()), 0);

        const auto slot = loadReferenceFile (file, processor.formatManager, nullptr);
        EXPECT_TRUE (slot.error.isEmpty()) << encoding << ": " << slot.error;
        EXPECT_NEAR (slot.analysis.integrated, -6.02f, 0.05f) << encoding;
    }
}

// A float file may hold any finite value: one sample of 1e38 is measured as the meters read it,
// limited to +100 dBFS, and stored so for playback.
TEST (ReferenceErrors, HugeFiniteSampleIsMeasuredLimited)
{
    const auto folder = makeTempFolder ("huge");
    auto audio = makeSine (2, 96000, 48000.0, 1000.0, 0.5f);
    // 1e38 is finite in float yet about 760 dB above full scale.
    audio.setSample (0, 48000, 1.0e38f);
    const auto file = folder.getChildFile ("huge.wav");
    ASSERT_TRUE (writeAudioFile (file, audio, 48000.0, 32));

    TonmirraProcessor processor;
    const auto slot = loadReferenceFile (file, processor.formatManager, nullptr);

    ASSERT_TRUE (slot.error.isEmpty()) << slot.error;
    ASSERT_NE (slot.audio, nullptr);
    EXPECT_TRUE (slot.analysis.valid);
    // The stored sample is limited to 100000, since 20·log10(100000) = +100 dBFS. The next sample
    // is unchanged.
    EXPECT_EQ (slot.audio->getSample (0, 48000), 100000.0f);
    EXPECT_EQ (slot.audio->getSample (0, 48001), audio.getSample (0, 48001));
    // True peak is allowed up to 110 dB because limiting to +100 dBFS still leaves room for
    // inter-sample peaks above that.
    EXPECT_GE (slot.analysis.truePeakDb, 100.0f);
    EXPECT_LT (slot.analysis.truePeakDb, 110.0f);
}

TEST (ReferenceOverview, BlocksCoverTheWholeFileWithoutOverflow)
{
    // Past 2^31 / 1024 samples (under a minute at 44.1 kHz) a block's index times the length no
    // longer fits 32 bits. Each block's first sample holds a mark of its own, alternating between
    // the channels, and is the block's peak.
    {
        // 1023 × 3000001 = 3069001023, above 2^31 - 1 = 2147483647. The odd length also makes
        // block boundaries fall unevenly.
        const auto length = (juce::int64) 3000001;
        juce::AudioBuffer<float> audio (2, (int) length);
        audio.clear();

        // Mark i sits at floor(i × length / 1024) with value (i + 1) / 2048, rising to 0.5. Even
        // marks go to channel 0 and odd marks to channel 1.
        for (int i = 0; i < 1024; ++i)
            audio.setSample (i % 2, (int) ((juce::int64) i * length / 1024), (float) (i + 1) / 2048.0f);

        const auto overview = buildOverview (audio);
        ASSERT_EQ (overview.size(), 1024u);

        for (int i = 0; i < 1024; ++i)
            ASSERT_EQ (overview[(size_t) i], (float) (i + 1) / 2048.0f) << i;
    }

    // A short buffer, and one of fewer samples than points.
    juce::AudioBuffer<float> audio (2, 2048);
    // With 2048 samples, each of the 1024 points covers two samples.
    audio.clear();
    audio.setSample (1, 2047, -0.75f);
    audio.setSample (0, 0, 0.25f);

    const auto overview = buildOverview (audio);
    ASSERT_EQ (overview.size(), 1024u);
    EXPECT_EQ (overview[0], 0.25f);
    // Sample 2047 falls in the last point. Its -0.75 is expected as the magnitude 0.75.
    EXPECT_EQ (overview[1023], 0.75f);
    // Point 512 covers samples 1024 and 1025, which are both silent.
    EXPECT_EQ (overview[512], 0.0f);

    // 1000 samples are fewer than 1024 points, yet the last point must still hold the final
    // sample's peak.
    juce::AudioBuffer<float> tiny (2, 1000);
    tiny.clear();
    tiny.setSample (0, 999, 1.0f);
    const auto small = buildOverview (tiny);
    EXPECT_EQ (small[1023], 1.0f);
}

} // namespace
} // namespace tn::test
