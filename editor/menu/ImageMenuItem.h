#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace tn
{

/** The look of a menu item that carries an image wider than the framework's square icon (a
    skin's swatch): drawn by the look-and-feel from the item that holds it (text, image, tick,
    enabled), and asking for the menu to be wide enough for the image too, where the framework
    sizes items by their text alone. Clicks and keys work as for any item. */
class ImageMenuItem : public juce::PopupMenu::CustomComponent
{
public:
    ImageMenuItem();

    void getIdealSize (int& idealWidth, int& idealHeight) override;
    void paint (juce::Graphics&) override;

private:
    JUCE_DECLARE_NON_COPYABLE (ImageMenuItem)
};

} // namespace tn
