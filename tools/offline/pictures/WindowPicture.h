#pragma once

// A still picture of something the window opens (a menu, a call-out, a dialog) over a stand-in
// for the window: the window's dark ground, its look-and-feel and fonts, and a Menu button where
// the top bar holds it. What opened is closed by the picture's own destructor, before the
// look-and-feel goes.

#include "ViewCatalogue.h"

#include "shared/Fonts.h"
#include "shared/LookAndFeel.h"
#include "shared/MenuButton.h"
#include "shared/Palette.h"

namespace tn::offline
{

class WindowPicture : public DrivenView
{
public:
    explicit WindowPicture (const PictureRequest& request)
        : scale (request.scale > 0.0f ? request.scale : 1.0f)
    {
        window.setLookAndFeel (&lookAndFeel);
    }

    ~WindowPicture() override   { window.setLookAndFeel (nullptr); }

    juce::Component& getComponent() override   { return window; }

    void frame (const AnalysisSnapshot*, double) override {}

protected:
    /** The Menu button as the top bar places it: 14 from the right edge, 9 from the top, 30 x 22
        at the text's scale. */
    void placeMenuButton (float textScale)
    {
        const auto r = [] (float length) { return juce::roundToInt (length); };
        menuButton.scale = textScale;
        menuButton.setBounds (window.getWidth() - r (14.0f * scale) - r (30.0f * textScale), r (9.0f * scale),
                              r (30.0f * textScale), r (22.0f * textScale));
        window.addAndMakeVisible (menuButton);
    }

    struct Window : juce::Component
    {
        void paint (juce::Graphics& g) override   { g.fillAll (juce::Colour (vl::colours::backgroundDark)); }
    };

    const float scale;
    std::shared_ptr<vl::FontHolder> fonts = vl::getFontHolder();   // as a window holds them
    vl::LookAndFeel lookAndFeel;
    Window window;
    vl::MenuButton menuButton;
};

} // namespace tn::offline
