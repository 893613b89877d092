#pragma once

#include <juce_core/juce_core.h>

namespace tn
{

/** How a text that must stay whole (a reading) fits a width, free of fonts and painting: the
    caller measures, this decides. A text that is too wide is drawn narrower first (down to a
    horizontal scale), then its unit gives way, then it is drawn smaller, down to a floor height
    that keeps it legible. It is never cut or elided: at the floor it is drawn whole although it
    is wider than its room, and the result says so. */
struct TextFitRules
{
    float height = 0.0f;               // the height the text is designed at
    float floorHeight = 0.0f;          // the smallest it may be drawn at
    float minHorizontalScale = 0.8f;   // the narrowest it may be drawn
};

/** A text's widths at the rules' full height and horizontal scale 1: whole, and without its unit
    (the same when it has none). */
struct TextWidths
{
    float whole = 0.0f;
    float withoutUnit = 0.0f;
};

/** How to draw it: with or without its unit, at which height and horizontal scale, and how wide
    that is. */
struct TextFit
{
    bool unitShown = true;
    float height = 0.0f;
    float horizontalScale = 1.0f;
    float width = 0.0f;
    bool fits = true;                  // false only at the floor, when even that is too wide

    bool operator== (const TextFit&) const;
};

TextFit fitText (TextWidths widths, float room, const TextFitRules& rules);

/** Texts shown side by side (the two values of a row, the values of a strip's tiles) fitted
    alike, so that they look the same: when one of them loses its unit all do, and all take the
    smallest height and the narrowest scale any of them needs. Each fit is replaced. */
void fitAlike (TextFit* fits, const TextWidths* widths, const float* rooms, int count, const TextFitRules& rules);

/** The least room left of a reading in a row, between it and the reading or label before it: half
    the height it is designed at, so that two readings side by side read as two. */
inline float readingGap (float height)   { return 0.5f * height; }

/** Two readings that share a row (a mix value and a reference value), each in its room, fitted
    alike side by side (fitAlike). Where they do not fit so at their full height, they stack, one
    above the other in the width the two rooms span together (stackedRoom), when they fit there at
    their full height and the row holds two such lines; else they are drawn smaller side by side,
    down to the floor, and below it where even the floor is too wide, until each keeps to its
    room. So the two never run into each other. */
struct PairFit
{
    TextFit fits[2];
    bool stacked = false;
};

PairFit fitPair (const TextWidths* widths, const float* rooms, float stackedRoom, float rowHeight, const TextFitRules& rules);

/** A reading split into its number and its unit: the unit is the last word when that word holds
    no digit and what comes before it does ("−12.3 dB": "−12.3" and " dB"; "R 2.3 dB": "R 2.3"
    and " dB"); "centre", "mono" and "+0.85" have none. */
struct ReadingParts
{
    juce::String number, unit;
};

ReadingParts splitUnit (const juce::String& reading);

/** The text a fit draws: the reading, or its number alone when the unit gave way. */
juce::String fittedText (const juce::String& reading, const TextFit& fit);

/** The rules for a text designed at a height that includes the text factor t: narrowed down to
    0.8, and no smaller than the height the smallest text size (factor 0.82) gives it, a size the
    user may choose to read at. */
TextFitRules makeFitRules (float height, float textScale);

} // namespace tn
