// Hostile reference files, run through the same path as the fuzzer (tools/fuzz-reference): each
// must end in an error text or a valid load, never in a crash, a hang or a huge allocation.

#include "engine/files/AudioFormats.h"
#include "support/OggPages.h"
#include "support/ReadingLog.h"
#include "support/ReferenceFiles.h"
#include "tools/fuzz-reference/FuzzReferenceInput.h"

#include <gtest/gtest.h>

namespace tn::test
{
namespace
{

/** Little-endian bytes of a RIFF WAV file with the given format fields and data size. */
juce::MemoryBlock makeWav (int channels, int rate, int bits, juce::uint32 claimedDataBytes, int actualDataBytes)
{
    juce::MemoryOutputStream out;
    out.write ("RIFF", 4);
    out.writeInt (36 + actualDataBytes);
    out.write ("WAVEfmt ", 8);
    out.writeInt (16);
    out.writeShort (1);
    out.writeShort ((short) channels);
    out.writeInt (rate);
    out.writeInt ((int) ((juce::int64) rate * channels * bits / 8));
    out.writeShort ((short) (channels * bits / 8));
    out.writeShort ((short) bits);
    out.write ("data", 4);
    out.writeInt ((int) claimedDataBytes);

    juce::Random random (7);

    for (int i = 0; i < actualDataBytes; ++i)
        out.writeByte ((char) random.nextInt (256));

    return out.getMemoryBlock();
}

/** Big-endian bytes of an AIFF file with a COMM chunk of the given fields. */
juce::MemoryBlock makeAiff (short channels, int frames, short bits, int dataBytes)
{
    juce::MemoryOutputStream out;
    out.write ("FORM", 4);
    out.writeIntBigEndian (4 + 26 + 16 + dataBytes);
    out.write ("AIFFCOMM", 8);
    out.writeIntBigEndian (18);
    out.writeShortBigEndian (channels);
    out.writeIntBigEndian (frames);
    out.writeShortBigEndian (bits);
    const unsigned char rate48k[10] { 0x40, 0x0e, 0xbb, 0x80, 0, 0, 0, 0, 0, 0 };
    out.write (rate48k, 10);
    out.write ("SSND", 4);
    out.writeIntBigEndian (8 + dataBytes);
    out.writeIntBigEndian (0);
    out.writeIntBigEndian (0);

    for (int i = 0; i < dataBytes; ++i)
        out.writeByte ((char) (i * 37));

    return out.getMemoryBlock();
}

/** A FLAC stream header (STREAMINFO only) with the given rate, channels and total samples. */
juce::MemoryBlock makeFlacHeader (int rate, int channels, juce::int64 totalSamples)
{
    juce::MemoryOutputStream out;
    out.write ("fLaC", 4);
    out.writeByte ((char) 0x80);  // last metadata block, STREAMINFO
    out.writeByte (0);
    out.writeByte (0);
    out.writeByte (34);
    out.writeShortBigEndian (4096);
    out.writeShortBigEndian (4096);
    out.writeByte (0); out.writeByte (0); out.writeByte (0);
    out.writeByte (0); out.writeByte (0); out.writeByte (0);

    // 20 bits rate, 3 bits channels - 1, 5 bits bits - 1, 36 bits total samples.
    const auto packed = ((juce::uint64) rate << 44) | ((juce::uint64) (channels - 1) << 41)
                        | ((juce::uint64) 15 << 36) | ((juce::uint64) totalSamples & 0xfffffffffULL);

    for (int shift = 56; shift >= 0; shift -= 8)
        out.writeByte ((char) (packed >> shift));

    for (int i = 0; i < 16; ++i)
        out.writeByte (0);  // MD5

    return out.getMemoryBlock();
}

/** A WAV or AIFF file of a short tone behind count empty-ish chunks (two bytes each). */
juce::MemoryBlock behindChunks (const char* extension, int count)
{
    const auto tone = encodeAudioFile (extension, makeSine (1, 16000, 48000.0, 1000.0, 0.5f), 48000.0);
    const auto bigEndian = juce::String (extension) == "aiff";
    juce::MemoryOutputStream out;
    out.write (tone.getData(), 12);

    for (int i = 0; i < count; ++i)
    {
        out.write ("JUNK", 4);
        bigEndian ? out.writeIntBigEndian (2) : out.writeInt (2);
        out.writeShort (0);
    }

    out.write (static_cast<const char*> (tone.getData()) + 12, tone.getSize() - 12);
    auto bytes = out.getMemoryBlock();
    const auto size = (juce::uint32) bytes.getSize() - 8;

    for (int i = 0; i < 4; ++i)
        bytes[4 + i] = (char) (size >> (bigEndian ? 24 - 8 * i : 8 * i));

    return bytes;
}

/** A FLAC stream whose STREAMINFO is followed by count empty PADDING blocks. */
juce::MemoryBlock behindBlocks (int count)
{
    auto flac = encodeAudioFile ("flac", makeSine (1, 16000, 48000.0, 1000.0, 0.5f), 48000.0);
    auto* bytes = static_cast<juce::uint8*> (flac.getData());
    const auto last = bytes[4] & 0x80;
    bytes[4] &= 0x7f;
    juce::MemoryOutputStream out;
    out.write (bytes, 42);

    for (int i = 0; i < count; ++i)
        out.writeIntBigEndian ((i == count - 1 ? last << 24 : 0) | (1 << 24));

    out.write (bytes + 42, flac.getSize() - 42);
    return out.getMemoryBlock();
}

/** A chained Ogg Vorbis file: a whole stream of a short tone, then the first page of a second
    stream (its own serial number), which ends before its comment and setup headers. */
juce::MemoryBlock chainedOggCutInItsSecondHeaders()
{
    const auto tone = makeSine (1, 16000, 48000.0, 1000.0, 0.5f);
    auto ogg = encodeAudioFile ("ogg", tone, 48000.0);
    const auto first = oggPages (ogg).front();
    juce::MemoryBlock page (static_cast<const char*> (ogg.getData()) + first.at, first.size);
    page[14] = (char) (page[14] ^ 1);  // another serial number
    sealOggPage (page, { 0, first.size });
    ogg.append (page.getData(), page.getSize());
    return ogg;
}

struct HostileCase
{
    const char* what;
    char extension;  // index into the fuzzer's extensions: 0 wav, 1 aiff, 2 flac, 3 ogg, 4 mp3, 5 bin
    juce::MemoryBlock bytes;
};

TEST (ReferenceFuzzRegression, HostileFilesEndInAnErrorText)
{
    const std::vector<HostileCase> cases {
        // Frames wider than the WAV and AIFF readers' scratch buffer made them loop forever.
        { "WAV with 2000 channels", 0, makeWav (2000, 48000, 24, 6000 * 10, 6000 * 10) },
        { "WAV with 65535-bit samples", 0, makeWav (1, 48000, 65535 & 0x7fff, 8192 * 10, 8192 * 10) },
        { "AIFF with a negative channel count", 1, makeAiff (-3, 1000, 16, 6000) },
        { "AIFF with 30000-bit samples", 1, makeAiff (1, 1000, 30000, 8000) },
        { "WAV with zero channels", 0, makeWav (0, 48000, 16, 4000, 4000) },
        { "WAV at 1 Hz", 0, makeWav (2, 1, 16, 4000, 4000) },
        { "WAV at 2 GHz", 0, makeWav (2, 2000000000, 16, 4000, 4000) },
        { "WAV claiming 4 GB of data", 0, makeWav (2, 48000, 16, 0xfffffff0u, 4000) },
        { "FLAC header claiming 12 minutes at 655 kHz", 2, makeFlacHeader (655350, 2, 471852000) },
        { "FLAC header claiming zero channels of nothing", 2, makeFlacHeader (48000, 1, 0) },
        // Walking thousands of chunks one read at a time keeps a reader busy for seconds.
        { "WAV behind 5000 chunks", 0, behindChunks ("wav", 5000) },
        { "AIFF behind 5000 chunks", 1, behindChunks ("aiff", 5000) },
        { "FLAC behind 5000 metadata blocks", 2, behindBlocks (5000) },
        // Opened to seek, as the framework's reader did, libvorbisfile (1.3.7) lost the list of
        // the second stream's serial numbers (8 bytes, its own leak); read from start to end, its
        // first stream is a third of a second of tone, too short to analyse.
        { "Ogg whose second chained stream ends in its headers", 3, chainedOggCutInItsSecondHeaders() },
        { "empty", 0, {} },
        { "one byte", 4, juce::MemoryBlock ("\xff", 1) },
    };

    const auto folder = makeTempFolder ("hostile");
    juce::AudioFormatManager formats;
    registerAudioFormats (formats);

    for (const auto& c : cases)
    {
        juce::MemoryBlock input (&c.extension, 1);
        input.append (c.bytes.getData(), c.bytes.getSize());

        const auto slot = fuzz::runReferenceInput (static_cast<const std::uint8_t*> (input.getData()), input.getSize(), folder, formats);
        logReading (c.what, slot);

        EXPECT_EQ (slot.audio, nullptr) << c.what;
        EXPECT_TRUE (slot.error.isNotEmpty()) << c.what;
    }
}

} // namespace
} // namespace tn::test
