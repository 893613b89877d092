#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace tn
{

/** The line thickness of the top bar's drawn buttons: 0.068 of the button's height, at least
    1.3 pixels. */
float getGlyphStroke (float buttonHeight);

/** A drawing colour of a button faded to 0.45 of its alpha while the button or a parent is
    disabled. */
juce::Colour fadedWhenDisabled (juce::Colour colour, const juce::Component& button);

/** The icon buttons' icons, by number. */
enum IconKind
{
    spectrumIcon = 0,     // a curve over a base line
    bandSummaryIcon = 1,  // three bars
    dynamicsIcon = 2,     // a short and a tall bar
    stereoScopeIcon = 3,  // a circle with a vertical centre line
    holdIcon = 4,         // a six-armed snowflake
    resetIcon = 5         // a circular arrow (also drawn for any other number)
};

/** The outline of an icon, to be stroked with getGlyphStroke's thickness, in a square of 0.56 of
    the button's height centred in the button. */
juce::Path makeIconPath (int icon, float buttonWidth, float buttonHeight);

/** Where the phone button draws its phone outline, home bar and caption: the group of phone,
    gap and caption centred in the button (the phone alone without a caption). */
struct PhoneGlyphLayout
{
    PhoneGlyphLayout (float buttonWidth, float buttonHeight, float captionWidth);

    juce::Rectangle<float> body;      // the outline's rectangle, stroked
    float bodyCorner;
    juce::Rectangle<float> homeBar;   // filled
    juce::Rectangle<float> caption;   // left-aligned, vertically centred, never shortened
};

} // namespace tn
