// Opening audio files through the guarded stream: the readers never see metadata chunks, the
// audio around them reads intact whatever the chunks' sizes, and a raised cancel ends the file
// for a reader that is still opening it.

#include "engine/AudioFormats.h"
#include "engine/GuardedAudioFile.h"
#include "engine/GuardedFileStream.h"
#include "support/ReferenceFiles.h"

#include <gtest/gtest.h>

namespace tn::test
{
namespace
{

/** The bytes of a literal, zeros inside included, without its terminating zero. */
template <size_t n>
juce::MemoryBlock text (const char (&t)[n]) { return { t, n - 1 }; }

struct ChunkCase
{
    const char* name;
    const char* extension;
    std::vector<std::pair<const char*, juce::MemoryBlock>> chunks;  // inserted in this order
};

// Chunks of odd and zero length, known and unknown to the readers, in front of the audio: the
// reader parses none of them as metadata and reads every sample as the framework's own reader
// of the untouched file does.
TEST (GuardedAudioFile, ReadersSeeNoMetadataAndIntactAudio)
{
    const auto folder = makeTempFolder ("guarded");
    const auto audio = makeSine (2, 20000, 48000.0, 997.0, 0.5f);

    const std::vector<ChunkCase> cases {
        { "wav", "wav", { { "cue ", text ("\1\0\0\0abcdefghijklmnopqrstuvwx") }, { "iXML", text ("<BWFXML><NOTE>x</NOTE></BWFXML>") },
                          { "LIST", text ("INFOINAM\5\0\0\0name\0") }, { "odd ", text ("abc") }, { "LIST", {} }, { "bext", text ("b") } } },
        { "aiff", "aiff", { { "MARK", text ("\0\1\0\1\0\0\0\0\3abc") }, { "COMT", {} }, { "ANNO", text ("odd") }, { "NAME", text ("x") } } },
    };

    juce::AudioFormatManager formats;
    registerAudioFormats (formats);

    for (const auto& c : cases)
    {
        auto bytes = encodeAudioFile (c.extension, audio, 48000.0, 24);

        for (const auto& [id, body] : c.chunks)
            bytes = withChunk (bytes, id, body);

        const auto file = writeBytes (folder, juce::String (c.name) + "." + c.extension, bytes);
        std::unique_ptr<juce::AudioFormatReader> plain (formats.createReaderFor (file));
        auto guarded = openAudioFile (file, formats);

        ASSERT_NE (plain, nullptr) << c.name;
        ASSERT_EQ (guarded.problem, AudioFileProblem::none) << c.name;
        EXPECT_GT (plain->metadataValues.size(), 0) << c.name;  // what the framework's reader makes of them
        EXPECT_EQ (guarded.reader->metadataValues.size(), 0) << c.name << ": " << guarded.reader->metadataValues.getDescription();
        EXPECT_EQ (guarded.reader->lengthInSamples, plain->lengthInSamples) << c.name;

        juce::AudioBuffer<float> expected (2, 20000), actual (2, 20000);
        plain->read (&expected, 0, 20000, 0, true, true);
        const auto decoded = decodeAudioFile (std::move (guarded), nullptr);
        ASSERT_NE (decoded.audio, nullptr) << c.name;

        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < 20000; ++i)
                ASSERT_EQ (decoded.audio->getSample (ch, i), expected.getSample (ch, i)) << c.name << " " << ch << " " << i;
    }
}

// Once cancel is raised the file seems to end for the reader, at once.
TEST (GuardedAudioFile, CancelEndsTheFileForTheReader)
{
    const auto file = writeBytes (makeTempFolder ("cancel"), "tone.flac", encodeAudioFile ("flac", makeSine (2, 48000, 48000.0, 1000.0, 0.5f), 48000.0));
    std::atomic<bool> cancel { false };
    GuardedFileStream stream (file, {}, &cancel);
    char bytes[16] {};

    ASSERT_EQ (stream.read (bytes, 4), 4);
    EXPECT_EQ (std::memcmp (bytes, "fLaC", 4), 0);
    EXPECT_FALSE (stream.isExhausted());

    cancel = true;
    EXPECT_EQ (stream.read (bytes, 16), 0);
    EXPECT_TRUE (stream.isExhausted());

    // Opened with cancel raised, the file is neither audio nor a problem.
    juce::AudioFormatManager formats;
    registerAudioFormats (formats);
    const auto decoded = decodeAudioFile (openAudioFile (file, formats, &cancel), &cancel);
    EXPECT_EQ (decoded.audio, nullptr);
    EXPECT_EQ (decoded.problem, AudioFileProblem::none);
}

} // namespace
} // namespace tn::test
