// libFuzzer entry: feeds bytes as a reference file through decoding and analysis.

#include "FuzzReferenceInput.h"

#include "engine/files/AudioFormats.h"

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    static const auto folder = []
    {
        auto f = juce::File::getSpecialLocation (juce::File::tempDirectory)
                     .getChildFile ("tonmirra-fuzz-" + juce::String (juce::Time::getCurrentTime().toMilliseconds())
                                    + "-" + juce::String (juce::Random::getSystemRandom().nextInt()));
        f.createDirectory();
        return f;
    }();

    // A manager per input: one living until exit would outlive the framework's leak counters.
    juce::AudioFormatManager formats;
    tn::registerAudioFormats (formats);
    tn::fuzz::runReferenceInput (data, size, folder, formats);
    return 0;
}
