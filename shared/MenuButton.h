#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace vl
{

/** The button that opens the main menu, drawn as three horizontal bars. The owner gives it its
    click handler and tooltip. */
class MenuButton : public juce::Button
{
public:
    MenuButton();

    void paintButton (juce::Graphics&, bool highlighted, bool down) override;

    /** Size factor, set by the owner whenever the window is laid out. */
    float scale = 1.0f;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MenuButton)
};

} // namespace vl
