#pragma once

// The two glyphs that numbers shown to the user are written with, for tests that compare texts.

#include <juce_core/juce_core.h>

/** The minus sign U+2212 that negative numbers are written with. */
inline const juce::String minus (juce::CharPointer_UTF8 ("\xe2\x88\x92"));

/** The middle dot U+00B7 that stands for a missing value. */
inline const juce::String dot (juce::CharPointer_UTF8 ("\xc2\xb7"));

/** Writes U+2212 for every "-" and U+00B7 for "." standing alone, so the tables read plainly. */
inline juce::String shown (const juce::String& plain)
{
    return plain == "." ? dot : plain.replace ("-", minus);
}
