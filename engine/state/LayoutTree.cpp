// The window layout a new instance starts with (the one the factory default and presets build on
// too), and layouts read back from states and presets.

#include "LayoutTree.h"

#include "SavedNumbers.h"
#include "../TonmirraProcessor.h"

#include <cmath>

namespace tn
{

namespace
{
    /** What a key holds, as the window reads it. */
    enum class KeyKind
    {
        onOff,      // a switch
        number,     // a real number from low to high
        whole,      // a whole number from low to high
        choice      // a whole number: high stays high, every other one means what low means
    };

    struct KeyRule
    {
        juce::Identifier key;
        juce::var defaultValue;     // in the default layout (void: not part of it)
        KeyKind kind;
        double low = 0.0, high = 0.0;
    };

    /** Every key in the order of the default layout, each with the type the window writes and
        the values it can show. The ranges are the window's own limits, so a value outside one
        looks the same as the limit: the graph's full range starts at 20 to 5000 Hz and ends at
        four times its start up to 20 kHz; a zoomed view lies inside 20 Hz to 20 kHz, its top at
        -66 to +36 dB and its bottom at -72 to +30 dB; a window is at most the largest window in
        size. "refStrip" is left out of the default layout on purpose: it is set when a reference
        file is installed and reads as true while missing. */
    const std::vector<KeyRule>& keyRules()
    {
        using K = KeyKind;

        static const std::vector<KeyRule> rules {
            { "layout", 3, K::choice, 3, 4 },
            { "fmin", 30.0, K::number, 20, 5000 },
            { "fmax", 20000.0, K::number, 80, 20000 },
            { "zxlo", 30.0, K::number, 20, 20000 },
            { "zxhi", 20000.0, K::number, 20, 20000 },
            { "zytop", 36.0, K::number, -66, 36 },
            { "zybot", -72.0, K::number, -72, 30 },
            { "showStereo", true, K::onOff },
            { "showDynamics", true, K::onOff },
            { "showBandStrip", true, K::onOff },
            { "showGraph", true, K::onOff },
            { "soloBands", 7, K::choice, 7, 3 },
            { "sidebar", false, K::onOff },
            { "openAnalysis", true, K::onOff },
            { "openDisplay", true, K::onOff },
            { "openBands", true, K::onOff },
            { "graphMix", true, K::onOff },
            { "graphRef", true, K::onOff },
            { "scopeMix", true, K::onOff },
            { "scopeRef", true, K::onOff },
            { "width", 1220, K::whole, 0, largestWindowWidth },
            { "height", 540, K::whole, 0, largestWindowHeight },
            { "refStrip", {}, K::onOff },
        };

        return rules;
    }

    /** The value as the window takes it, or void when it is not one the key can hold. */
    juce::var asTheWindowReadsIt (const KeyRule& rule, const juce::var& value)
    {
        if (rule.kind == KeyKind::onOff && value.isString())
        {
            const auto word = value.toString().trim();

            if (word.equalsIgnoreCase ("true"))
                return true;

            if (word.equalsIgnoreCase ("false"))
                return false;
        }

        const auto number = readSavedNumber (value);

        if (! number)
            return {};

        const auto v = *number;

        switch (rule.kind)
        {
            case KeyKind::onOff:
                return v == 0.0 || v == 1.0 ? juce::var (v == 1.0) : juce::var();

            case KeyKind::number:
                // The window reads it as a float: one that a float cannot hold reads as the default.
                return std::isfinite ((float) v) ? juce::var (asWrittenNumber (juce::jlimit (rule.low, rule.high, v)))
                                                 : juce::var();

            case KeyKind::whole:
                return v == std::floor (v) ? juce::var ((int) juce::jlimit (rule.low, rule.high, v)) : juce::var();

            case KeyKind::choice:
                return v == std::floor (v) ? juce::var ((int) (v == rule.high ? rule.high : rule.low)) : juce::var();
        }

        return {};
    }
}

const std::vector<juce::Identifier>& getLayoutKeys()
{
    static const auto keys = []
    {
        std::vector<juce::Identifier> k;

        for (const auto& rule : keyRules())
            k.push_back (rule.key);

        return k;
    }();

    return keys;
}

juce::ValueTree TonmirraProcessor::createDefaultLayout()
{
    juce::ValueTree layout (layoutType);

    for (const auto& rule : keyRules())
        if (! rule.defaultValue.isVoid())
            layout.setProperty (rule.key, rule.defaultValue, nullptr);

    return layout;
}

juce::ValueTree layoutAsSaved (const juce::ValueTree& saved)
{
    juce::ValueTree layout (layoutType);

    for (const auto& rule : keyRules())
        if (const auto* value = saved.getPropertyPointer (rule.key))
            if (const auto read = asTheWindowReadsIt (rule, *value); ! read.isVoid())
                layout.setProperty (rule.key, read, nullptr);

    return layout;
}

} // namespace tn
