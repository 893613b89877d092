#pragma once

#include <juce_graphics/juce_graphics.h>

#include <memory>

namespace vl
{

/** The embedded Inter typefaces, shared by every font the toolkit makes. They live while anyone
    holds the holder (each editor keeps one); the process-wide cache only remembers it weakly. */
struct FontHolder
{
    FontHolder();

    juce::Typeface::Ptr regular;
    juce::Typeface::Ptr bold;            // the semibold weight, used wherever bold is asked for
    juce::Typeface::Ptr regularNumbers;  // the same two weights with tabular figures
    juce::Typeface::Ptr boldNumbers;
};

/** The holder in use, or a new one when nobody holds one; safe from any thread. What an editor
    keeps for its lifetime. */
std::shared_ptr<FontHolder> getFontHolder();

/** A font of the embedded regular (or, with bold, semibold) typeface, height in pixels. */
juce::Font makeFont (float height, bool bold = false);

/** As makeFont, with tabular figures: every digit has the same advance width. */
juce::Font makeNumberFont (float height, bool bold = false);

} // namespace vl
