/*
 * AifcAudioFormat hands sample rates, bit depths and reading to an AiffAudioFormat it owns, so
 * files under its own extension open with the AIFF reader; registerAudioFormats adds it with the
 * other formats to a manager.
 */
#include "AudioFormats.h"

#include "FlacAudioFormat.h"
#include "Mpg123AudioFormat.h"
#include "VorbisAudioFormat.h"

namespace tn
{

AifcAudioFormat::AifcAudioFormat() : juce::AudioFormat ("AIFF-C file", ".aifc") {}

juce::Array<int> AifcAudioFormat::getPossibleSampleRates() { return aiff.getPossibleSampleRates(); }
juce::Array<int> AifcAudioFormat::getPossibleBitDepths() { return aiff.getPossibleBitDepths(); }
bool AifcAudioFormat::canDoStereo() { return true; }
bool AifcAudioFormat::canDoMono() { return true; }

juce::AudioFormatReader* AifcAudioFormat::createReaderFor (juce::InputStream* sourceStream, bool deleteStreamIfOpeningFails)
{
    // The stream and the choice of deleting it on failure go straight to the AIFF reader.
    return aiff.createReaderFor (sourceStream, deleteStreamIfOpeningFails);
}

juce::AudioFormatWriter* AifcAudioFormat::createWriterFor (juce::OutputStream*, double, unsigned int, int,
                                                           const juce::StringPairArray&, int)
{
    // No writer: the format only reads.
    return nullptr;
}

void registerAudioFormats (juce::AudioFormatManager& formats)
{
    // true makes WAV the manager's default format.
    formats.registerFormat (new juce::WavAudioFormat(), true);
    formats.registerFormat (new juce::AiffAudioFormat(), false);
    formats.registerFormat (new FlacAudioFormat(), false);
    formats.registerFormat (new VorbisAudioFormat(), false);
    formats.registerFormat (new AifcAudioFormat(), false);
    formats.registerFormat (new Mpg123AudioFormat(), false);
}

} // namespace tn
