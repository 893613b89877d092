#pragma once

// Helpers of the reference-file tests (and of the reference benchmark): signals, real audio files
// written with the framework's writers (or converted by ffmpeg and sox), a reader that claims whatever its
// file says, and access to the processor's loader.

#include "engine/files/AudioFormats.h"
#include "engine/TonmirraProcessor.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace tn
{

struct ReferenceTestAccess
{
    static juce::SpinLock& playbackLock (TonmirraProcessor& p) { return p.playbackLock; }
    static int loaderJobs (const TonmirraProcessor& p) { return p.loaderPool.getNumJobs(); }
    static juce::uint64 loaderGeneration (const TonmirraProcessor& p) { return p.loaderGeneration; }
    static void setLoading (TonmirraProcessor& p, bool on) { p.loading = on; }
};

namespace test
{

/** A fresh folder under the test's temporary HOME. */
inline juce::File makeTempFolder (const juce::String& name)
{
    auto folder = juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile (name);
    folder.createDirectory();
    return folder;
}

/** A sine of the given amplitude in every channel. */
inline juce::AudioBuffer<float> makeSine (int channels, int length, double rate, double hz, float amplitude)
{
    juce::AudioBuffer<float> buffer (channels, length);

    for (int i = 0; i < length; ++i)
    {
        const auto v = amplitude * (float) std::sin (2.0 * juce::MathConstants<double>::pi * hz * i / rate);

        for (int ch = 0; ch < channels; ++ch)
            buffer.setSample (ch, i, v);
    }

    return buffer;
}

/** Eight scenes (five seconds each unless asked otherwise) of low-passed noise at different
    levels and widths, with a short loud burst, so that integrated loudness, range and true peak
    all have something to measure. */
inline juce::AudioBuffer<float> makeProgramme (double rate, double sceneSeconds = 5.0)
{
    const int scene = (int) (sceneSeconds * rate);
    const float levelsDb[] = { -20.0f, -14.0f, -26.0f, -18.0f, -32.0f, -12.0f, -22.0f, -16.0f };
    const float widths[] = { 0.2f, 0.5f, 0.0f, 0.8f, 0.3f, 0.1f, 1.0f, 0.4f };
    juce::AudioBuffer<float> audio (2, scene * 8);
    juce::Random random (1234);
    float lowL = 0.0f, lowR = 0.0f;

    for (int s = 0; s < 8; ++s)
    {
        const auto gain = juce::Decibels::decibelsToGain (levelsDb[s]) * 1.5f;

        for (int i = 0; i < scene; ++i)
        {
            const auto common = random.nextFloat() * 2.0f - 1.0f;
            const auto l = common + widths[s] * (random.nextFloat() * 2.0f - 1.0f);
            const auto r = common + widths[s] * (random.nextFloat() * 2.0f - 1.0f);
            lowL += 0.2f * (l - lowL);
            lowR += 0.2f * (r - lowR);
            audio.setSample (0, s * scene + i, gain * lowL);
            audio.setSample (1, s * scene + i, gain * lowR);
        }
    }

    // A burst of a tone near a quarter of the rate: its peaks fall between samples.
    for (int i = 0; i < (int) (0.05 * rate); ++i)
        audio.addSample (0, 11 * scene / 2 + i, 0.6f * (float) std::sin (2.0 * juce::MathConstants<double>::pi * 0.2301 * i + 0.7));

    return audio;
}

/** Writes a buffer with one of the framework's writers; extension picks the format. */
inline bool writeAudioFile (const juce::File& file, const juce::AudioBuffer<float>& buffer, double rate, int bits = 24)
{
    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    auto* format = formats.findFormatForFileExtension (file.getFileExtension());

    if (format == nullptr)
        return false;

    file.deleteFile();
    auto stream = file.createOutputStream();

    if (stream == nullptr)
        return false;

    const auto quality = file.hasFileExtension ("ogg") ? 8 : 0;
    std::unique_ptr<juce::AudioFormatWriter> writer (format->createWriterFor (stream.get(), rate, (unsigned int) buffer.getNumChannels(),
                                                                             bits, {}, quality));
    if (writer == nullptr)
        return false;

    stream.release();
    return writer->writeFromAudioSampleBuffer (buffer, 0, buffer.getNumSamples());
}

/** The bytes of a file as one of the framework's writers writes it; extension picks the format. */
inline juce::MemoryBlock encodeAudioFile (const juce::String& extension, const juce::AudioBuffer<float>& buffer, double rate, int bits = 16)
{
    // Under the test's own temporary HOME: tests running side by side share the system's folder.
    const auto file = juce::File::getSpecialLocation (juce::File::userHomeDirectory).getNonexistentChildFile ("encoded", "." + extension);
    juce::MemoryBlock bytes;

    if (writeAudioFile (file, buffer, rate, bits))
        file.loadFileAsData (bytes);

    file.deleteFile();
    return bytes;
}

/** A RIFF (little-endian) or FORM (big-endian) file with a chunk inserted in front of its audio
    chunk ("data" or "SSND"), padded to an even length, the container's size grown to match. */
inline juce::MemoryBlock withChunk (const juce::MemoryBlock& file, const char* id, const juce::MemoryBlock& body)
{
    const auto* bytes = static_cast<const char*> (file.getData());
    const auto bigEndian = std::memcmp (bytes, "FORM", 4) == 0;
    const auto* audioId = bigEndian ? "SSND" : "data";
    size_t at = 12;

    while (at + 8 <= file.getSize() && std::memcmp (bytes + at, audioId, 4) != 0)
    {
        const auto length = bigEndian ? juce::ByteOrder::bigEndianInt (bytes + at + 4) : juce::ByteOrder::littleEndianInt (bytes + at + 4);
        at += 8 + length + (length & 1);
    }

    juce::MemoryOutputStream out;
    out.write (bytes, at);
    out.write (id, 4);
    bigEndian ? out.writeIntBigEndian ((int) body.getSize()) : out.writeInt ((int) body.getSize());
    out << body;

    if ((body.getSize() & 1) != 0)
        out.writeByte (0);

    out.write (bytes + at, file.getSize() - at);

    auto result = out.getMemoryBlock();
    const auto containerSize = (juce::uint32) (result.getSize() - 8);

    for (int i = 0; i < 4; ++i)
        result[4 + i] = (char) (containerSize >> (bigEndian ? 24 - 8 * i : 8 * i));

    return result;
}

/** The position of the first chunk id after a RIFF or FORM header (the first match of the four
    bytes), or -1. */
inline int findChunk (const juce::MemoryBlock& data, const char* id)
{
    for (int i = 12; i + 4 <= (int) data.getSize(); ++i)
        if (std::memcmp (static_cast<const char*> (data.getData()) + i, id, 4) == 0)
            return i;

    return -1;
}

/** Writes bytes to a file in the folder and returns it. */
inline juce::File writeBytes (const juce::File& folder, const juce::String& name, const juce::MemoryBlock& bytes)
{
    auto file = folder.getChildFile (name);
    file.replaceWithData (bytes.getData(), bytes.getSize());
    return file;
}

/** Writes a buffer as another encoder writes it: the framework's writer makes a temporary 24-bit
    WAV, and the shell command, in which "{in}" and "{out}" stand for the two paths, converts it. */
inline bool writeConverted (const juce::File& file, const juce::AudioBuffer<float>& buffer, double rate, const juce::String& command)
{
    const auto wav = file.withFileExtension ("source.wav");

    if (! writeAudioFile (wav, buffer, rate))
        return false;

    file.deleteFile();
    const auto ok = std::system (command.replace ("{in}", "'" + wav.getFullPathName() + "'")
                                        .replace ("{out}", "'" + file.getFullPathName() + "'").toRawUTF8()) == 0
                    && file.existsAsFile();
    wav.deleteFile();
    return ok;
}

/** Writes an MP3 through ffmpeg from a temporary WAV (MPEG-2 and 2.5, below 32 kHz, at 64 kbit/s). */
inline bool writeMp3File (const juce::File& file, const juce::AudioBuffer<float>& buffer, double rate)
{
    const juce::String bitrate = rate < 32000.0 ? "64k" : "256k";
    return writeConverted (file, buffer, rate, "ffmpeg -nostdin -loglevel error -y -i {in} -codec:a libmp3lame -b:a " + bitrate + " {out}");
}

/** A format for files ending in ".fake" whose readers claim what the file's text says:
    "rate length channels mode", mode being "sine" (a 1 kHz sine at -6 dBFS is read), "silent",
    "fail" (every read fails) or "nothing" (every read succeeds and writes nothing). The file may
    be padded with spaces to look long enough. */
class ClaimingFormat : public juce::AudioFormat
{
public:
    ClaimingFormat() : juce::AudioFormat ("Claiming", ".fake") {}

    juce::Array<int> getPossibleSampleRates() override { return {}; }
    juce::Array<int> getPossibleBitDepths() override { return {}; }
    bool canDoStereo() override { return true; }
    bool canDoMono() override { return true; }

    juce::AudioFormatReader* createReaderFor (juce::InputStream* in, bool deleteStreamIfOpeningFails) override
    {
        const auto words = juce::StringArray::fromTokens (in->readEntireStreamAsString(), true);

        if (words.size() < 4)
        {
            if (deleteStreamIfOpeningFails)
                delete in;

            return nullptr;
        }

        return new Reader (in, words[0].getDoubleValue(), words[1].getLargeIntValue(), words[2].getIntValue(), words[3]);
    }

    using juce::AudioFormat::createWriterFor;
    juce::AudioFormatWriter* createWriterFor (juce::OutputStream*, double, unsigned int, int,
                                              const juce::StringPairArray&, int) override
    {
        return nullptr;
    }

private:
    class Reader : public juce::AudioFormatReader
    {
    public:
        Reader (juce::InputStream* in, double rate, juce::int64 length, int channels, const juce::String& modeIn)
            : juce::AudioFormatReader (in, "Claiming file"), mode (modeIn)
        {
            sampleRate = rate;
            lengthInSamples = length;
            numChannels = (unsigned int) channels;
            bitsPerSample = 32;
            usesFloatingPointData = true;
        }

        bool readSamples (int* const* dest, int numDest, int offset, juce::int64 start, int num) override
        {
            if (mode == "fail")
                return false;

            if (mode == "nothing")
                return true;

            for (int ch = 0; ch < numDest; ++ch)
            {
                if (dest[ch] == nullptr)
                    continue;

                auto* out = reinterpret_cast<float*> (dest[ch] + offset);

                for (int i = 0; i < num; ++i)
                    out[i] = mode == "sine" ? 0.5f * (float) std::sin (2.0 * juce::MathConstants<double>::pi * 1000.0
                                                                      * (double) (start + i) / sampleRate)
                                            : 0.0f;
            }

            return true;
        }

    private:
        juce::String mode;
    };
};

/** Writes a ".fake" file with its claim, padded to at least padTo bytes. */
inline juce::File writeClaimFile (const juce::File& folder, const juce::String& name, const juce::String& claim, int padTo = 0)
{
    auto file = folder.getChildFile (name);
    file.replaceWithText (claim + juce::String::repeatedString (" ", juce::jmax (0, padTo - claim.length())));
    return file;
}

} // namespace test
} // namespace tn
