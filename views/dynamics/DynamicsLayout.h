#pragma once

#include <juce_graphics/juce_graphics.h>

namespace tn
{

/** Where the dynamics panel's parts lie for a panel size, a window scale s and a text factor t, in
    float pixels of the panel: the title row, the two meters with their scale and labels, and the
    rows of numbers with the verdict below them. In a short panel the meters keep a pixel per dB
    at scale 1 and the rows close up for them. */
struct DynamicsLayout
{
    juce::Rectangle<float> content;      // inside the panel's margins
    juce::Rectangle<float> titleRow;
    juce::Rectangle<float> meterArea;    // meters, scale and labels: the meters' tooltip area
    juce::Rectangle<float> legendRow;    // "MIX" and "REF"
    float meterTop = 0.0f, meterBottom = 0.0f;
    float scaleRight = 0.0f;             // right edge of the scale column
    float meterWidth = 0.0f;
    float mixX = 0.0f, refX = 0.0f;      // left edges of the two meters
    juce::Rectangle<float> rows;         // six rows of numbers, then the verdict
    float rowPitch = 0.0f;               // 16 s t, closer in a short panel (minRowPitch)

    /** The rectangle of row 0..5 and what is left below them for the verdict. */
    juce::Rectangle<float> row (int index) const;
    juce::Rectangle<float> verdict() const;

    /** The y of a level on the meters: -48 dB at the bottom, 0 dB at the top, clamped. */
    float levelToY (float db) const;
};

DynamicsLayout computeDynamicsLayout (float width, float height, float s, float t);

/** How many lines the verdict is drawn on in its area: two where the area holds two lines, one
    where it holds one and the text (textWidth wide in its font) fits it narrowed to 0.85, else
    none: the verdict is not shown cut short. */
int verdictLines (juce::Rectangle<float> area, float lineHeight, float textWidth);

/** The closest the rows of numbers may stand: the height of their numbers (12 s t). */
inline float minRowPitch (float s, float t)   { return 12.0f * s * t; }

/** The columns of the rows of numbers: the label with its unit, the mix's value and the
    reference's value, each value right-aligned in its column and kept a gap from what lies left
    of it. Normally 0.44, 0.28 and the rest of the rows' width. When a label with its unit does
    not fit its column, or a value of the usual width (valueWidth, at full size) does not fit its
    column even narrowed to minHorizontalScale, the units give way: the label column shrinks to
    the widest label and the two values share the rest. */
struct DynamicsColumns
{
    bool unitsShown = true;
    float labelWidth = 0.0f;                 // from the rows' left edge
    juce::Rectangle<float> mixRoom, refRoom; // where the values may lie, within a row of height 1 at y 0
};

struct DynamicsColumnNeeds
{
    float widestLabel = 0.0f;                // the widest label alone
    float widestLabelWithUnit = 0.0f;        // the widest label, the unit's gap and its unit
    float valueWidth = 0.0f;                 // the usual value at full size
    float minHorizontalScale = 0.8f;
    float gap = 0.0f;                        // between a value and what lies left of it
};

DynamicsColumns computeDynamicsColumns (juce::Rectangle<float> rows, const DynamicsColumnNeeds& needs);

} // namespace tn
