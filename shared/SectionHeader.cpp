/*
 * Draws a collapsible section's heading and turns a click into the owner's onToggle call. The
 * title is always painted. Only a clickable header adds the triangle, pointing down when expanded
 * and left when collapsed, and, while collapsed with a summary, the summary right-aligned between
 * title and triangle. Entering and leaving repaint so the hover colours follow the pointer.
 */
#include "SectionHeader.h"

#include "Fonts.h"
#include "Palette.h"

namespace vl
{

namespace
{
    const juce::String bulletText (juce::CharPointer_UTF8 ("\xe2\x80\xa2 "));

    juce::String makeTooltip (const juce::String& title)
    {
        // The first character is kept as it is and the rest lowercased, so a title "LEVELS"
        // becomes "Levels".
        return title.substring (0, 1) + title.substring (1).toLowerCase()
             + "\nClick to show or hide these controls.\n\n"
             + bulletText + "A hidden section shows a short summary of its settings";
    }
}

SectionHeader::SectionHeader (const juce::String& t)
    : title (t)
{
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
    setTooltip (makeTooltip (title));
}

void SectionHeader::setExpanded (bool shouldBeExpanded)
{
    expanded = shouldBeExpanded;
    repaint();
}

void SectionHeader::setSummary (const juce::String& text)
{
    if (text == summary)
        return;

    summary = text;
    repaint();
}

void SectionHeader::mouseEnter (const juce::MouseEvent&)   { repaint(); }
void SectionHeader::mouseExit (const juce::MouseEvent&)    { repaint(); }

void SectionHeader::mouseUp (const juce::MouseEvent& e)
{
    // Acts only when the release lands inside the header, so a press dragged out does nothing.
    if (clickable && onToggle != nullptr && getLocalBounds().contains (e.getPosition()))
        onToggle();
}

void SectionHeader::paint (juce::Graphics& g)
{
    const auto s = scale;
    const auto w = (float) getWidth();
    const auto h = (float) getHeight();
    const auto hover = clickable && isMouseOver();

    const auto titleFont = makeFont (13.0f * s, true);
    g.setFont (titleFont);
    g.setColour (juce::Colour (hover ? colours::textBright : colours::text));
    g.drawText (title, juce::Rectangle<float> (0.0f, 0.0f, w, h), juce::Justification::centredLeft, true);
    const auto tw = titleFont.getStringWidthFloat (title);

    if (! clickable)
        return;

    const auto bw = juce::jmin (w, 12.0f * s);
    // The 8 * s triangle is centred in a box bw wide at the right edge: at s = 1 and w = 200, bw
    // is 12 and x0 is 190.
    const auto x0 = (w - bw) + (bw - 8.0f * s) / 2.0f;
    const auto y0 = (h - 8.0f * s) / 2.0f;

    juce::Path triangle;

    if (expanded)
        triangle.addTriangle (x0, y0 + 1.5f * s, x0 + 8.0f * s, y0 + 1.5f * s, x0 + 4.0f * s, y0 + 7.0f * s);
    else
        triangle.addTriangle (x0 + 7.0f * s, y0, x0 + 7.0f * s, y0 + 8.0f * s, x0 + s, y0 + 4.0f * s);

    g.setColour (juce::Colour (hover ? getSkin().accent : colours::textDim));
    g.fillPath (triangle);

    if (expanded || summary.isEmpty())
        return;

    auto room = w - bw;
    room -= juce::jmin (room, 6.0f * s);                  // a gap before the triangle
    const auto left = juce::jmin (room, tw + 10.0f * s);  // the summary starts after the title
    room -= left;

    g.setFont (makeFont (12.0f * s));
    g.setColour (juce::Colour (colours::textDim));
    // One line, squeezed to no less than 85 % of its width before it is shortened.
    g.drawFittedText (summary,
                      juce::Rectangle<int> (juce::roundToInt (left), 0, juce::roundToInt (room), juce::roundToInt (h)),
                      juce::Justification::centredRight, 1, 0.85f);
}

} // namespace vl
