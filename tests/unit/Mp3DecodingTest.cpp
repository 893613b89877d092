// MP3 reference files: gapless decoding checked against ffmpeg's own decode of the same file at
// every MPEG rate, corrupted and damaged streams, files joined from others, seeking, and the
// format that reads ".mp3" files.

#include "engine/files/Mpg123AudioFormat.h"
#include "engine/files/AudioFormats.h"
#include "engine/reference/ReferenceLoader.h"
#include "support/FfmpegDecode.h"
#include "support/FileRoles.h"
#include "support/ReaderPieces.h"
#include "support/ReferenceFiles.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <vector>

namespace tn::test
{
namespace
{

juce::String couldNotRead (const juce::File& file)
{
    return "Couldn't read " + file.getFileName() + ". Try WAV, AIFF, FLAC or MP3.";
}

ReferenceSlot loadWithReferenceFormats (const juce::File& file)
{
    juce::AudioFormatManager formats;
    registerAudioFormats (formats);
    return loadReferenceFile (file, formats, nullptr);
}

//==============================================================================
struct EncodedRate
{
    double rate;
    int channels;
};

void PrintTo (const EncodedRate& c, std::ostream* os)
{
    *os << c.rate << " Hz, " << c.channels << (c.channels == 1 ? " channel" : " channels");
}

class Mp3Gapless : public ::testing::TestWithParam<EncodedRate> {};

// The encoder's delay and padding are gone: the decoded file is exactly as long as its source and
// as ffmpeg's decode, and starts on the same sample, at the MPEG-1, MPEG-2 and MPEG-2.5 rates.
TEST_P (Mp3Gapless, LengthAndFirstSampleEqualFfmpegsDecode)
{
    const auto [rate, channels] = GetParam();
    auto source = makeProgramme (rate, 0.5);

    if (channels == 1)
        source.setSize (1, source.getNumSamples(), true);

    const auto file = makeTempFolder ("gapless").getChildFile ("programme.mp3");
    ASSERT_TRUE (writeMp3File (file, source, rate));

    const auto oracle = decodeWithFfmpeg (file);
    ASSERT_FALSE (oracle.empty());
    const auto oracleLength = (int) oracle.size() / channels;

    const auto slot = loadWithReferenceFormats (file);
    ASSERT_TRUE (slot.error.isEmpty()) << slot.error;
    ASSERT_NE (slot.audio, nullptr);
    EXPECT_EQ (slot.sampleRate, rate);

    const auto& audio = *slot.audio;
    EXPECT_EQ (oracleLength, source.getNumSamples());
    ASSERT_EQ (audio.getNumSamples(), oracleLength);

    // The first sample is ffmpeg's first sample and the source's first sample, and so is every
    // later one: the decode matches both best where it stands, not one sample either way. (The
    // decoders do not agree to the bit: most files within 1e-5, but in some granules of the
    // 24 kHz stereo file by 10 dB, where libmpg123's decode is the closer one to the source.)
    const auto correlation = [&] (int ch, int lag, const std::function<float (int)>& other)
    {
        double product = 0.0, ours = 0.0, theirs = 0.0;

        for (int i = 2; i < oracleLength - 2; ++i)
        {
            const auto a = (double) audio.getSample (ch, i + lag), b = (double) other (i);
            product += a * b;
            ours += a * a;
            theirs += b * b;
        }

        return product / std::sqrt (ours * theirs);
    };

    for (int ch = 0; ch < 2; ++ch)
    {
        const auto ffmpegChannel = [&] (int i) { return oracle[(size_t) (i * channels + juce::jmin (ch, channels - 1))]; };
        const auto sourceChannel = [&] (int i) { return source.getSample (juce::jmin (ch, channels - 1), i); };

        for (const auto& other : { std::function<float (int)> (ffmpegChannel), std::function<float (int)> (sourceChannel) })
        {
            const auto aligned = correlation (ch, 0, other);
            EXPECT_GT (aligned, 0.9) << "channel " << ch;
            EXPECT_LT (correlation (ch, -1, other), aligned - 0.05) << "channel " << ch;
            EXPECT_LT (correlation (ch, 1, other), aligned - 0.05) << "channel " << ch;
        }
    }
}

INSTANTIATE_TEST_SUITE_P (EveryMpegRate, Mp3Gapless,
                          ::testing::Values (EncodedRate { 8000.0, 2 }, EncodedRate { 11025.0, 1 }, EncodedRate { 12000.0, 2 },
                                             EncodedRate { 16000.0, 1 }, EncodedRate { 22050.0, 2 }, EncodedRate { 24000.0, 2 },
                                             EncodedRate { 32000.0, 1 }, EncodedRate { 44100.0, 2 }, EncodedRate { 48000.0, 1 }),
                          [] (const auto& testInfo)
                          {
                              return std::to_string ((int) testInfo.param.rate) + "Hz_" + std::to_string (testInfo.param.channels) + "ch";
                          });

//==============================================================================
/** A joint-stereo MP3 of a few seconds, as bytes. */
juce::MemoryBlock makeMp3Bytes (const juce::File& folder)
{
    const auto file = folder.getChildFile ("base.mp3");
    juce::MemoryBlock bytes;

    if (writeMp3File (file, makeProgramme (44100.0, 0.5), 44100.0))
        file.loadFileAsData (bytes);

    return bytes;
}

/** Calls change for every MPEG-1 Layer III frame header (sync, no CRC) in the bytes. */
void forEachFrameHeader (juce::MemoryBlock& bytes, const std::function<void (juce::uint8* header, size_t offset)>& change)
{
    auto* data = static_cast<juce::uint8*> (bytes.getData());

    for (size_t i = 0; i + 4 <= bytes.getSize(); ++i)
        if (data[i] == 0xff && data[i + 1] == 0xfb)
            change (data + i, i);
}

struct CorruptionCase
{
    const char* what;
    std::function<void (juce::MemoryBlock&)> corrupt;
};

// Corrupted streams end in one of the loader's error texts or in a clean decode: finite samples,
// no more than the file's frames hold, and (run under the sanitizers) nothing read or written out
// of bounds. A damaged first frame loses the encoder's delay and padding, which then decode too.
TEST (Mp3Corruption, EndsInAnErrorOrACleanDecode)
{
    const auto folder = makeTempFolder ("corrupt");
    const auto base = makeMp3Bytes (folder);
    ASSERT_GT (base.getSize(), 10000u);

    const auto intensityStereo = [] (juce::MemoryBlock& b)
    {
        // Joint stereo with intensity stereo on (and mid/side kept as it was).
        forEachFrameHeader (b, [] (juce::uint8* h, size_t) { h[3] = (juce::uint8) ((h[3] & 0x2f) | 0x50); });
    };

    const auto overwriteBytes = [] (juce::MemoryBlock& b, int seed, int everyNth)
    {
        juce::Random random (seed);
        auto* data = static_cast<juce::uint8*> (b.getData());

        for (size_t i = 1000; i < b.getSize(); i += (size_t) (1 + random.nextInt (everyNth)))
            data[i] = (juce::uint8) random.nextInt (256);
    };

    const CorruptionCase cases[] {
        { "intensity stereo in every frame", intensityStereo },
        { "intensity stereo and overwritten bytes",
          [&] (juce::MemoryBlock& b) { intensityStereo (b); overwriteBytes (b, 7, 40); } },
        { "intensity stereo, short blocks claimed in the side information",
          [&] (juce::MemoryBlock& b)
          {
              intensityStereo (b);
              forEachFrameHeader (b, [] (juce::uint8* h, size_t) { h[6] = 0xff; h[7] = 0xff; h[8] = 0xff; h[9] = 0xff; });
          } },
        { "bytes overwritten throughout", [&] (juce::MemoryBlock& b) { overwriteBytes (b, 11, 20); } },
        { "frame bodies zeroed",
          [] (juce::MemoryBlock& b)
          {
              forEachFrameHeader (b, [&b] (juce::uint8* h, size_t offset)
              {
                  const auto n = juce::jmin ((size_t) 200, b.getSize() - offset - 4);
                  std::fill (h + 4, h + 4 + n, (juce::uint8) 0);
              });
          } },
        { "the rate changes halfway",
          [] (juce::MemoryBlock& b)
          {
              const auto half = b.getSize() / 2;
              forEachFrameHeader (b, [half] (juce::uint8* h, size_t offset)
              {
                  if (offset > half)
                      h[2] = (juce::uint8) ((h[2] & 0xf3) | 0x04);  // 48 kHz
              });
          } },
        { "cut inside a frame", [] (juce::MemoryBlock& b) { b.setSize (b.getSize() * 3 / 5 - 101); } },
        { "only the first frame", [] (juce::MemoryBlock& b) { b.setSize (700); } },
    };

    auto frames = 0;
    auto counted = base;
    forEachFrameHeader (counted, [&frames] (juce::uint8*, size_t) { ++frames; });
    const auto samplesInFrames = frames * 1152;

    for (const auto& c : cases)
    {
        auto bytes = base;
        c.corrupt (bytes);
        const auto file = folder.getChildFile ("corrupt.mp3");
        ASSERT_TRUE (file.replaceWithData (bytes.getData(), bytes.getSize()));

        const auto slot = loadWithReferenceFormats (file);

        if (slot.audio == nullptr)
        {
            const juce::StringArray errors { couldNotRead (file), file.getFileName() + " has no audio.",
                                             file.getFileName() + " is silent or too short to analyse.",
                                             file.getFileName() + " is damaged.",
                                             file.getFileName() + " changes its sample rate partway (44100 Hz, then 48000 Hz)." };
            EXPECT_TRUE (errors.contains (slot.error)) << c.what << ": " << slot.error;
            continue;
        }

        EXPECT_TRUE (slot.error.isEmpty()) << c.what;
        EXPECT_LE (slot.audio->getNumSamples(), samplesInFrames) << c.what;

        for (int ch = 0; ch < 2; ++ch)
        {
            const auto range = slot.audio->findMinMax (ch, 0, slot.audio->getNumSamples());
            EXPECT_TRUE (std::isfinite (range.getStart()) && std::isfinite (range.getEnd())) << c.what;
        }
    }
}

//==============================================================================
constexpr int mp3Frame = 1152;   // the samples of one MPEG-1 Layer III frame

/** A VBR MP3 with an ID3v2 tag, as libmp3lame writes one through ffmpeg. */
bool writeVbrMp3 (const juce::File& file, const juce::AudioBuffer<float>& audio, double rate)
{
    return writeConverted (file, audio, rate, "ffmpeg -nostdin -loglevel error -y -i {in} -c:a libmp3lame -q:a 2 "
                                              "-metadata title=Reference -id3v2_version 3 {out}");
}

/** True when part's samples from the position, count of them, are in the audio at that position
    or up to maxShift either way, in both channels. */
bool holdsNear (const juce::AudioBuffer<float>& audio, const juce::AudioBuffer<float>& part, int position, int count, int maxShift)
{
    const auto holdsWithShift = [&] (int shift)
    {
        if (position + shift < 0 || position + shift + count > audio.getNumSamples())
            return false;

        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < count; ++i)
                if (std::abs (audio.getSample (ch, position + shift + i) - part.getSample (ch, position + i)) > 1.0e-6f)
                    return false;

        return true;
    };

