// Opening audio files through the guarded stream: the readers never see metadata chunks, the
// audio around them reads intact whatever the chunks' sizes, and a raised cancel ends the file
// for a reader that is still opening it.

#include "engine/files/AudioFileLayout.h"
#include "engine/files/AudioFormats.h"
#include "engine/files/GuardedAudioFile.h"
#include "engine/files/GuardedFileStream.h"
#include "support/ReferenceFiles.h"

#include <gtest/gtest.h>

namespace tn::test
{
namespace
{

/** The bytes of a literal, zeros inside included, without its terminating zero. */
template <size_t n>
juce::MemoryBlock text (const char (&t)[n]) { return { t, n - 1 }; }

struct LayoutCase
{
    const char* name;
    juce::MemoryBlock bytes;
    bool sound;
    std::vector<juce::int64> ids;
    juce::int64 audioBytes;
};

juce::MemoryBlock join (std::initializer_list<juce::MemoryBlock> parts)
{
    juce::MemoryBlock all;

    for (const auto& p : parts)
        all.append (p.getData(), p.getSize());

    return all;
}

juce::MemoryBlock zeros (size_t n) { return juce::MemoryBlock (n, true); }

// Where the walk finds metadata and audio, by hand from the bytes.
TEST (AudioFileLayout, WalksContainersAsTheReadersDo)
{
    const auto streamInfo = join ({ text ("fLaC\x00\x00\x00\x22"), zeros (34) });
    const auto padding = join ({ text ("\x81\x00\x03\xe8"), zeros (1000) });  // PADDING of 1000, the last block
    const auto tag = join ({ text ("ID3\x04\x00\x00\x00\x00\x00\x64"), zeros (100) });  // 100 bytes of tag
    const auto riff = [] (const juce::MemoryBlock& chunks)
    {
        return join ({ text ("RIFF"), juce::MemoryBlock ("\xff\xff\x00\x00", 4), text ("WAVE"), chunks });
    };
    const auto form = [] (const juce::MemoryBlock& chunks)
    {
        return join ({ text ("FORM\x00\x00\xff\xff"), text ("AIFF"), chunks });
    };

    const std::vector<LayoutCase> cases {
        { "FLAC", join ({ streamInfo, padding, zeros (500) }), true, {}, 500 },
        { "FLAC behind a tag", join ({ tag, streamInfo, padding, zeros (500) }), true, {}, 500 },
        { "MP3 behind a tag", join ({ tag, text ("\xff\xfb"), zeros (698) }), true, {}, 700 },
        { "anything else", zeros (300), true, {}, 300 },
        // fmt (odd, padded) at 12, LIST at 24, data at 40 (4 bytes), an empty unknown chunk that
        // ends the reader's walk at 52, then an id it never reaches.
        { "WAV", riff (join ({ text ("fmt \x03\x00\x00\x00" "abc\x00"), text ("LIST\x08\x00\x00\x00INFOxxxx"),
                                text ("data\x04\x00\x00\x00" "abcd"), text ("nul \x00\x00\x00\x00"), text ("iXML\x02\x00\x00\x00xx") })),
          true, { 24 }, 4 + 8 + 10 },
        // RF64: ds64 (riff size 78, data size 6) at 12, LIST at 48, data at 60 sized by ds64, cue at 74.
        { "RF64", join ({ text ("RF64\xff\xff\xff\xffWAVE"), text ("ds64\x1c\x00\x00\x00" "\x4e\x00\x00\x00\x00\x00\x00\x00"),
                          text ("\x06\x00\x00\x00\x00\x00\x00\x00"), zeros (12), text ("LIST\x04\x00\x00\x00INFO"),
                          text ("data\xff\xff\xff\xff"), zeros (6), text ("cue \x04\x00\x00\x00"), zeros (4) }),
          true, { 48, 74 }, 6 + 12 },
        { "WAV with a chunk past its end", riff (join ({ text ("bext\x00\x01\x00\x00"), zeros (10) })), false, {}, 0 },
        // MARK at 12 (3 bytes, padded), an empty COMT at 24, SSND at 32 with an offset of 4.
        { "AIFF", form (join ({ text ("MARK\x00\x00\x00\x03" "abc\x00"), text ("COMT\x00\x00\x00\x00"),
                                 text ("SSND\x00\x00\x00\x10\x00\x00\x00\x04\x00\x00\x00\x00"), zeros (12) })),
          true, { 12, 24 }, 8 },
    };

    for (const auto& c : cases)
    {
        juce::MemoryInputStream in (c.bytes, false);
        const auto layout = readAudioFileLayout (in);

        EXPECT_EQ (layout.sound, c.sound) << c.name;

        if (c.sound)
        {
            EXPECT_EQ (layout.metadataChunkIds, c.ids) << c.name;
            EXPECT_EQ (layout.audioBytes, c.audioBytes) << c.name;
        }
    }
}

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
