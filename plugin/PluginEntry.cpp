#include "../engine/TonmirraProcessor.h"

// The factory that the framework's plug-in wrappers call for every new instance.
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new tn::TonmirraProcessor();
}
