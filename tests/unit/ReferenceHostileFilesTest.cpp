// Reference files built to hurt the framework's readers: metadata that they parse at length or
// recursively, and FLAC headers that promise more audio than the file holds. Each file is made
// here from a few lines of code.

#include "engine/reference/ReferenceLoader.h"
#include "support/FileRoles.h"
#include "support/MessagePump.h"
#include "support/ReferenceFiles.h"

#include <gtest/gtest.h>

#include <chrono>

namespace tn::test
{
namespace
{

constexpr double toneRate = 48000.0;
constexpr int toneLength = 96000;  // two seconds

juce::AudioBuffer<float> tone() { return makeSine (2, toneLength, toneRate, 1000.0, 0.5f); }

juce::MemoryBlock repeated (const juce::String& text, int times)
{
    const auto utf8 = juce::String::repeatedString (text, times).toStdString();
    return { utf8.data(), utf8.size() };
}

/** A "cue " chunk of count points (24 bytes each). */
juce::MemoryBlock cuePoints (int count)
{
    juce::MemoryOutputStream out;
    out.writeInt (count);

    for (int i = 0; i < count; ++i)
        for (auto value : { i, i, 0x61746164 /* "data" */, 0, 0, i * 10 })
            out.writeInt (value);

    return out.getMemoryBlock();
}

/** A "LIST" chunk of type "adtl" with count labels. */
juce::MemoryBlock cueLabels (int count)
{
    juce::MemoryOutputStream out;
    out.write ("adtl", 4);

    for (int i = 0; i < count; ++i)
    {
        out.write ("labl", 4);
        out.writeInt (8);
        out.writeInt (i);
        out.write ("cue", 4);
    }

    return out.getMemoryBlock();
}

/** A "smpl" chunk with count loops. */
juce::MemoryBlock sampleLoops (int count)
{
    juce::MemoryOutputStream out;

    for (auto value : { 0, 0, 20833, 60, 0, 0, 0, count, 0 })
        out.writeInt (value);

    for (int i = 0; i < count; ++i)
        for (auto value : { i, 0, 0, 1000, 0, 0 })
            out.writeInt (value);

    return out.getMemoryBlock();
}

/** An AIFF "MARK" chunk with as many markers as it can count (65,535), each named "marker". */
juce::MemoryBlock aiffMarkers()
{
    juce::MemoryOutputStream out;
    out.writeShortBigEndian ((short) 0xffff);

    for (int i = 0; i < 0xffff; ++i)
    {
        out.writeShortBigEndian ((short) (i + 1));
        out.writeIntBigEndian (i);
        out.writeByte (7);
        out.write ("marker ", 7);
    }

    return out.getMemoryBlock();
}

/** An AIFF "COMT" chunk with as many comments as it can count (65,535) of eight characters. */
juce::MemoryBlock aiffComments()
{
    juce::MemoryOutputStream out;
    out.writeShortBigEndian ((short) 0xffff);

    for (int i = 0; i < 0xffff; ++i)
    {
        out.writeIntBigEndian (i);
        out.writeShortBigEndian (0);
        out.writeShortBigEndian (8);
        out.write ("comment ", 8);
    }

    return out.getMemoryBlock();
}

struct MetadataCase
{
    const char* name;
    const char* extension;
    const char* chunkId;
    std::function<juce::MemoryBlock()> body;
    int copies = 1;
};

void PrintTo (const MetadataCase& c, std::ostream* os) { *os << c.name; }

/** Metadata that the framework's readers parse, in a chunk in front of two seconds of tone. */
const std::vector<MetadataCase>& metadataCases()
{
    static const std::vector<MetadataCase> cases {
        // 50,000 levels of XML descend as deep into the framework's parser.
        { "iXML_nested", "wav", "iXML", [] { return repeated ("<a>", 50000); } },
        { "axml_nested", "wav", "axml", [] { return repeated ("<ebucore:ebuCoreMain>", 50000); } },
        // An entity defined by itself is expanded for ever.
        { "iXML_selfEntity", "wav", "iXML", [] { return repeated ("<!DOCTYPE a [<!ENTITY x \"&zx;\">]><a>&x;</a>", 1); } },
        // Each point, label, loop or marker becomes entries of the reader's metadata, one by one.
        { "cue_500000_points", "wav", "cue ", [] { return cuePoints (500000); } },
        { "adtl_500000_labels", "wav", "LIST", [] { return cueLabels (500000); } },
        { "smpl_500000_loops", "wav", "smpl", [] { return sampleLoops (500000); } },
        // A marker or comment list counts at most 65,535 entries; a file may hold many lists.
        { "MARK_8x65535_markers", "aiff", "MARK", aiffMarkers, 8 },
        { "COMT_8x65535_comments", "aiff", "COMT", aiffComments, 8 },
    };

    return cases;
}

juce::File writeMetadataCase (const MetadataCase& c)
{
    const auto folder = makeTempFolder ("metadata");
    const auto body = c.body();
    auto bytes = encodeAudioFile (c.extension, tone(), toneRate);

    for (int i = 0; i < c.copies; ++i)
        bytes = withChunk (bytes, c.chunkId, body);

    return writeBytes (folder, juce::String (c.name) + "." + c.extension, bytes);
}

class HostileMetadata : public ::testing::TestWithParam<MetadataCase> {};

// The reader is shown padding where the metadata lies: the file loads as its audio.
TEST_P (HostileMetadata, FileLoadsAsItsAudio)
{
    const auto file = writeMetadataCase (GetParam());
    TonmirraProcessor processor;
    const auto slot = loadReferenceFile (file, processor.formatManager, nullptr);

    ASSERT_TRUE (slot.error.isEmpty()) << slot.error;
    ASSERT_NE (slot.audio, nullptr);
    EXPECT_EQ (slot.audio->getNumSamples(), toneLength);
    EXPECT_NEAR (slot.audio->getSample (1, 12345), tone().getSample (1, 12345), 1.0e-4f);
    EXPECT_NEAR (slot.analysis.integrated, -6.02f, 0.05f);
}

// The reader skips the metadata, so the loader job soon reaches a cancel check: a processor
// destroyed 200 ms into the load returns well within the 3000 ms its destructor may wait for the
// job (the pool kills a thread only after that wait). Parsing the metadata took seconds with no
// check in reach.
TEST_P (HostileMetadata, DestroyingTheProcessorDuringTheLoadEndsWithinTheLoaderWait)
{
    const auto file = writeMetadataCase (GetParam());
    auto processor = std::make_unique<TonmirraProcessor>();

    processor->loadReference (file);
    juce::Thread::sleep (200);

    const auto start = std::chrono::steady_clock::now();
    processor.reset();
    const auto elapsed = std::chrono::duration<double, std::milli> (std::chrono::steady_clock::now() - start).count();

    EXPECT_LT (elapsed, 3000.0);
    pumpMessages (50);
}

INSTANTIATE_TEST_SUITE_P (Chunks, HostileMetadata, ::testing::ValuesIn (metadataCases()),
                          [] (const auto& testInfo) { return std::string (testInfo.param.name); });

/** A FLAC stream as the framework's writer makes it, reshaped: STREAMINFO's rate, total samples
    and sample size rewritten, a PADDING block of paddingBytes after it, an ID3v2 tag of tagBytes
    in front, and only the first keepFraction of the frames kept. */
struct FlacShape
{
    int rate = 0;                   // 0: as written
    juce::int64 totalSamples = -1;  // -1: as written
    int paddingBytes = 0;
    int tagBytes = 0;
    double keepFraction = 1.0;
    int bits = 0;                   // 0: as written
};

juce::MemoryBlock reshapeFlac (const juce::MemoryBlock& flac, const FlacShape& shape)
{
    auto stream = flac;
    auto* bytes = static_cast<juce::uint8*> (stream.getData());

    // STREAMINFO's body starts at 8; from byte 18, 64 bits hold 20 bits of rate, 3 of channels,
    // 5 of sample size and 36 of total samples.
    auto packed = (juce::uint64) juce::ByteOrder::bigEndianInt64 (bytes + 18);

    if (shape.rate > 0)
        packed = (packed & ~(0xfffffULL << 44)) | ((juce::uint64) shape.rate << 44);

    if (shape.totalSamples >= 0)
        packed = (packed & ~0xfffffffffULL) | ((juce::uint64) shape.totalSamples & 0xfffffffffULL);

    if (shape.bits > 0)
        packed = (packed & ~(0x1fULL << 36)) | ((juce::uint64) (shape.bits - 1) << 36);

    for (int i = 0; i < 8; ++i)
        bytes[18 + i] = (juce::uint8) (packed >> (56 - 8 * i));

    juce::MemoryOutputStream out;

    if (shape.tagBytes > 0)
    {
        out.write ("ID3\x04\x00\x00", 6);

        for (int shift = 21; shift >= 0; shift -= 7)
            out.writeByte ((char) ((shape.tagBytes >> shift) & 0x7f));

        out.writeRepeatedByte (0, (size_t) shape.tagBytes);
    }

    const auto streamInfoWasLast = (bytes[4] & 0x80) != 0;

    if (shape.paddingBytes > 0)
        bytes[4] &= 0x7f;

    out.write (bytes, 42);  // "fLaC" and STREAMINFO

    if (shape.paddingBytes > 0)
    {
        out.writeByte ((char) ((streamInfoWasLast ? 0x80 : 0) | 1));
        out.writeByte ((char) (shape.paddingBytes >> 16));
        out.writeByte ((char) (shape.paddingBytes >> 8));
        out.writeByte ((char) shape.paddingBytes);
        out.writeRepeatedByte (0, (size_t) shape.paddingBytes);
    }

    const auto rest = stream.getSize() - 42;
    out.write (bytes + 42, (size_t) ((double) rest * shape.keepFraction));
    return out.getMemoryBlock();
}

struct FlacCase
{
    const char* name;
    FlacShape shape;
    const char* outcome;  // "damaged", "whole" or "cut" (its whole frames, fewer than promised)
};

// The frames-per-byte guard counts only the bytes after the metadata; a stream that ends before
// the length its header promised loads what it holds, up to its last whole frame, with no silent
// tail; one whose STREAMINFO contradicts its frames (rate, sample size) is damaged.
TEST (ReferenceFlac, HeadersAndTheAudioTheFileHolds)
{
    const auto folder = makeTempFolder ("flac");
    const auto flac = encodeAudioFile ("flac", tone(), toneRate);
    ASSERT_GT (flac.getSize(), 42u);

    const std::vector<FlacCase> cases {
        // 1 s of audio behind 3 MB of padding, claiming 20 minutes at 655,350 Hz: the frames say 48 kHz.
        { "padded.flac", { 655350, 786420000, 3100000, 0, 0.5 }, "damaged" },
        // STREAMINFO says 24 or 8 bits over frames of 16: read at its word, -54 or +42 dB off.
        { "deeper.flac", { 0, -1, 0, 0, 1.0, 24 }, "damaged" },
        { "shallower.flac", { 0, -1, 0, 0, 1.0, 8 }, "damaged" },
        { "half.flac", { 0, toneLength * 2, 0, 0, 1.0 }, "whole" },
        { "truncated.flac", { 0, -1, 0, 0, 0.6 }, "cut" },
        { "truncated-padded.flac", { 0, -1, 200000, 0, 0.9 }, "cut" },
        // Honest files with metadata in front load.
        { "cover.flac", { 0, -1, 1000000, 0, 1.0 }, "whole" },
        { "tagged.flac", { 0, -1, 5000, 40000, 1.0 }, "whole" },
        { "unknown-length.flac", { 0, 0, 0, 0, 1.0 }, "whole" },
    };

    TonmirraProcessor processor;
    const auto expected = tone();

    for (const auto& c : cases)
    {
        const auto file = writeBytes (folder, c.name, reshapeFlac (flac, c.shape));
        const auto slot = readInBothRoles (file, processor.formatManager, c.name).reference;
        const juce::String outcome (c.outcome);

        if (outcome == "damaged")
        {
            EXPECT_EQ (slot.error, file.getFileName() + " is damaged.") << c.name;
            EXPECT_EQ (slot.audio, nullptr) << c.name;
            continue;
        }

        EXPECT_TRUE (slot.error.isEmpty()) << c.name << ": " << slot.error;
        ASSERT_NE (slot.audio, nullptr) << c.name;
        const auto length = slot.audio->getNumSamples();

        if (outcome == "whole")
        {
            EXPECT_EQ (length, toneLength) << c.name;
            EXPECT_NEAR (slot.analysis.integrated, -6.02f, 0.05f) << c.name;
        }
        else
        {
            // Frames of 4096 samples: the kept bytes hold all but the frame they cut through.
            EXPECT_EQ (length % 4096, 0) << c.name;
            EXPECT_GT (length, (int) (c.shape.keepFraction * toneLength) - 2 * 4096) << c.name;
            EXPECT_LE (length, (int) (c.shape.keepFraction * toneLength)) << c.name;
            EXPECT_NEAR (slot.analysis.lengthSeconds, length / toneRate, 1.0e-9) << c.name;
        }

        // The tone to the last sample: no silent tail.
        for (int i = juce::jmax (0, length - 200); i < length; ++i)
            ASSERT_NEAR (slot.audio->getSample (0, i), expected.getSample (0, i), 1.0e-4f) << c.name << " at " << i;
    }
}

} // namespace
} // namespace tn::test
