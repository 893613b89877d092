// Reference files whose headers and data disagree, from real files (sox, ffmpeg) patched where a
// real writer would not go: only the sample sizes the readers decode load, what a reader leaves
// unwritten is silence, files cut short or written to a pipe load the audio they hold, and every
// refusal says why.

#include "engine/files/GuardedAudioFile.h"
#include "engine/reference/ReferenceLoader.h"
#include "support/FileRoles.h"
#include "support/ReferenceFiles.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <malloc.h>

namespace tn::test
{
namespace
{

constexpr double headerRate = 48000.0;

/** A file that sox writes: a 1 kHz sine at -6 dBFS in both channels, with sox's own options for
    its sample format. */
juce::File soxTone (const juce::File& folder, const juce::String& name, const juce::String& options, double length = 2.0)
{
    const auto file = folder.getChildFile (name);
    const auto command = "sox -R -n -r 48000 -c 2 " + options + " '" + file.getFullPathName() + "' synth "
                         + juce::String (length) + " sine 1000 vol 0.5";
    return std::system (command.toRawUTF8()) == 0 ? file : juce::File();
}

juce::MemoryBlock contentsOf (const juce::File& file)
{
    juce::MemoryBlock data;
    file.loadFileAsData (data);
    return data;
}

/** The bytes with a 16 or 32-bit value written at a position. */
juce::MemoryBlock withValue (juce::MemoryBlock data, int at, juce::uint32 value, int byteCount, bool bigEndian)
{
    for (int i = 0; i < byteCount; ++i)
        data[(size_t) at + (size_t) i] = (char) (value >> (bigEndian ? 8 * (byteCount - 1 - i) : 8 * i));

    return data;
}

/** Where a RIFF "fmt " chunk's format tag and sample size lie, and an AIFF "COMM" chunk's. */
int formatTagAt (const juce::MemoryBlock& wav)       { return findChunk (wav, "fmt ") + 8; }
int riffBitsAt (const juce::MemoryBlock& wav)        { return findChunk (wav, "fmt ") + 8 + 14; }
int aiffBitsAt (const juce::MemoryBlock& aiff)       { return findChunk (aiff, "COMM") + 8 + 6; }

struct HeaderCase
{
    const char* name;
    std::function<juce::MemoryBlock (const juce::File& folder)> make;
    const char* refusal;  // the text ("{}" the file's name), or nullptr when it loads
};

/** Reads each case in both roles: refused in both (as damaged in both when the reference says
    so), or loaded in both as the tone. */
void checkHeaderCases (const std::vector<HeaderCase>& cases, const char* folderName)
{
    const auto folder = makeTempFolder (folderName);
    juce::AudioFormatManager formats;
    registerAudioFormats (formats);

    for (const auto& c : cases)
    {
        const auto bytes = c.make (folder);
        ASSERT_GT (bytes.getSize(), 0u) << c.name;
        const auto file = writeBytes (folder, c.name, bytes);
        const auto read = readInBothRoles (file, formats, c.name);
        const auto& slot = read.reference;

        if (c.refusal != nullptr)
        {
            const auto refusal = juce::String (c.refusal).replace ("{}", file.getFileName());
            EXPECT_EQ (slot.error, refusal) << c.name;
            EXPECT_EQ (slot.audio, nullptr) << c.name;
            EXPECT_TRUE (read.mix.error.isNotEmpty()) << c.name;
            EXPECT_TRUE (! refusal.endsWith (" is damaged.") || read.damaged (file)) << c.name << ": " << read.mix.error;
        }
        else
        {
            EXPECT_TRUE (slot.error.isEmpty() && read.mix.error.isEmpty()) << c.name << ": " << slot.error << " / " << read.mix.error;
            EXPECT_NEAR (slot.analysis.integrated, -6.02f, 0.1f) << c.name;
            EXPECT_NEAR (slot.analysis.truePeakDb, -6.02f, 0.2f) << c.name;
        }
    }
}

// The framework's WAV and AIFF readers copy 8, 16, 24 and 32-bit integers and 32-bit floats and
// write nothing for other sizes: a header that declares one of those, or floats over integer
// data, is refused with its depth, never read from memory that was never written.
TEST (ReferenceDepths, OnlyTheDepthsTheReadersDecodeLoad)
{
    const auto wav16 = [] (const juce::File& f) { return contentsOf (soxTone (f, "source16.wav", "-b 16")); };
    const auto wav8 = [] (const juce::File& f) { return contentsOf (soxTone (f, "source8.wav", "-b 8")); };
    const auto aiff16 = [] (const juce::File& f) { return contentsOf (soxTone (f, "source16.aiff", "-b 16")); };
    const auto wavBits = [wav16] (juce::uint32 bits)
    {
        return [wav16, bits] (const juce::File& f) { auto b = wav16 (f); return withValue (b, riffBitsAt (b), bits, 2, false); };
    };

    const std::vector<HeaderCase> cases {
        { "int8.wav", [] (auto& f) { return contentsOf (soxTone (f, "s.wav", "-b 8")); }, nullptr },
        { "int16.wav", [] (auto& f) { return contentsOf (soxTone (f, "s.wav", "-b 16")); }, nullptr },
        { "int24.wav", [] (auto& f) { return contentsOf (soxTone (f, "s.wav", "-b 24")); }, nullptr },
        { "int32.wav", [] (auto& f) { return contentsOf (soxTone (f, "s.wav", "-b 32 -e signed-integer")); }, nullptr },
        { "float32.wav", [] (auto& f) { return contentsOf (soxTone (f, "s.wav", "-b 32 -e floating-point")); }, nullptr },
        { "int8.aiff", [] (auto& f) { return contentsOf (soxTone (f, "s.aiff", "-b 8")); }, nullptr },
        { "int24.aiff", [] (auto& f) { return contentsOf (soxTone (f, "s.aiff", "-b 24")); }, nullptr },
        { "int32.aiff", [] (auto& f) { return contentsOf (soxTone (f, "s.aiff", "-b 32")); }, nullptr },
        { "float32.aifc", [] (auto& f) { return contentsOf (soxTone (f, "s.aifc", "-b 32 -e floating-point")); }, nullptr },

        { "float64.wav", [] (auto& f) { return contentsOf (soxTone (f, "s.wav", "-b 64 -e floating-point")); },
          "{} has an unsupported bit depth (64-bit float)." },
        { "float16.wav", [wav16] (auto& f) { auto b = wav16 (f); return withValue (b, formatTagAt (b), 3, 2, false); },
          "{} has an unsupported bit depth (16-bit float)." },
        { "float8.wav", [wav8] (auto& f) { auto b = wav8 (f); return withValue (b, formatTagAt (b), 3, 2, false); },
          "{} has an unsupported bit depth (8-bit float)." },
        { "float16.aifc", [] (auto& f) { auto b = contentsOf (soxTone (f, "s.aifc", "-b 32 -e floating-point")); return withValue (b, aiffBitsAt (b), 16, 2, true); },
          "{} has an unsupported bit depth (16-bit float)." },
        { "int12.aiff", [aiff16] (auto& f) { auto b = aiff16 (f); return withValue (b, aiffBitsAt (b), 12, 2, true); },
          "{} has an unsupported bit depth (12-bit)." },
        { "int4.wav", wavBits (4), "{} has an unsupported bit depth (4-bit)." },
        { "int7.wav", wavBits (7), "{} has an unsupported bit depth (7-bit)." },
        { "int12.wav", wavBits (12), "{} has an unsupported bit depth (12-bit)." },
        { "int20.wav", wavBits (20), "{} has an unsupported bit depth (20-bit)." },
    };

    checkHeaderCases (cases, "depths");
}

// A depth that no reader decodes is named in both roles, whether a reader opened the file (and
// said what it holds) or none would. A WAV header's size over 64 bits is one the framework's
// reader replaces by what the byte rate gives: with a byte rate of 16-bit frames, the file loads.
TEST (ReferenceDepths, BothRolesNameTheDepth)
{
    struct DepthCase
    {
        const char* name;
        std::function<juce::MemoryBlock (const juce::File& folder)> make;
        const char* depth;    // as the reference names it; nullptr when the file loads
        const char* samples;  // as the offline driver does
    };

    // 16-bit samples under another size, with the byte rate kept or zeroed.
    const auto wavBits = [] (juce::uint32 bits, bool byteRateKept)
    {
        return [bits, byteRateKept] (const juce::File& f)
        {
            auto b = contentsOf (soxTone (f, "s.wav", "-b 16"));
            b = withValue (b, riffBitsAt (b), bits, 2, false);
            return byteRateKept ? b : withValue (b, findChunk (b, "fmt ") + 8 + 8, 0, 4, false);
        };
    };

    const DepthCase cases[] {
        { "float64.wav", [] (auto& f) { return contentsOf (soxTone (f, "s.wav", "-b 64 -e floating-point")); }, "64-bit float", "64-bit floating-point" },
        { "float64.aifc", [] (auto& f) { return contentsOf (soxTone (f, "s.aifc", "-b 64 -e floating-point")); }, "64-bit float", "64-bit floating-point" },
        { "int1.wav", wavBits (1, true), "1-bit", "1-bit integer" },
        { "int33.wav", wavBits (33, true), "33-bit", "33-bit integer" },
        { "int48.wav", wavBits (48, true), "48-bit", "48-bit integer" },
        { "int65535.wav", wavBits (65535, false), "65535-bit", "65535-bit integer" },
        { "int65535-byte-rate-of-16.wav", wavBits (65535, true), nullptr, nullptr },
    };

    const auto folder = makeTempFolder ("depth-roles");
    juce::AudioFormatManager formats;
    registerAudioFormats (formats);

    for (const auto& c : cases)
    {
        const auto file = writeBytes (folder, c.name, c.make (folder));
        const auto read = readInBothRoles (file, formats, c.name);

        if (c.depth == nullptr)
        {
            EXPECT_TRUE (read.reference.error.isEmpty() && read.mix.error.isEmpty()) << c.name << ": " << read.reference.error;
            EXPECT_NEAR (read.reference.analysis.integrated, -6.02f, 0.1f) << c.name;
            continue;
        }

        EXPECT_EQ (read.reference.error, file.getFileName() + " has an unsupported bit depth (" + c.depth + ").");
        EXPECT_EQ (read.mix.error, "couldn't read " + file.getFullPathName() + ": its " + c.samples + " samples are not decoded");
    }
}

// A reader that says it read but wrote nothing leaves silence in the decoded audio, whatever the
// memory held before: here every byte the allocator hands out is 0x5a until the test ends.
TEST (ReferenceDepths, WhatAReaderLeavesUnwrittenIsSilence)
{
    struct PerturbedHeap
    {
        PerturbedHeap()    { mallopt (M_PERTURB, 0xa5); }
        ~PerturbedHeap()   { mallopt (M_PERTURB, 0); }
    };

    const auto file = writeClaimFile (makeTempFolder ("unwritten"), "nothing.fake", "48000 300000 2 nothing", 4096);
    juce::AudioFormatManager formats;
    formats.registerFormat (new ClaimingFormat(), true);

    const PerturbedHeap perturbed;
    const auto decoded = decodeAudioFile (openAudioFile (file, formats), nullptr);
    ASSERT_NE (decoded.audio, nullptr);
    ASSERT_EQ (decoded.audio->getNumSamples(), 300000);

    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < 300000; ++i)
            ASSERT_EQ (decoded.audio->getSample (ch, i), 0.0f) << ch << ", " << i;
}

/** The 10 s tone as sox writes it, and where its audio starts. */
struct CutSource
{
    explicit CutSource (const juce::File& folder, const char* extension)
        : file (soxTone (folder, juce::String ("ten-seconds.") + extension, "-b 16", 10.0)), bytes (contentsOf (file))
    {
        const auto wav = juce::String (extension) == "wav";
        const auto at = findChunk (bytes, wav ? "data" : "SSND");
        audioStart = at + (wav ? 8 : 16);
    }

