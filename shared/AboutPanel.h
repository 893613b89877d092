#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace vl
{

/** The about panel: maker, product, running version, the rights line with the credit of the
    interface font, and links to the maker's web site and support address (opened through
    openUrl). Everything product-specific comes from the product record. Its size is
    320 x 214 design pixels times the scale; it paints no background of its own. */
std::unique_ptr<juce::Component> createAboutPanel (float scale);

/** Opens the about panel in the framework's call-out box, pointing at the area inside the parent.
    The box owns the panel and deletes it when it is dismissed. */
juce::CallOutBox& showAbout (juce::Component* parent, juce::Rectangle<int> area, float scale);

/** The rights line and the font credit, with the calendar year of that moment in local time. */
juce::String makeAboutRightsText (juce::Time now);

} // namespace vl