    for (int shift = -maxShift; shift <= maxShift; ++shift)
        if (holdsWithShift (shift))
            return true;

    return false;
}

// 512 bytes of 0xFF in the middle of a VBR MP3 with an ID3v2 tag (a bad sector, a broken
// download), which libmpg123 takes for a frame header at another rate: the file is read on past
// the damage to the end of the song, in both roles, as ffmpeg reads it (within two frames) and
// never cut at the damaged spot; after it comes the clean file's audio, up to the last frame or
// two (where libmpg123 ends the song by the frame count of the file's info frame, which counted
// no damaged frame, a frame of the song may be lost at either end of the damage).
TEST (Mp3Damage, IsReadPastToTheEndOfTheSong)
{
    const auto folder = makeTempFolder ("damaged mp3");
    const auto clean = folder.getChildFile ("clean.mp3");
    ASSERT_TRUE (writeVbrMp3 (clean, makeProgramme (44100.0, 0.5), 44100.0));

    juce::MemoryBlock bytes;
    clean.loadFileAsData (bytes);
    ASSERT_TRUE (bytes.getSize() > 4096 && std::memcmp (bytes.getData(), "ID3", 3) == 0);
    const auto middle = bytes.getSize() / 2;
    juce::MemoryBlock damage (512);
    damage.fillWith (0xff);
    bytes.insert (damage.getData(), damage.getSize(), middle);
    const auto damaged = writeBytes (folder, "damaged.mp3", bytes);

    juce::AudioFormatManager formats;
    registerAudioFormats (formats);
    const auto whole = readInBothRoles (clean, formats, "clean.mp3");
    const auto read = readInBothRoles (damaged, formats, "damaged.mp3");
    ASSERT_TRUE (whole.loadedAlike()) << whole.reference.error;
    ASSERT_TRUE (read.loadedAlike()) << read.reference.error << " / " << read.mix.error;

    const auto length = read.reference.audio->getNumSamples();
    EXPECT_NEAR (length, ffmpegFrameCount (damaged), 2 * mp3Frame);
    EXPECT_GE (length, whole.reference.audio->getNumSamples() - 2 * mp3Frame);
    EXPECT_LE (length, whole.reference.audio->getNumSamples());

    // The last second but two frames of the clean file, where it was or a frame or two away.
    const auto cleanLength = whole.reference.audio->getNumSamples();
    EXPECT_TRUE (holdsNear (*read.reference.audio, *whole.reference.audio, cleanLength - 44100, 44100 - 2 * mp3Frame, 2 * mp3Frame));
}

struct JoinedCase
{
    const char* name;
    std::vector<std::pair<int, double>> parts;  // channels and rate of each
    const char* refusal;                        // "{}" the file's name; nullptr when it loads
};

// Files joined from others: a change of channels is read on, a mono stretch in both channels as
// a mono file, every part whole (each but the first keeps its encoder's delay and padding, as
// ffmpeg's decode does: at most an info frame and two frames more); a change of rate is refused,
// naming both rates, rather than ending the song at the change without a word.
TEST (Mp3Joined, AChangeOfChannelsIsReadOnAChangeOfRateRefused)
{
    const JoinedCase cases[] {
        { "stereo then mono.mp3", { { 2, 44100.0 }, { 1, 44100.0 } }, nullptr },
        { "mono then stereo.mp3", { { 1, 48000.0 }, { 2, 48000.0 } }, nullptr },
        { "44.1 then 22.05 kHz.mp3", { { 2, 44100.0 }, { 2, 22050.0 } }, "{} changes its sample rate partway (44100 Hz, then 22050 Hz)." },
        { "48 then 32 kHz, mono.mp3", { { 1, 48000.0 }, { 1, 32000.0 } }, "{} changes its sample rate partway (48000 Hz, then 32000 Hz)." },
    };

    const auto folder = makeTempFolder ("joined mp3");
    juce::AudioFormatManager formats;
    registerAudioFormats (formats);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        juce::MemoryBlock joined;
        int partFrames = 0;
        std::vector<std::pair<int, juce::AudioBuffer<float>>> parts;

        for (const auto& [channels, rate] : c.parts)
        {
            auto audio = makeProgramme (rate, 0.2);

            if (channels == 1)
                audio.setSize (1, audio.getNumSamples(), true);

            const auto part = folder.getChildFile ("part.mp3");
            ASSERT_TRUE (writeVbrMp3 (part, audio, rate));
            partFrames += ffmpegFrameCount (part);
            juce::MemoryBlock bytes;
            part.loadFileAsData (bytes);
            joined.append (bytes.getData(), bytes.getSize());
        }

        const auto file = writeBytes (folder, c.name, joined);
        const auto read = readInBothRoles (file, formats, c.name);

        if (c.refusal != nullptr)
        {
            EXPECT_TRUE (read.refusedForItsRate (file, c.refusal)) << read.reference.error << " / " << read.mix.error;
            continue;
        }

        ASSERT_TRUE (read.loadedAlike()) << read.reference.error << " / " << read.mix.error;
        const auto& audio = *read.reference.audio;
        EXPECT_GE (audio.getNumSamples(), partFrames);
        EXPECT_LE (audio.getNumSamples(), partFrames + 3 * mp3Frame);
        EXPECT_NEAR (audio.getNumSamples(), ffmpegFrameCount (file), 2 * mp3Frame);
        EXPECT_EQ (read.reference.sampleRate, c.parts.front().second);

        // The mono part in both channels: at the end of the first file, at the start of the second.
        const auto monoAt = c.parts.back().first == 1 ? audio.getNumSamples() - 20000 : 1000;
        EXPECT_EQ (0, std::memcmp (audio.getReadPointer (0, monoAt), audio.getReadPointer (1, monoAt), 10000 * sizeof (float)));
        EXPECT_GT (audio.getMagnitude (0, monoAt, 10000), 0.01f);
    }
}

