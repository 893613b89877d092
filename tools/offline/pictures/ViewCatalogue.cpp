/*
 * The list is a function-local static, so registrations from other files' static objects find it
 * built. find returns the first entry with the name, or null.
 */
#include "ViewCatalogue.h"

namespace tn::offline
{

std::vector<ViewEntry>& ViewCatalogue::entries()
{
    static std::vector<ViewEntry> list;
    return list;
}

const ViewEntry* ViewCatalogue::find (const juce::String& name)
{
    for (const auto& entry : entries())
        if (entry.name == name)
            return &entry;

    return nullptr;
}

} // namespace tn::offline
