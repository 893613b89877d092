// The window layout a new instance starts with (the one the factory default and presets build on
// too), and layouts read back from states and presets.

#include "LayoutTree.h"

#include "../TonmirraProcessor.h"

#include <cmath>

namespace tn
{

namespace
{
    using LayoutKeys = std::vector<std::pair<juce::Identifier, juce::var>>;

    /** Every key of the default layout, in order, each with the type the window writes. "refStrip"
        is left out on purpose: it is set when a reference file is installed and reads as true
        while missing. */
    const LayoutKeys& defaultKeys()
    {
        static const LayoutKeys keys {
            { "layout", 3 },
            { "fmin", 30.0 },
            { "fmax", 20000.0 },
            { "zxlo", 30.0 },
            { "zxhi", 20000.0 },
            { "zytop", 36.0 },
            { "zybot", -72.0 },
            { "showStereo", true },
            { "showDynamics", true },
            { "showBandStrip", true },
            { "showGraph", true },
            { "soloBands", 7 },
            { "sidebar", false },
            { "openAnalysis", true },
            { "openDisplay", true },
            { "openBands", true },
            { "graphMix", true },
            { "graphRef", true },
            { "scopeMix", true },
            { "scopeRef", true },
            { "width", 1220 },
            { "height", 540 },
        };

        return keys;
    }
}

const std::vector<juce::Identifier>& getLayoutKeys()
{
    static const auto keys = []
    {
        std::vector<juce::Identifier> k;

        for (const auto& [key, value] : defaultKeys())
            k.push_back (key);

        k.push_back ("refStrip");
        return k;
    }();

    return keys;
}

juce::ValueTree TonmirraProcessor::createDefaultLayout()
{
    juce::ValueTree layout (layoutType);

    for (const auto& [key, value] : defaultKeys())
        layout.setProperty (key, value, nullptr);

    return layout;
}

juce::ValueTree layoutFromSaved (const juce::ValueTree& saved)
{
    juce::ValueTree layout (layoutType);

    for (const auto& key : getLayoutKeys())
        if (const auto* value = saved.getPropertyPointer (key); value != nullptr && std::isfinite ((double) *value))
            layout.setProperty (key, *value, nullptr);

    return layout;
}

} // namespace tn
