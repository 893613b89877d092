#include "SavedTrees.h"

#include "LayoutTree.h"
#include "StateMigration.h"

#include <vector>

namespace tn
{

namespace
{
    /** Whether the element is of that type. Names are compared as they are written: the
        framework's own comparison ignores case, and an element of another case would be taken,
        kept under its own name beside the one this version writes, and saved again. */
    bool isOfType (const juce::XmlElement& element, const juce::Identifier& type)
    {
        return element.getTagName() == type.toString();
    }

    /** A tree of the element's type with those of the named attributes that it has. */
    template <typename Names>
    juce::ValueTree withAttributes (const juce::XmlElement& element, const Names& names)
    {
        juce::ValueTree tree (element.getTagName());

        for (const auto& name : names)
        {
            const juce::Identifier key (name);

            if (element.hasAttribute (key.toString()))
                tree.setProperty (key, element.getStringAttribute (key.toString()), nullptr);
        }

        return tree;
    }

    juce::StringArray withLegacyIds (juce::StringArray ids)
    {
        for (const auto* id : LegacyIds::all)
            ids.add (id);

        return ids;
    }

    /** The first child of each of the given types, in the order they come. */
    std::vector<const juce::XmlElement*> firstOfEach (const juce::XmlElement& root, std::initializer_list<juce::Identifier> types)
    {
        std::vector<const juce::XmlElement*> found (types.size(), nullptr);

        for (const auto* child : root.getChildIterator())
        {
            size_t i = 0;

            for (const auto& type : types)
            {
                if (found[i] == nullptr && isOfType (*child, type))
                    found[i] = child;

                ++i;
            }
        }

        return found;
    }
}

juce::ValueTree readSavedState (const juce::XmlElement& root, const juce::StringArray& parameterIds)
{
    juce::ValueTree state (root.getTagName());

    if (root.hasAttribute ("smoothingVersion"))
        state.setProperty ("smoothingVersion", root.getStringAttribute ("smoothingVersion"), nullptr);

    const auto ids = withLegacyIds (parameterIds);
    std::vector<bool> taken ((size_t) ids.size(), false);

    for (const auto* child : root.getChildIterator())
    {
        const auto index = ids.indexOf (child->getStringAttribute ("id"));

        if (! isOfType (*child, paramType) || index < 0 || taken[(size_t) index])
            continue;

        taken[(size_t) index] = true;
        state.appendChild (withAttributes (*child, std::initializer_list<const char*> { "id", "value" }), nullptr);
    }

    const auto children = firstOfEach (root, { layoutType, refFileType, linkType });

    if (const auto* ui = children[0])
        state.appendChild (withAttributes (*ui, getLayoutKeys()), nullptr);

    if (const auto* refFile = children[1])
        state.appendChild (withAttributes (*refFile, std::initializer_list<const char*> { "path", "start", "end", "mode" }), nullptr);

    if (const auto* link = children[2])
        state.appendChild (withAttributes (*link, std::initializer_list<const char*> { "send", "sendSlot", "refSlot" }), nullptr);

    return state;
}

bool isSavedState (const juce::XmlElement& root, const juce::Identifier& stateType)
{
    return isOfType (root, stateType);
}

juce::ValueTree readSavedPreset (const juce::XmlElement& root, const juce::StringArray& presetIds)
{
    if (! isOfType (root, presetType))
        return {};

    juce::ValueTree preset (presetType);

    if (root.hasAttribute ("version"))
        preset.setProperty ("version", root.getStringAttribute ("version"), nullptr);

    const auto children = firstOfEach (root, { presetParamsType, layoutType });

    if (const auto* params = children[0])
        preset.appendChild (withAttributes (*params, withLegacyIds (presetIds)), nullptr);

    if (const auto* ui = children[1])
        preset.appendChild (withAttributes (*ui, getLayoutKeys()), nullptr);

    return preset;
}

} // namespace tn
