// FLAC files with one bit flipped in their frames, as a bad disk or a broken download leaves them,
// read as the reference and as the offline driver's mix. libFLAC drops a frame that fails its
// checksum or loses its header and puts silence in its place, handed over with the frame after
// the gap: such a stream is refused as damaged, in both roles, and nothing is written outside a
// buffer (run under the sanitizers). A flip in the header of the last frame looks like a stream
// cut short: that file loads up to the frame before, exactly as the encoder wrote it.

#include "engine/files/AudioFormats.h"
#include "support/FileRoles.h"
#include "support/ReferenceFiles.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace tn::test
{
namespace
{

constexpr double seconds = 3.0;
constexpr int largestBlock = 4608;  // ffmpeg's frames at these rates; libFLAC's are 4096

/** Where a FLAC stream's frames start: after "fLaC" and the metadata blocks. */
size_t firstFrameAt (const juce::MemoryBlock& flac)
{
    const auto* bytes = static_cast<const juce::uint8*> (flac.getData());
    size_t at = 4;

    for (bool last = false; ! last && at + 4 <= flac.getSize();)
    {
        last = (bytes[at] & 0x80) != 0;
        at += 4 + (((size_t) bytes[at + 1] << 16) | ((size_t) bytes[at + 2] << 8) | bytes[at + 3]);
    }

    return at;
}

juce::MemoryBlock flipped (juce::MemoryBlock bytes, size_t at, int bit)
{
    bytes[at] = (char) (bytes[at] ^ (1 << bit));
    return bytes;
}

/** True when part holds the first samples of whole, bit for bit. */
bool isStartOf (const juce::AudioBuffer<float>& part, const juce::AudioBuffer<float>& whole)
{
    if (part.getNumSamples() > whole.getNumSamples())
        return false;

    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < part.getNumSamples(); ++i)
            if (part.getSample (ch, i) != whole.getSample (ch, i))
                return false;

    return true;
}

/** Reads copies of a clean FLAC with one bit flipped and checks each in both roles: refused as
    damaged, or (only for a flip among the last tenth of the frames' bytes, where the last frame
    lies) the clean file's audio up to a frame short of its end. */
class FlipChecker
{
public:
    FlipChecker (const juce::File& cleanFile, juce::AudioFormatManager& f)
        : clean (cleanFile), formats (f), folder (cleanFile.getParentDirectory())
    {
        clean.loadFileAsData (bytes);
        framesAt = firstFrameAt (bytes);
        loneFramesFrom = framesAt + (bytes.getSize() - framesAt) * 9 / 10;

        const auto whole = readInBothRoles (clean, formats, clean.getFileName());
        EXPECT_TRUE (whole.reference.error.isEmpty() && whole.mix.error.isEmpty())
            << clean.getFileName() << ": " << whole.reference.error << " / " << whole.mix.error;

        if (whole.reference.audio != nullptr)
            reference = *whole.reference.audio;

        mix = whole.mix.audio;
    }

    int length() const   { return reference.getNumSamples(); }
    size_t size() const  { return bytes.getSize(); }
    size_t frames() const { return framesAt; }

    /** Returns true when the flipped file was refused as damaged. */
    bool check (size_t at, int bit)
    {
        const auto what = clean.getFileName() + " with bit " + juce::String (bit) + " of byte " + juce::String ((juce::int64) at) + " flipped";
        const auto file = writeBytes (folder, "flipped-" + clean.getFileName(), flipped (bytes, at, bit));
        const auto read = readInBothRoles (file, formats, what);

        if (read.damaged (file))
            return true;

        EXPECT_GE (at, loneFramesFrom) << what << ": " << read.reference.error << " / " << read.mix.error;
        EXPECT_TRUE (read.reference.error.isEmpty() && read.mix.error.isEmpty())
            << what << ": " << read.reference.error << " / " << read.mix.error;

        if (read.reference.audio != nullptr)
        {
            EXPECT_GE (read.reference.audio->getNumSamples(), length() - largestBlock) << what;
            EXPECT_TRUE (isStartOf (*read.reference.audio, reference)) << what;
            EXPECT_EQ (read.mix.audio.getNumSamples(), read.reference.audio->getNumSamples()) << what;
            EXPECT_TRUE (isStartOf (read.mix.audio, mix)) << what;
        }

        return false;
    }

private:
    juce::File clean;
    juce::AudioFormatManager& formats;
    juce::File folder;
    juce::MemoryBlock bytes;
    size_t framesAt = 0, loneFramesFrom = 0;
    juce::AudioBuffer<float> reference, mix;
};

struct FlacSource
{
    const char* name;
    double rate;
    int channels;
    const char* command;  // converts the framework's WAV ({in}) to the FLAC ({out})
};

// Real FLACs of three seconds from two encoders: 16 and 24 bits, 44.1 and 48 kHz, one channel and
// two. A bit flipped at 24 places spread over the frames, at the first frame's sync code and in
// the last frame's checksum.
TEST (ReferenceDamagedFlac, AFlippedBitIsDamageInBothRoles)
{
    const FlacSource sources[] {
        { "ffmpeg-16bit-44k-stereo.flac", 44100.0, 2, "ffmpeg -nostdin -loglevel error -y -i {in} -c:a flac -sample_fmt s16 {out}" },
        { "ffmpeg-24bit-48k-stereo.flac", 48000.0, 2, "ffmpeg -nostdin -loglevel error -y -i {in} -c:a flac -sample_fmt s32 {out}" },
        { "sox-16bit-48k-mono.flac", 48000.0, 1, "sox -R {in} -b 16 {out}" },
        { "sox-24bit-44k-mono.flac", 44100.0, 1, "sox -R {in} -b 24 {out}" },
    };

    const auto folder = makeTempFolder ("flipped");
    juce::AudioFormatManager formats;
    registerAudioFormats (formats);

    for (const auto& source : sources)
    {
        const auto programme = makeProgramme (source.rate, seconds / 8.0);
        juce::AudioBuffer<float> audio (source.channels, programme.getNumSamples());

        for (int ch = 0; ch < source.channels; ++ch)
            audio.copyFrom (ch, 0, programme, ch, 0, programme.getNumSamples());

        const auto file = folder.getChildFile (source.name);
        ASSERT_TRUE (writeConverted (file, audio, source.rate, source.command)) << source.name;

        FlipChecker checker (file, formats);
        ASSERT_EQ (checker.length(), programme.getNumSamples()) << source.name;

        const auto span = checker.size() - checker.frames();
        int damaged = 0;

        for (int i = 0; i < 24; ++i)
            damaged += checker.check (checker.frames() + span * (size_t) (2 * i + 1) / 48, i % 8) ? 1 : 0;

        damaged += checker.check (checker.frames(), 7) ? 1 : 0;
        damaged += checker.check (checker.size() - 1, 0) ? 1 : 0;

        EXPECT_GE (damaged, 24) << source.name;
    }
}

// The file the damage was found with: pink noise and a tone made by ffmpeg, its middle byte's
// lowest bit flipped, then 40 random flips past the first 8 KB.
TEST (ReferenceDamagedFlac, TheFileThatCrashedAndFortyRandomFlips)
{
    const auto folder = makeTempFolder ("crashed");
    const auto wav = folder.getChildFile ("base16.wav"), flac = folder.getChildFile ("ok.flac");
    const auto command = "ffmpeg -nostdin -loglevel error -y -f lavfi -i 'anoisesrc=d=3:c=pink:r=48000:a=0.2:seed=7' "
                         "-f lavfi -i 'sine=f=1000:d=3:r=48000' -filter_complex '[0][1]amerge=inputs=2,volume=0.7' -c:a pcm_s16le '"
                         + wav.getFullPathName() + "' && ffmpeg -nostdin -loglevel error -y -i '" + wav.getFullPathName()
                         + "' -c:a flac '" + flac.getFullPathName() + "'";
    ASSERT_EQ (std::system (command.toRawUTF8()), 0);

    juce::AudioFormatManager formats;
    registerAudioFormats (formats);
    FlipChecker checker (flac, formats);
    ASSERT_EQ (checker.length(), 144000);

    EXPECT_TRUE (checker.check (checker.size() / 2, 0));

    // The same flip in a stream without its length, which is scanned for it when opened.
    juce::MemoryBlock unknownLength;
    flac.loadFileAsData (unknownLength);
    unknownLength[21] = (char) (unknownLength[21] & 0xf0);   // the low 36 bits of STREAMINFO's packed fields

    for (int i = 22; i < 26; ++i)
        unknownLength[(size_t) i] = 0;

    const auto scanned = writeBytes (folder, "unknown-length.flac", unknownLength);
    EXPECT_EQ (readInBothRoles (scanned, formats, "unknown-length.flac").reference.audio->getNumSamples(), 144000);
    const auto broken = writeBytes (folder, "unknown-length-flipped.flac", flipped (unknownLength, unknownLength.getSize() / 2, 0));
    EXPECT_TRUE (readInBothRoles (broken, formats, "unknown-length-flipped.flac").damaged (broken));

    juce::Random random (33);
    int damaged = 0;

    for (int i = 0; i < 40; ++i)
        damaged += checker.check (8192 + (size_t) random.nextInt ((int) checker.size() - 8192), random.nextInt (8)) ? 1 : 0;

    EXPECT_GE (damaged, 36);
}

} // namespace
} // namespace tn::test
