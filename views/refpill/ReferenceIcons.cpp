/*
 * Vector icons for the reference pill. Each is drawn in proportion to its box, with a stroke never
 * thinner than 1.2 pixels.
 */
#include "ReferenceIcons.h"

namespace tn
{

void drawCloseCross (juce::Graphics& g, juce::Rectangle<float> r, juce::Colour colour)
{
    const auto x = r.getX(), y = r.getY(), w = r.getWidth(), h = r.getHeight();
    // The top and side margins both use the width, and the height takes what remains. In a 10 by
    // 20 box, the diagonals span x from 3 to 7 and y from 3 to 17 relative to the box.
    const auto left = x + 0.3f * w, top = y + 0.3f * w;
    const auto right = left + juce::jmax (0.4f * w, 0.0f), bottom = top + juce::jmax (h - 0.6f * w, 0.0f);
    const auto thickness = juce::jmax (0.09f * w, 1.2f);

    g.setColour (colour);
    g.drawLine (left, top, right, bottom, thickness);
    g.drawLine (right, top, left, bottom, thickness);
}

void drawChevron (juce::Graphics& g, juce::Rectangle<float> r, bool up, juce::Colour colour)
{
    const auto cx = r.getCentreX(), cy = r.getCentreY(), w = r.getWidth();
    // The sign of e flips the shape. With up set, the ends lie 0.18 of the height below the centre
    // and the apex lies the same distance above it.
    const auto e = (up ? 0.18f : -0.18f) * r.getHeight();

    juce::Path chevron;
    chevron.startNewSubPath (cx - 0.32f * w, cy + e);
    chevron.lineTo (cx, cy - e);
    chevron.lineTo (cx + 0.32f * w, cy + e);

    g.setColour (colour);
    g.strokePath (chevron, juce::PathStrokeType (juce::jmax (0.1f * w, 1.2f), juce::PathStrokeType::curved,
                                                 juce::PathStrokeType::rounded));
}

void drawDropIcon (juce::Graphics& g, juce::Rectangle<float> r, juce::Colour colour)
{
    const auto x = r.getX(), y = r.getY(), w = r.getWidth(), h = r.getHeight();

    juce::Path icon;
    // The shaft, the head and the tray are separate subpaths stroked in one call, so they share
    // the stroke width and the rounded ends.
    icon.startNewSubPath (x + 0.5f * w, y + 0.68f * h);      // the shaft
    icon.lineTo (x + 0.5f * w, y + 0.12f * h);
    icon.startNewSubPath (x + 0.25f * w, y + 0.36f * h);     // the head
    icon.lineTo (x + 0.5f * w, y + 0.12f * h);
    icon.lineTo (x + 0.75f * w, y + 0.36f * h);
    icon.startNewSubPath (x + 0.12f * w, y + 0.66f * h);     // the tray
    icon.lineTo (x + 0.12f * w, y + 0.9f * h);
    icon.lineTo (x + 0.88f * w, y + 0.9f * h);
    icon.lineTo (x + 0.88f * w, y + 0.66f * h);

    g.setColour (colour);
    g.strokePath (icon, juce::PathStrokeType (juce::jmax (0.11f * w, 1.2f), juce::PathStrokeType::curved,
                                              juce::PathStrokeType::rounded));
}

} // namespace tn
