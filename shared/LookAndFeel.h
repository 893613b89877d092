#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace vl
{

/** The toolkit's look for the framework's controls: palette and skin colours, text buttons
    (stand-alone or joined into segmented groups), combo boxes, popup-menu fonts and tooltips.

    Buttons choose their style with two component properties: "onRole" ("mix", "ref", "soft" or
    the accent) for the colour when on, and "joined" ("left", "middle", "right") for a segment. */
class LookAndFeel : public juce::LookAndFeel_V4
{
public:
    LookAndFeel();

    /** Re-reads the current skin into the colour identifiers that carry it. */
    void applySkin();

    juce::Font getTextButtonFont (juce::TextButton&, int buttonHeight) override;
    juce::Font getComboBoxFont (juce::ComboBox&) override;
    juce::Font getPopupMenuFont() override;

    /** As the framework's, except for an item with an image: the framework squeezes the image into
        a square and drops the tick; here the tick keeps its column and the image follows it at
        its own proportions (layoutPopupImageItem), on a plate of the menu's ground while the item
        is highlighted (a swatch's accent circle would vanish in the accent), then the text. */
    void drawPopupMenuItem (juce::Graphics&, const juce::Rectangle<int>& area, bool isSeparator, bool isActive,
                            bool isHighlighted, bool isTicked, bool hasSubMenu, const juce::String& text,
                            const juce::String& shortcutKeyText, const juce::Drawable* icon,
                            const juce::Colour* textColour) override;

    /** Message boxes and dialogs in the embedded typeface, at the framework's sizes (title 18
        bold, message 16, labels 14): their layout has fixed heights that do not follow a scale
        (the window scales them as a whole). Their buttons are 30 high, so that the captions
        (15.6) stay below the message and the title. */
    juce::Font getAlertWindowTitleFont() override;
    juce::Font getAlertWindowMessageFont() override;
    juce::Font getAlertWindowFont() override;
    int getAlertWindowButtonHeight() override;

    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour& backgroundColour,
                               bool highlighted, bool down) override;
    void drawButtonText (juce::Graphics&, juce::TextButton&, bool highlighted, bool down) override;

    void drawComboBox (juce::Graphics&, int width, int height, bool buttonDown,
                       int buttonX, int buttonY, int buttonW, int buttonH, juce::ComboBox&) override;

    /** A call-out's ground is opaque, so that nothing of the window shows through the panel in
        it: the framework's shadow and outline, and as ground the colour its translucent widget
        colour showed over the window's dark ground. */
    void drawCallOutBoxBackground (juce::CallOutBox&, juce::Graphics&, const juce::Path& path,
                                   juce::Image& cachedShadow) override;

    juce::Rectangle<int> getTooltipBounds (const juce::String& tipText, juce::Point<int> screenPos,
                                           juce::Rectangle<int> parentArea) override;
    void drawTooltip (juce::Graphics&, const juce::String& text, int width, int height) override;

    /** Factor for the popup-menu font and tooltips: the window scale times the text scale. */
    float scale = 1.0f;
};

/** Where a popup-menu item with an image draws, in an item of that area: the tick's column, the
    image at its own proportions (reduced only where the row is lower than the image) and the
    text. */
struct PopupImageItemLayout
{
    juce::Rectangle<float> tick, image;
    juce::Rectangle<int> text;
    float maxFontHeight = 0.0f;   // the text is no taller
};

PopupImageItemLayout layoutPopupImageItem (juce::Rectangle<int> area, juce::Rectangle<float> imageBounds,
                                           float arrowWidth);

/** The colour of a button that is on, from its "onRole" property and the current skin. */
juce::Colour getButtonOnColour (const juce::Component& button);

/** The body colour of a stand-alone button. */
juce::Colour getButtonBodyColour (const juce::Button& button, bool highlighted, bool down);

/** The fill of the lit inner body of a joined segment that is on. */
juce::Colour getSegmentFillColour (const juce::Button& button, bool down);

/** The colour of a text button's caption. */
juce::Colour getButtonTextColour (const juce::TextButton& button);

/** A tooltip's text laid out: its first line as a semibold heading, the rest in regular text. */
juce::TextLayout layoutTooltipText (const juce::String& text, float scale);

} // namespace vl