//==============================================================================
// Reads at any position give exactly what reading from the start gives there.
TEST (Mp3Reader, SeeksToTheSample)
{
    const auto file = makeTempFolder ("seek").getChildFile ("programme.mp3");
    ASSERT_TRUE (writeMp3File (file, makeProgramme (44100.0, 0.5), 44100.0));

    juce::AudioFormatManager formats;
    registerAudioFormats (formats);
    std::unique_ptr<juce::AudioFormatReader> reader (formats.createReaderFor (file));
    ASSERT_NE (reader, nullptr);

    const auto length = (int) reader->lengthInSamples;
    expectPiecesAsFromTheStart (*reader, { { length / 3, 3000 }, { 17, 5000 }, { length - 100, 400 }, { 0, 10 },
                                           { length / 2 + 1, 1 } });
}

// ".mp3" files are read by the libmpg123 format alone, in the processor too; what it cannot read
// gets the "Couldn't read" text.
TEST (Mp3Reader, OneFormatReadsMp3Files)
{
    TonmirraProcessor processor;
    juce::AudioFormatManager formats;
    registerAudioFormats (formats);

    for (auto* manager : { &formats, &processor.formatManager })
    {
        int readers = 0;

        for (auto* format : *manager)
            if (format->canHandleFile (juce::File ("/x/song.mp3")))
            {
                ++readers;
                EXPECT_NE (dynamic_cast<Mpg123AudioFormat*> (format), nullptr) << format->getFormatName();
            }

        EXPECT_EQ (readers, 1);
        EXPECT_EQ (manager->getDefaultFormat()->getFormatName(), "WAV file");
    }

    const auto folder = makeTempFolder ("notmp3");
    const auto wav = folder.getChildFile ("tone.wav");
    ASSERT_TRUE (writeAudioFile (wav, makeSine (2, 48000, 48000.0, 1000.0, 0.5f), 48000.0, 16));

    const auto text = folder.getChildFile ("notes.mp3");
    text.replaceWithText (juce::String::repeatedString ("not audio at all ", 2000));
    const auto empty = folder.getChildFile ("empty.mp3");
    empty.create();
    const auto renamed = folder.getChildFile ("tone.mp3");
    ASSERT_TRUE (wav.copyFileTo (renamed));

    for (const auto& file : { text, empty, renamed })
    {
        const auto slot = loadWithReferenceFormats (file);
        EXPECT_EQ (slot.error, couldNotRead (file));
        EXPECT_EQ (slot.audio, nullptr);
    }
}

} // namespace
} // namespace tn::test