    /** The file cut after that many bytes of its audio. */
    juce::MemoryBlock cut (int audioBytes) const   { return { bytes.getData(), (size_t) (audioStart + audioBytes) }; }

    juce::File file;
    juce::MemoryBlock bytes;
    int audioStart = 0;
};

struct CutCase
{
    const char* name;
    std::function<juce::MemoryBlock (const CutSource& wav, const CutSource& aiff, const juce::File& folder)> make;
    int frames;           // what loads, or 0
    const char* refusal;  // when nothing loads ("{}" the file's name)
};

// Files cut short (an interrupted export) or written to a pipe load the audio they hold, with
// their real length and no silent tail, as sox and ffmpeg read them; the header's claim is never
// allocated. Below the shortest file that can be analysed they are refused as too short.
TEST (ReferenceCutShort, LoadsTheAudioTheFileHolds)
{
    const auto folder = makeTempFolder ("cut");
    const CutSource wav (folder, "wav"), aiff (folder, "aiff");
    constexpr int bytesPerFrame = 4, frames = 480000;

    const std::vector<CutCase> cases {
        { "last-byte-missing.wav", [] (auto& w, auto&, auto&) { return w.cut (frames * bytesPerFrame - 1); }, frames - 1, nullptr },
        { "cut.wav", [] (auto& w, auto&, auto&) { return w.cut (288000 * bytesPerFrame + 3); }, 288000, nullptr },
        { "piped.wav", [] (auto& w, auto&, auto& f)
          {
              const auto out = f.getChildFile ("piped-by-ffmpeg.wav");
              std::system (("ffmpeg -nostdin -loglevel error -i '" + w.file.getFullPathName() + "' -f wav - > '"
                            + out.getFullPathName() + "'").toRawUTF8());
              return contentsOf (out);
          }, frames, nullptr },
        { "zero-sizes.wav", [] (auto& w, auto&, auto&)
          {
              return withValue (withValue (w.bytes, 4, 0, 4, false), findChunk (w.bytes, "data") + 4, 0, 4, false);
          }, frames, nullptr },
        { "cut.aiff", [] (auto&, auto& a, auto&) { return a.cut (300001 * bytesPerFrame); }, 300001, nullptr },
        { "zero-size.aiff", [] (auto&, auto& a, auto&) { return withValue (a.bytes, findChunk (a.bytes, "SSND") + 4, 0, 4, true); },
          frames, nullptr },
        { "short.wav", [] (auto& w, auto&, auto&) { return w.cut (8000 * bytesPerFrame); }, 0,
          "{} is silent or too short to analyse." },
        { "empty.aiff", [] (auto&, auto& a, auto&) { return a.cut (3); }, 0, "{} has no audio." },
    };

    juce::AudioFormatManager formats;
    registerAudioFormats (formats);
    const auto tone = makeSine (2, frames, headerRate, 1000.0, 0.5f);

    for (const auto& c : cases)
    {
        const auto file = writeBytes (folder, c.name, c.make (wav, aiff, folder));
        const auto slot = readInBothRoles (file, formats, c.name).reference;

        if (c.refusal != nullptr)
        {
            EXPECT_EQ (slot.error, juce::String (c.refusal).replace ("{}", file.getFileName())) << c.name;
            EXPECT_EQ (slot.audio, nullptr) << c.name;
            continue;
        }

        EXPECT_TRUE (slot.error.isEmpty()) << c.name << ": " << slot.error;
        ASSERT_NE (slot.audio, nullptr) << c.name;
        EXPECT_EQ (slot.audio->getNumSamples(), c.frames) << c.name;
        EXPECT_NEAR (slot.analysis.lengthSeconds, c.frames / headerRate, 1.0e-9) << c.name;
        EXPECT_NEAR (slot.analysis.integrated, -6.02f, 0.05f) << c.name;

        // The tone to the last sample (16-bit steps apart).
        for (int i = c.frames - 100; i < c.frames; ++i)
            ASSERT_NEAR (slot.audio->getSample (1, i), tone.getSample (1, i), 1.0e-4f) << c.name << " at " << i;
    }
}

/** An AIFF (or AIFC) with its sound data chunk's offset moved: the padding bytes it skips are
    inserted in front of the audio, and the chunk and the container grow by as many. */
juce::MemoryBlock withSoundDataOffset (const juce::MemoryBlock& aiff, juce::uint32 offset)
{
    const auto at = findChunk (aiff, "SSND");
    const auto* bytes = static_cast<const char*> (aiff.getData());
    juce::MemoryOutputStream out;
    out.write (bytes, (size_t) at + 16);
    out.writeRepeatedByte (0x7f, offset);
    out.write (bytes + at + 16, aiff.getSize() - (size_t) at - 16);
    auto result = withValue (out.getMemoryBlock(), at + 8, offset, 4, true);
    result = withValue (result, at + 4, juce::ByteOrder::bigEndianInt (bytes + at + 4) + offset, 4, true);
    return withValue (result, 4, (juce::uint32) result.getSize() - 8, 4, true);
}

// The framework's AIFF reader reads from where the last sound data chunk it met says the audio
// starts and never looks whether it met one: without a whole chunk where it walks, the audio
// came from a position the heap decided; with an offset outside the chunk, from the header. Such
// files are damaged in both roles; a real file with an offset inside its chunk loads.
TEST (ReferenceAiffSoundData, MissingOrMisplacedSoundDataIsDamaged)
{
    const auto aiff = [] (const juce::File& f) { return contentsOf (soxTone (f, "s.aiff", "-b 16")); };
    const auto aifc = [] (const juce::File& f) { return contentsOf (soxTone (f, "s.aifc", "-b 32 -e floating-point")); };
    const auto ffmpegAiff = [] (const juce::File& f, const juce::String& codec)
    {
        const auto file = f.getChildFile ("ffmpeg.aiff");
        writeConverted (file, makeSine (2, 96000, headerRate, 1000.0, 0.5f), headerRate,
                        "ffmpeg -nostdin -loglevel error -y -i {in} -c:a " + codec + " -f aiff {out}");
        return contentsOf (file);
    };
    const auto ssnd = [] (const juce::MemoryBlock& b) { return findChunk (b, "SSND"); };
    const auto* damaged = "{} is damaged.";
    const auto offset = [aiff, ssnd] (juce::uint32 value)
    {
        return [aiff, ssnd, value] (auto& f) { auto b = aiff (f); return withValue (b, ssnd (b) + 8, value, 4, true); };
    };

    const std::vector<HeaderCase> cases {
        { "no-sound-data.aiff", [] (auto&)
          {
              juce::MemoryBlock b;
              b.loadFromHexString ("464f524d0000001e41494646434f4d4d00000012000200005dc00010400ebb80000000000000");
              return b;
          }, damaged },
        { "cut-inside-its-header.aiff", [ffmpegAiff] (auto& f) { auto b = ffmpegAiff (f, "pcm_s16be"); b.setSize (40); return b; }, damaged },
        { "cut-inside-the-sound-data-header.aiff", [aiff, ssnd] (auto& f) { auto b = aiff (f); b.setSize ((size_t) ssnd (b) + 12); return b; }, damaged },
        { "offset-fffffff0.aiff", offset (0xfffffff0), damaged },
        { "offset-fffff000.aiff", offset (0xfffff000), damaged },
        { "offset-past-the-chunk.aiff", [aiff, ssnd] (auto& f)
          {
              auto b = aiff (f);
              const auto length = juce::ByteOrder::bigEndianInt (static_cast<const char*> (b.getData()) + ssnd (b) + 4);
              return withValue (b, ssnd (b) + 8, length - 7, 4, true);
          }, damaged },
        { "container-ending-before-the-sound-data.aiff", [aiff, ssnd] (auto& f)
          {
              auto b = aiff (f);
              return withValue (b, 4, (juce::uint32) ssnd (b) - 8, 4, true);
          }, damaged },
        { "version-the-reader-stops-at.aifc", [aifc] (auto& f)
          {
              auto b = aifc (f);
              return withValue (b, findChunk (b, "FVER") + 8, 0x12345678, 4, true);
          }, damaged },
        { "rate-the-reader-stops-at.aiff", [aiff] (auto& f)
          {
              // A second format chunk, whose rate the reader refuses, in front of the sound data.
              juce::MemoryOutputStream comm;
              comm.writeShortBigEndian (2);
              comm.writeIntBigEndian (96000);
              comm.writeShortBigEndian (16);
              comm.writeRepeatedByte (0, 10);
              return withChunk (aiff (f), "COMM", comm.getMemoryBlock());
          }, damaged },
        { "offset-inside-the-chunk.aiff", [aiff] (auto& f) { return withSoundDataOffset (aiff (f), 64); }, nullptr },
        { "offset-inside-the-chunk.aifc", [aifc] (auto& f) { return withSoundDataOffset (aifc (f), 8); }, nullptr },
        { "int16.aiff", aiff, nullptr },
        { "float32.aifc", aifc, nullptr },
        { "sowt.aifc", [ffmpegAiff] (auto& f) { return ffmpegAiff (f, "pcm_s16le"); }, nullptr },
    };

    checkHeaderCases (cases, "sound-data");
}

// Refusals say why: a rate the analysis cannot use is named, not blamed on the format.
TEST (ReferenceCutShort, RefusalsSayWhy)
{
    const auto folder = makeTempFolder ("why");
    juce::AudioFormatManager formats;
    registerAudioFormats (formats);

    const auto slow = soxTone (folder, "slow.wav", "-r 4000 -b 16");
    EXPECT_EQ (loadReferenceFile (slow, formats, nullptr).error, "slow.wav has an unsupported sample rate (4000 Hz).");

    // A chunk that claims more than the file holds in front of the audio: the container does not
    // hold together.
    auto bytes = contentsOf (soxTone (folder, "source.wav", "-b 16"));
    bytes = withValue (bytes, findChunk (bytes, "fmt ") + 4, 0x7ffffff0, 4, false);
    const auto broken = writeBytes (folder, "broken.wav", bytes);
    EXPECT_EQ (loadReferenceFile (broken, formats, nullptr).error, "broken.wav is damaged.");
}

} // namespace
} // namespace tn::test
