#pragma once

#include "ReaderFindings.h"

#include <memory>

namespace tn
{

/** What the formats of our own decoders (FLAC, Ogg Vorbis, MP3) share: compressed, mono and
    stereo, read only (there is no writer), and a reader handed out only once it has opened its
    stream. Each says which rates and depths it reads. */
class DecoderFormat : public juce::AudioFormat
{
public:
    using juce::AudioFormat::AudioFormat;

    bool canDoStereo() override { return true; }
    bool canDoMono() override { return true; }
    bool isCompressed() override { return true; }

    using juce::AudioFormat::createWriterFor;
    juce::AudioFormatWriter* createWriterFor (juce::OutputStream*, double, unsigned int, int,
                                              const juce::StringPairArray&, int) override
    {
        return nullptr;
    }

protected:
    /** A Reader (constructed from the stream, with a `bool open()`) once it has opened the
        stream; nothing where it could not, and then the stream is the caller's again unless it
        asked for it to be deleted. */
    template <typename Reader>
    static juce::AudioFormatReader* openReader (juce::InputStream* sourceStream, bool deleteStreamIfOpeningFails)
    {
        if (sourceStream == nullptr)
            return nullptr;

        auto reader = std::make_unique<Reader> (sourceStream);

        if (reader->open())
            return reader.release();

        if (! deleteStreamIfOpeningFails)
            reader->input = nullptr;

        return nullptr;
    }
};

} // namespace tn
